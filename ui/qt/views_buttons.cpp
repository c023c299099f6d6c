// Buttons, check boxes and option buttons.
#include <QIcon>
#include <QPainter>
#include <QSignalBlocker>

#include "ui/qt/cp1252.h"
#include "ui/qt/views.h"

namespace ui::qt {
namespace {

// A click anywhere on a check box or option button takes it, caption and
// empty space included, as the forms were designed to be used.
template <typename Base>
class WholeArea : public Base {
 public:
  using Base::Base;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// A button that marks the focus with a dotted frame inside its edge: a
// picture covers most of a button, and the style's own mark (shown only
// after the keyboard was used, and faint) is lost on it.
class FocusMarkedButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus() || icon().isNull()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
};

}  // namespace

ButtonView::ButtonView(ui::Control& c, QWidget* parent)
    : ControlView(c, new FocusMarkedButton(parent)),
      button_(static_cast<QPushButton*>(widget())) {
  button_->setAutoDefault(false);
  QObject::connect(button_, &QPushButton::clicked, this, [this] {
    if (!detached()) control_.UserClick();
  });
}

void ButtonView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption) button_->setText(FromCp1252(control_.caption()));
  if (what == ui::Prop::kPicture) {
    QIcon icon(FromCp1252(control_.picture()));
    button_->setIcon(icon);
    button_->setIconSize(button_->size() * 3 / 4);
  }
}

namespace {

// The widget of a check box or option button. Option buttons of one
// container exclude each other in the model; Qt's own grouping is off so
// that the two cannot disagree.
QAbstractButton* MakeToggle(const ui::Control& c, QWidget* parent) {
  if (c.graphical()) {
    auto* button = new QPushButton(parent);
    button->setCheckable(true);
    button->setAutoDefault(false);
    return button;
  }
  if (c.kind() == ui::ControlKind::kCheckBox) return new WholeArea<QCheckBox>(parent);
  auto* option = new WholeArea<QRadioButton>(parent);
  option->setAutoExclusive(false);
  return option;
}

}  // namespace

// The model decides the value (a handler may change it); the widget shows
// the model's value after every click.
ToggleView::ToggleView(ui::Control& c, QWidget* parent)
    : ControlView(c, MakeToggle(c, parent)), button_(static_cast<QAbstractButton*>(widget())) {
  QObject::connect(button_, &QAbstractButton::clicked, this, [this] {
    if (detached()) return;
    control_.UserClick();
    if (!detached()) SyncOwn(ui::Prop::kValue);
  });
}

void ToggleView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption) button_->setText(FromCp1252(control_.caption()));
  if (what != ui::Prop::kValue) return;
  QSignalBlocker block(button_);
  if (auto* check = qobject_cast<QCheckBox*>(button_)) {
    check->setCheckState(control_.value() == 1   ? Qt::Checked
                         : control_.value() == 2 ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
  } else {
    button_->setChecked(control_.value() != 0);
  }
}

}  // namespace ui::qt
