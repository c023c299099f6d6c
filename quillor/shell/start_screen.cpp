// The start screen of the main window: the program's name, the three mode buttons with their
// captions and, in the Centro mode, a background picture behind them.
#include <string_view>

#include "common/ascii.h"
#include "quillor/shell/main_window.h"

namespace quillor::shell {

namespace {

constexpr int kButtonGap = 1200;
constexpr int kCaptionGap = 120;
constexpr int kTitleAboveButtons = 1500;
constexpr int kPictureMargin = 600;

// Width (twips) of `text` in a proportional sans-serif font, estimated from the widths of
// character classes in ems. Labels show their captions from the left, so a caption is
// centred over a point by starting it half this width before it.
int EstimatedTextWidth(std::string_view text, const ui::Font& font) {
  double ems = 0;
  for (unsigned char c : text) {
    if (std::string_view(" .,:;'!|iljtfrI").find(static_cast<char>(c)) != std::string_view::npos)
      ems += 0.3;
    else if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
      ems += 0.85;
    else if (IsAsciiUpper(static_cast<char>(c)) || (c >= 0xC0 && c <= 0xDE))
      ems += 0.68;
    else
      ems += 0.55;
  }
  if (font.bold) ems *= 1.08;
  return static_cast<int>(ems * font.size * 20);  // a point is 20 twips
}

// Places `label` so that its caption is centred on `centre_x`. The label is wider than the
// estimate on the right, so that a caption a little wider than estimated never wraps.
void CentreCaption(ui::Control& label, int centre_x, int top) {
  const int text = EstimatedTextWidth(label.caption(), label.font());
  label.Move(centre_x - text / 2, top).SetWidth(text + text / 3 + 300);
}

}  // namespace

// "\imagenes\1A.bmp" ... "3A.bmp", and "1B.bmp" ... under the mouse.
std::string Form1::StartButtonPicture(int index, bool under_mouse) const {
  return Picture(std::to_string(index + 1) + (under_mouse ? "B.bmp" : "A.bmp"));
}

void Form1::LayOutStartScreen() {
  const int size = PicFunciones()[0]->width();
  const int row_width = 3 * size + 2 * kButtonGap;
  const int left0 = (width() - row_width) / 2, top = (height() - size) / 2 - 600;
  for (int i = 0; i < 3; ++i) {
    const int left = left0 + i * (size + kButtonGap);
    PicFunciones()[i]->Move(left, top);
    CentreCaption(*LblFunciones()[i], left + size / 2, top + size + kCaptionGap);
  }
  const int title_top = top - kTitleAboveButtons;
  CentreCaption(LblBienvenida, left0 + row_width / 2, title_top);
  const int bottom = top + size + kCaptionGap + LblFunciones()[0]->height();
  ImgFondo.Move(left0 - kPictureMargin, title_top - kPictureMargin, row_width + 2 * kPictureMargin,
                bottom - title_top + 2 * kPictureMargin);
}

void Form1::ShowStartScreen() {
  mode_ = WorkingMode::kStartScreen;
  SetBackColor(std::nullopt).SetPicture("");
  for (ui::Control* pic : PicFunciones().Elements()) {
    pic->SetTag("1").SetPicture(StartButtonPicture(pic->index(), false));
    pic->SetVisible(true);
  }
  for (ui::Control* c : LblFunciones().Elements()) c->SetVisible(true);
  LblBienvenida.SetVisible(true);
  ImgFondo.SetVisible(!ImgFondo.picture().empty());
}

void Form1::HideStartScreen() {
  for (ui::Control* c : PicFunciones().Elements()) c->SetVisible(false);
  for (ui::Control* c : LblFunciones().Elements()) c->SetVisible(false);
  LblBienvenida.SetVisible(false);
  ImgFondo.SetVisible(false);
}

void Form1::ChooseFromStartScreen(int index) {
  HideStartScreen();
  if (index == 0) EnterCatalogue();
  if (index == 1) EnterCirculation();
  if (index == 2) EnterOpac();
}

void Form1::HoverStartButton(int index) {
  ui::Control& over = *PicFunciones()[index];
  if (over.tag() != "1") return;
  over.SetTag("2").SetPicture(StartButtonPicture(index, true));
  for (ui::Control* other : PicFunciones().Elements()) {
    if (other == &over) continue;
    other->SetTag("1").SetPicture(StartButtonPicture(other->index(), false));
  }
}

}  // namespace quillor::shell
