// Value types shared by the form runtime: colours, fonts, geometry, control kinds and the
// Windows virtual-key and mouse codes that window code compares against.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// An RGB colour. Controls hold std::optional<Color>: no value means the toolkit's default.
struct Color {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Color&, const Color&) = default;
};
constexpr Color Rgb(int red, int green, int blue) {
  return Color{static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
               static_cast<std::uint8_t>(blue)};
}

struct Font {
  std::string name = "MS Sans Serif";
  double size = 8.25;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  friend bool operator==(const Font&, const Font&) = default;
};

// Positions and sizes are twips (1/1440 inch; 15 twips per pixel at 96 DPI).
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};
struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
constexpr int kTwipsPerPixelAt96Dpi = 15;

enum class ControlKind {
  kLabel,
  kTextBox,
  kRichTextBox,
  kComboBox,  // editable unless SetListOnly(true)
  kListBox,
  kButton,
  kCheckBox,
  kOptionButton,
  kFrame,
  kTabStrip,
  kPicture,
  kLine,
  kScrollBar,  // vertical unless SetHorizontal(true)
  kTimer,
  kDriveList,
};
const char* KindName(ControlKind kind);

// Windows virtual-key codes, as KeyDown receives them.
namespace key {
constexpr int kBack = 8;
constexpr int kTab = 9;
constexpr int kReturn = 13;
constexpr int kShift = 16;
constexpr int kControl = 17;
constexpr int kEscape = 27;
constexpr int kSpace = 32;
constexpr int kPageUp = 33;
constexpr int kPageDown = 34;
constexpr int kEnd = 35;
constexpr int kHome = 36;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;
constexpr int kInsert = 45;
constexpr int kDelete = 46;
constexpr int kF1 = 112;  // F1..F12 are 112..123
constexpr int F(int n) { return kF1 + n - 1; }
constexpr int kF2 = F(2), kF3 = F(3), kF4 = F(4), kF5 = F(5), kF6 = F(6), kF7 = F(7), kF8 = F(8),
              kF9 = F(9), kF10 = F(10), kF11 = F(11), kF12 = F(12);
}  // namespace key

// Shift state bits of key and mouse events.
constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

// Mouse buttons.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

struct MouseEvent {
  int button = kLeftButton;
  int shift = 0;
  int x = 0;  // twips, relative to the control
  int y = 0;
};

}  // namespace ui
