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

namespace {

constexpr QPalette::ColorRole kTextRoles[] = {QPalette::WindowText, QPalette::Text,
                                              QPalette::ButtonText};

double RelativeLuminance(const QColor& c) {
  auto linear = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor Blend(const QColor& from, const QColor& to, double t) {
  return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * t),
                          static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * t),
                          static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * t));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DisabledTextOn(const QColor& back, const QColor& fore) {
  constexpr double kTarget = 4.0;
  // Text that barely stands out already: the opposite extreme instead.
  QColor text = fore;
  if (ContrastRatio(back, text) < kTarget) {
    text = ContrastRatio(back, Qt::black) >= ContrastRatio(back, Qt::white) ? QColor(Qt::black)
                                                                            : QColor(Qt::white);
  }
  QColor faded = text;
  for (double t = 0.05; t < 1.0; t += 0.05) {
    const QColor next = Blend(text, back, t);
    if (ContrastRatio(back, next) < kTarget) break;
    faded = next;
  }
  return faded;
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
    for (auto role : kTextRoles) palette.setColor(role, c);
  }
  if (back) {
    const QColor text = fore ? ToQColor(*fore) : QGuiApplication::palette().color(QPalette::Text);
    const QColor disabled = DisabledTextOn(ToQColor(*back), text);
    for (auto role : kTextRoles) palette.setColor(QPalette::Disabled, role, disabled);
  }
  widget.setAutoFillBackground(back.has_value());
  widget.setPalette(palette);
}

}  // namespace ui::qt
