// One control of a form shown as a Qt widget, kept in step with the model
// both ways: Sync() writes a model change into the widget; the widget's
// signals and events turn into the control's User...() calls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "ui/control.h"

namespace ui::qt {

class ControlView : public QObject {
 public:
  ControlView(ui::Control& control, QWidget* widget);
  ~ControlView() override;

  ui::Control& control() const { return control_; }
  // nullptr for controls that show nothing (timers).
  QWidget* widget() const { return widget_; }
  // Where the controls it contains go (frames and tab strips); else nullptr.
  virtual QWidget* content() const { return nullptr; }

  // Brings the widget in line with the model after `what` changed.
  void Sync(ui::Prop what);
  // Everything, after creation.
  void SyncAll();
  // The control is going away: its widget hides and the view stops talking
  // to it. The owner then deletes the view later, since a handler of the
  // control's own event may be what unloaded it.
  void Detach();
  bool detached() const { return detached_; }

 protected:
  // The kind's own properties; the base handles bounds, visibility,
  // enabled, colours, font and tool tip.
  virtual void SyncOwn(ui::Prop what) = 0;
  // Kinds whose widget has no click signal of its own take a left button
  // release over them as a Click.
  virtual bool ClickOnMouseUp() const { return false; }
  // Where the widget goes in its parent, in pixels (lines compute theirs).
  virtual QRect Geometry() const;
  // Watches `target` (a widget or its viewport) for keys and the mouse.
  void Watch(QWidget* target);
  bool eventFilter(QObject* watched, QEvent* event) override;

  ui::Control& control_;
  QPointer<QWidget> widget_;

 private:
  bool OnKey(QObject* target, class QKeyEvent& event);
  bool OnMouse(QWidget* target, class QMouseEvent& event);
  bool resending_ = false;
  bool detached_ = false;
  bool colored_ = false;  // a palette of the control's colours is set  // a key re-sent with the
                          // character KeyPress chose
};

// The widget for a control, created as a child of `parent` (nullptr for timers).
std::unique_ptr<ControlView> MakeView(ui::Control& control, QWidget* parent);

// Windows virtual-key code of a Qt key (0 when it has none).
int VirtualKeyOf(int qt_key);
// Shift state bits (ui::kShiftMask ...) of Qt modifiers.
int ShiftStateOf(Qt::KeyboardModifiers modifiers);

}  // namespace ui::qt
