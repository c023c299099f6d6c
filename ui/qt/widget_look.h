// The look of controls in Qt: fonts, colours, and twips on the screen.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <optional>

#include "ui/types.h"

class QWidget;

namespace ui::qt {

// Windows fonts that the system's forms name, mapped to metric-compatible
// or similar free fonts when the named one is not installed.
QFont ToQFont(const ui::Font& font);
QColor ToQColor(ui::Color color);

// Twips to pixels and back by the screen's logical DPI (1440 twips per inch).
// The DPI is read from the primary screen once; 96 without a screen.
double ScreenDpi();
int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
QRect TwipsRect(int left, int top, int width, int height);

// Applies background and text colours (no value: the style's default). On a
// background of its own, disabled text is drawn in DisabledTextOn's colour.
void ApplyColors(QWidget& widget, const std::optional<ui::Color>& back,
                 const std::optional<ui::Color>& fore);

// The colour of disabled text on `back`: the text colour (`fore`) faded
// towards the background, far enough to look disabled and near enough to
// stay legible (a contrast ratio of about 4 to 1).
QColor DisabledTextOn(const QColor& back, const QColor& fore);
// The contrast ratio of two colours (1 to 21), as accessibility guidelines
// measure legibility.
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace ui::qt
