// One form shown as a Qt window: a canvas holding a widget per control at
// its twips position, the menu bar, and the form's own state (caption,
// size, colour, picture, window state), kept in step with the model.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <unordered_map>

#include "ui/form.h"
#include "ui/qt/control_view.h"
#include "ui/qt/menus.h"

namespace ui::qt {

class FormCanvas;

class FormWindow : public QMainWindow, public ui::FormObserver {
 public:
  // Builds the widgets of every control the form holds and observes it.
  explicit FormWindow(ui::Form& form);
  ~FormWindow() override;

  // nullptr once detached.
  ui::Form* form() const { return form_; }
  // The view of a control, or nullptr (unknown control, or a timer's view
  // has no widget: see ControlView::widget()).
  ControlView* ViewOf(const ui::Control& c) const;
  // The widget the form's controls are placed on.
  QWidget* canvas() const;
  // The form is going away: stop observing it; the window hides.
  void Detach();
  // Shows or hides the window as the form's visible flag says; modal forms
  // block the other windows. A window shown from hidden opens centred on its
  // owner's window (`owner`, nullptr: on the screen's available area), stays
  // above it, and fits inside `area` (the available area of the screen, in
  // global pixels): a form designed larger scrolls its client area.
  void SyncVisibility(QMainWindow* owner, const QRect& area);
  // True while the window is smaller than the form's design, which then
  // scrolls inside it.
  bool scrolls() const { return scrolls_; }
  // The scroll area around the form's client area.
  QScrollArea* client_area() const { return scroll_; }

  // ---- ui::FormObserver ----
  void ControlAdded(ui::Control& c) override;
  void ControlRemoved(ui::Control& c) override;
  void ControlChanged(ui::Control& c, ui::Prop what) override;
  void FormChanged(ui::Form& f, ui::FormProp what) override;
  void MenuAdded(ui::Menu& m) override;
  void MenuChanged(ui::Menu& m, ui::MenuProp what) override;
  void FocusChanged(ui::Control* c) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ControlView& AddView(ui::Control& c);
  QWidget* ParentFor(const ui::Control& c) const;
  void Reparent(ControlView& view);
  void SyncContained();
  void SyncWindow(ui::FormProp what);
  void FitInto(const QRect& area);
  void PlaceOver(QMainWindow* owner, const QRect& area);
  void KeepInsideArea();
  void TakeOwner(QMainWindow* owner);
  void ApplyTabOrder();
  bool OpenMenuBar();
  void ScheduleTabOrder();
  void OnApplicationFocus(QWidget* now);

  ui::Form* form_;
  FormCanvas* canvas_;
  QScrollArea* scroll_;
  QRect area_;  // where the window must fit; empty until first shown
  QPointer<QMainWindow> owner_window_;
  std::unordered_map<const ui::Control*, std::unique_ptr<ControlView>> views_;
  QHash<const QWidget*, ControlView*> by_widget_;
  std::unique_ptr<MenuBinder> menus_;
  bool resizing_from_model_ = false;
  bool scrolls_ = false;
  bool tab_order_pending_ = false;
};

}  // namespace ui::qt
