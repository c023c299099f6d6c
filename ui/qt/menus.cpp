#include "ui/qt/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "ui/qt/cp1252.h"

namespace ui::qt {
namespace {

void SyncAction(QAction& action, const ui::Menu& menu) {
  action.setText(FromCp1252(menu.caption()));
  action.setEnabled(menu.enabled());
  action.setVisible(menu.visible());
  action.setCheckable(menu.checked() || action.isCheckable());
  action.setChecked(menu.checked());
}

// Adds the entries of `menu` to `target`, recording each entry's action.
// Returns the objects made (actions and submenus), children of `target`.
QList<QObject*> AddEntries(QWidget& target, ui::Menu& menu, QHash<ui::Menu*, QAction*>& actions) {
  QList<QObject*> made;
  for (const auto& entry : menu.items()) {
    ui::Menu* item = entry.get();
    QAction* action;
    if (item->is_separator()) {
      action = new QAction(&target);
      action->setSeparator(true);
    } else if (!item->items().empty()) {
      auto* submenu = new QMenu(&target);
      AddEntries(*submenu, *item, actions);
      action = submenu->menuAction();
      made << submenu;
    } else {
      action = new QAction(&target);
      QObject::connect(action, &QAction::triggered, [item] { item->UserClick(); });
    }
    if (!item->is_separator()) SyncAction(*action, *item);
    action->setVisible(item->visible());
    target.addAction(action);
    actions.insert(item, action);
    if (action->parent() == &target) made << action;
  }
  return made;
}

}  // namespace

MenuBinder::MenuBinder(QMenuBar& bar, ui::Menu& root) : bar_(bar), root_(root) { Rebuild(); }

void MenuBinder::Rebuild() {
  rebuild_pending_ = false;
  bar_.clear();
  for (const QPointer<QObject>& old : made_) {
    if (old) old->deleteLater();
  }
  actions_.clear();
  made_.clear();
  for (QObject* made : AddEntries(bar_, root_, actions_)) made_ << made;
  bar_.setVisible(!root_.items().empty());
}

void MenuBinder::EntryAdded() {
  if (rebuild_pending_) return;
  rebuild_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (rebuild_pending_) Rebuild();
  });
}

void MenuBinder::EntryChanged(ui::Menu& menu, ui::MenuProp what) {
  if (what == ui::MenuProp::kItems) return EntryAdded();
  QAction* action = actions_.value(&menu);
  if (action && !menu.is_separator()) SyncAction(*action, menu);
  if (action && menu.is_separator()) action->setVisible(menu.visible());
}

void ExecPopupMenu(ui::Menu& menu, QPoint at) {
  QMenu popup;
  QHash<ui::Menu*, QAction*> actions;
  AddEntries(popup, menu, actions);
  popup.exec(at);
}

}  // namespace ui::qt
