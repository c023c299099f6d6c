#include "ui/qt/control_view.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/form.h"
#include "ui/qt/cp1252.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {

ControlView::ControlView(ui::Control& control, QWidget* widget)
    : control_(control), widget_(widget) {
  if (widget_) Watch(widget_);
}

// The widget belongs to its parent widget, which may already be gone (a
// frame's children die with it); QPointer knows.
ControlView::~ControlView() { delete widget_.data(); }

void ControlView::Detach() {
  detached_ = true;
  if (widget_) widget_->hide();
}

// A control with a MouseMove handler hears the mouse pass over it, buttons
// up or down (hover pictures).
void ControlView::Watch(QWidget* target) {
  target->installEventFilter(this);
  if (control_.OnMouseMove) target->setMouseTracking(true);
}

void ControlView::SyncAll() {
  for (ui::Prop what :
       {ui::Prop::kBounds,  ui::Prop::kColors,    ui::Prop::kFont,      ui::Prop::kToolTip,
        ui::Prop::kEnabled, ui::Prop::kStyle,     ui::Prop::kCaption,   ui::Prop::kItems,
        ui::Prop::kText,    ui::Prop::kListIndex, ui::Prop::kValue,     ui::Prop::kRange,
        ui::Prop::kLocked,  ui::Prop::kPicture,   ui::Prop::kTabs,      ui::Prop::kCurrentTab,
        ui::Prop::kLine,    ui::Prop::kTimer,     ui::Prop::kSelection, ui::Prop::kVisible}) {
    Sync(what);
  }
}

void ControlView::Sync(ui::Prop what) {
  if (detached_) return;
  if (widget_) {
    switch (what) {
      case ui::Prop::kBounds:
        widget_->setGeometry(Geometry());
        break;
      case ui::Prop::kVisible:
        widget_->setVisible(control_.shown());
        break;
      case ui::Prop::kEnabled:
        widget_->setEnabled(control_.enabled());
        break;
      case ui::Prop::kColors:
        // A palette set on a widget spreads to its children, which costs
        // time on a long worksheet: only controls with colours get one.
        if (control_.back_color() || control_.fore_color() || colored_) {
          ApplyColors(*widget_, control_.back_color(), control_.fore_color());
          colored_ = control_.back_color() || control_.fore_color();
        }
        break;
      case ui::Prop::kFont:
        widget_->setFont(ToQFont(control_.font()));
        break;
      case ui::Prop::kToolTip:
        if (!control_.tool_tip().empty() || !widget_->toolTip().isEmpty()) {
          widget_->setToolTip(FromCp1252(control_.tool_tip()));
        }
        break;
      case ui::Prop::kStyle:
        // Out of the Tab order, a control still takes the focus when clicked.
        if (widget_->focusPolicy() != Qt::NoFocus) {
          widget_->setFocusPolicy(control_.tab_stop() ? Qt::StrongFocus : Qt::ClickFocus);
        }
        break;
      default:
        break;
    }
  }
  SyncOwn(what);
}

QRect ControlView::Geometry() const {
  return TwipsRect(control_.left(), control_.top(), control_.width(), control_.height());
}

bool ControlView::eventFilter(QObject* watched, QEvent* event) {
  if (detached_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return OnKey(watched, static_cast<QKeyEvent&>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      return OnMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent&>(*event));
    default:
      return false;
  }
}

