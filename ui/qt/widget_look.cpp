#include "ui/qt/widget_look.h"

#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "ui/qt/cp1252.h"

namespace ui::qt {
namespace {

// The forms were laid out for these Windows fonts; the free fonts after
// each name keep text about as wide, so captions fit their controls.
QStringList FamiliesFor(const QString& name) {
  static const QHash<QString, QStringList> kSubstitutes = {
      {"ms sans serif", {"Liberation Sans", "Arial", "DejaVu Sans Condensed", "DejaVu Sans"}},
      {"microsoft sans serif",
       {"Liberation Sans", "Arial", "DejaVu Sans Condensed", "DejaVu Sans"}},
      {"arial", {"Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"}},
      {"tahoma", {"Liberation Sans", "DejaVu Sans Condensed", "DejaVu Sans"}},
      {"verdana", {"DejaVu Sans"}},
      {"times new roman", {"Liberation Serif", "DejaVu Serif Condensed", "DejaVu Serif"}},
      {"courier new", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"courier", {"Liberation Mono", "DejaVu Sans Mono"}},
  };
  QStringList families{name};
  families += kSubstitutes.value(name.toLower());
  return families;
}

}  // namespace

QFont ToQFont(const ui::Font& font) {
  // Forms use a handful of fonts; each is resolved once.
  static ui::Font last_font;
  static QFont last;
  static bool have_last = false;
  if (have_last && font == last_font) return last;
  QFont out;
  out.setFamilies(FamiliesFor(FromCp1252(font.name)));
  out.setStyleHint(font.name.find("Courier") != std::string::npos ? QFont::TypeWriter
                                                                  : QFont::SansSerif);
  if (font.size > 0) out.setPointSizeF(font.size);
  out.setBold(font.bold);
  out.setItalic(font.italic);
  out.setUnderline(font.underline);
  last_font = font;
  last = out;
  have_last = true;
  return out;
}

QColor ToQColor(ui::Color color) { return QColor(color.red, color.green, color.blue); }

double ScreenDpi() {
  static const double dpi = [] {
    QScreen* screen = QGuiApplication::primaryScreen();
    double value = screen ? screen->logicalDotsPerInch() : 96.0;
    return value > 0 ? value : 96.0;
  }();
  return dpi;
}

int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0)); }

int PixelsToTwips(int pixels) {
  return static_cast<int>(std::lround(pixels * 1440.0 / ScreenDpi()));
}

QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), std::max(0, TwipsToPixels(width)),
               std::max(0, TwipsToPixels(height)));
}

void ApplyColors(QWidget& widget, const std::optional<ui::Color>& back,
                 const std::optional<ui::Color>& fore) {
  QPalette palette;  // only the roles set here override what the parent gives
  if (back) {
    QColor c = ToQColor(*back);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
      palette.setColor(role, c);
  }
  if (fore) {
    QColor c = ToQColor(*fore);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      palette.setColor(role, c);
    }
  }
  widget.setAutoFillBackground(back.has_value());
  widget.setPalette(palette);
}

}  // namespace ui::qt
