// Combos, drive lists and list boxes.
#include <QSignalBlocker>

#include "ui/qt/cp1252.h"
#include "ui/qt/views.h"

namespace ui::qt {
namespace {

QStringList ItemsOf(const ui::Control& c) {
  QStringList items;
  items.reserve(c.list_count());
  for (int i = 0; i < c.list_count(); ++i) items << FromCp1252(c.list(i));
  return items;
}

}  // namespace

// ---- Combo and drive list ----

ComboView::ComboView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QComboBox(parent)), combo_(static_cast<QComboBox*>(widget())) {
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setMaxVisibleItems(12);
  QObject::connect(combo_, &QComboBox::activated, this, [this](int i) {
    if (pushing_ || detached()) return;
    {
      PushScope scope(pushing_);
      control_.UserChoose(i);
    }
    if (!detached()) SyncChoice();
  });
}

void ComboView::SyncItems() {
  QSignalBlocker block(combo_);
  combo_->clear();
  combo_->addItems(ItemsOf(control_));
  SyncChoice();
}

void ComboView::SyncChoice() {
  QSignalBlocker block(combo_);
  if (combo_->currentIndex() != control_.list_index()) {
    combo_->setCurrentIndex(control_.list_index());
  }
  if (combo_->isEditable() && combo_->currentText() != FromCp1252(control_.text())) {
    combo_->setEditText(FromCp1252(control_.text()));
  }
}

void ComboView::SyncOwn(ui::Prop what) {
  switch (what) {
    case ui::Prop::kStyle: {
      const bool editable = control_.kind() == ui::ControlKind::kComboBox && !control_.list_only();
      if (combo_->isEditable() == editable) break;
      QSignalBlocker block(combo_);
      combo_->setEditable(editable);
      if (editable) {
        combo_->setInsertPolicy(QComboBox::NoInsert);
        // Keys reach the line edit through the combo, which is watched.
        QObject::connect(combo_->lineEdit(), &QLineEdit::textEdited, this,
                         [this](const QString& t) {
                           if (pushing_ || detached()) return;
                           {
                             PushScope scope(pushing_);
                             control_.UserSetText(ToCp1252(t));
                           }
                           if (!detached()) SyncChoice();
                         });
      }
      SyncChoice();
      break;
    }
    case ui::Prop::kItems:
      SyncItems();
      break;
    case ui::Prop::kListIndex:
    case ui::Prop::kText:
      if (!pushing_) SyncChoice();
      break;
    default:
      break;
  }
}

// ---- List box ----

ListView::ListView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QListWidget(parent)), list_(static_cast<QListWidget*>(widget())) {
  list_->setUniformItemSizes(true);
  Watch(list_->viewport());
  QObject::connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (pushing_ || detached() || row < 0) return;
    {
      PushScope scope(pushing_);
      control_.UserChoose(row);
    }
    if (!detached()) SyncOwn(ui::Prop::kListIndex);
  });
}

void ListView::SyncOwn(ui::Prop what) {
  switch (what) {
    case ui::Prop::kItems: {
      QSignalBlocker block(list_);
      list_->clear();
      list_->addItems(ItemsOf(control_));
      SyncOwn(ui::Prop::kListIndex);
      break;
    }
    case ui::Prop::kListIndex: {
      if (pushing_) return;
      QSignalBlocker block(list_);
      list_->setCurrentRow(control_.list_index());
      if (control_.list_index() < 0) list_->clearSelection();
      break;
    }
    default:
      break;
  }
}

}  // namespace ui::qt