// KeyDown reaches the model before the widget sees the key, KeyPress with
// the character after it; either may cancel the key (0), and KeyPress may
// change the character, which the widget then receives instead.
bool ControlView::OnKey(QObject* target, QKeyEvent& event) {
  if (resending_) return false;
  const int shift = ShiftStateOf(event.modifiers());
  const int vk = VirtualKeyOf(event.key());
  if (event.type() == QEvent::KeyRelease) {
    if (vk != 0 && !event.isAutoRepeat()) control_.UserKeyUp(vk, shift);
    return false;
  }
  const int key = vk != 0 ? control_.UserKeyDown(vk, shift) : 0;
  if (vk != 0 && key == 0) return true;
  if (detached_) return true;
  // The window's default button takes Enter (pressed anywhere but on a button), its cancel
  // button Esc, before the control sees the key.
  if (control_.form().UserDialogKey(&control_, key)) return true;
  const QString text = event.text();
  if (text.size() != 1 || vk == ui::key::kTab) return false;
  const std::string typed = ToCp1252(text);
  const int ch = static_cast<unsigned char>(typed[0]);
  const int answer = control_.UserKeyPress(ch);
  if (answer == 0 || detached_) return true;
  if (vk == ui::key::kReturn && control_.kind() == ui::ControlKind::kButton) {
    control_.UserClick();  // Enter presses the focused button
    return true;
  }
  if (answer == ch) return false;
  const char byte = static_cast<char>(answer);
  QKeyEvent changed(event.type(), event.key(), event.modifiers(),
                    FromCp1252(std::string_view(&byte, 1)));
  resending_ = true;
  QCoreApplication::sendEvent(target, &changed);
  resending_ = false;
  return true;
}

bool ControlView::OnMouse(QWidget* target, QMouseEvent& event) {
  QPoint at = target == widget_ ? event.position().toPoint()
                                : target->mapTo(widget_, event.position().toPoint());
  ui::MouseEvent e;
  e.button = event.button() == Qt::RightButton    ? ui::kRightButton
             : event.button() == Qt::MiddleButton ? ui::kMiddleButton
                                                  : ui::kLeftButton;
  e.shift = ShiftStateOf(event.modifiers());
  e.x = PixelsToTwips(at.x());
  e.y = PixelsToTwips(at.y());
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      control_.UserMouseDown(e);
      break;
    case QEvent::MouseButtonRelease:
      control_.UserMouseUp(e);
      if (!detached_ && ClickOnMouseUp() && event.button() == Qt::LeftButton && widget_ &&
          widget_->rect().contains(at)) {
        control_.UserClick();
      }
      break;
    case QEvent::MouseButtonDblClick:
      control_.UserDblClick();
      break;
    default:
      if (event.buttons() != Qt::NoButton || control_.OnMouseMove) {
        if (event.buttons() & Qt::RightButton) e.button = ui::kRightButton;
        control_.UserMouseMove(e);
      }
      break;
  }
  return false;
}

int VirtualKeyOf(int qt_key) {
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return ui::key::F(1 + qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace:
      return ui::key::kBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ui::key::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ui::key::kReturn;
    case Qt::Key_Shift:
      return ui::key::kShift;
    case Qt::Key_Control:
      return ui::key::kControl;
    case Qt::Key_Alt:
      return 18;  // VK_MENU
    case Qt::Key_Escape:
      return ui::key::kEscape;
    case Qt::Key_Space:
      return ui::key::kSpace;
    case Qt::Key_PageUp:
      return ui::key::kPageUp;
    case Qt::Key_PageDown:
      return ui::key::kPageDown;
    case Qt::Key_End:
      return ui::key::kEnd;
    case Qt::Key_Home:
      return ui::key::kHome;
    case Qt::Key_Left:
      return ui::key::kLeft;
    case Qt::Key_Up:
      return ui::key::kUp;
    case Qt::Key_Right:
      return ui::key::kRight;
    case Qt::Key_Down:
      return ui::key::kDown;
    case Qt::Key_Insert:
      return ui::key::kInsert;
    case Qt::Key_Delete:
      return ui::key::kDelete;
    default:
      return 0;
  }
}

int ShiftStateOf(Qt::KeyboardModifiers modifiers) {
  int shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= ui::kShiftMask;
  if (modifiers & Qt::ControlModifier) shift |= ui::kCtrlMask;
  if (modifiers & Qt::AltModifier) shift |= ui::kAltMask;
  return shift;
}

}  // namespace ui::qt
