// A form's menus with Qt: the menu bar built from the ui::Menu tree and kept
// in step with it, and pop-up menus.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include "ui/menu.h"

class QMenu;
class QMenuBar;
class QAction;

namespace ui::qt {

class MenuBinder : public QObject {
 public:
  // Fills `bar` with the entries of `root` (the form's menu bar).
  MenuBinder(QMenuBar& bar, ui::Menu& root);

  // An entry was added: the bar is built again once the current event is
  // done (the entry's own Click may be what added it).
  void EntryAdded();
  // A caption, state or check mark changed.
  void EntryChanged(ui::Menu& menu, ui::MenuProp what);

 private:
  void Rebuild();
  QMenuBar& bar_;
  ui::Menu& root_;
  QHash<ui::Menu*, QAction*> actions_;
  QList<QPointer<QObject>> made_;  // what the last build put under the bar
  bool rebuild_pending_ = false;
};

// Shows `menu`'s entries as a pop-up menu at `at` (global pixels) and
// returns after the choice (its Click has fired) or the dismissal.
void ExecPopupMenu(ui::Menu& menu, QPoint at);

}  // namespace ui::qt
