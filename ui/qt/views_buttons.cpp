// Buttons, check boxes and option buttons.
#include <QIcon>
#include <QSignalBlocker>

#include "ui/qt/cp1252.h"
#include "ui/qt/views.h"

namespace ui::qt {

ButtonView::ButtonView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QPushButton(parent)), button_(static_cast<QPushButton*>(widget())) {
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

// The model decides the value (a handler may change it); the widget shows
// the model's value after every click.
CheckView::CheckView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QCheckBox(parent)), check_(static_cast<QCheckBox*>(widget())) {
  QObject::connect(check_, &QCheckBox::clicked, this, [this] {
    if (detached()) return;
    control_.UserClick();
    if (!detached()) SyncOwn(ui::Prop::kValue);
  });
}

void CheckView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption) check_->setText(FromCp1252(control_.caption()));
  if (what == ui::Prop::kValue) {
    QSignalBlocker block(check_);
    check_->setCheckState(control_.value() == 1   ? Qt::Checked
                          : control_.value() == 2 ? Qt::PartiallyChecked
                                                  : Qt::Unchecked);
  }
}

// Option buttons of one container exclude each other in the model; Qt's own
// grouping is off so that the two cannot disagree.
OptionView::OptionView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QRadioButton(parent)), option_(static_cast<QRadioButton*>(widget())) {
  option_->setAutoExclusive(false);
  QObject::connect(option_, &QRadioButton::clicked, this, [this] {
    if (detached()) return;
    control_.UserClick();
    if (!detached()) SyncOwn(ui::Prop::kValue);
  });
}

void OptionView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption) option_->setText(FromCp1252(control_.caption()));
  if (what == ui::Prop::kValue) {
    QSignalBlocker block(option_);
    option_->setChecked(control_.value() != 0);
  }
}

}  // namespace ui::qt
