#include "ui/qt/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "ui/qt/cp1252.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {
constexpr int kFrameSettleMs = 150;
}  // namespace

// The form's client area: its background colour and picture.
class FormCanvas : public QWidget {
 public:
  using QWidget::QWidget;
  QPixmap picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture.isNull()) return;
    QPainter(this).drawPixmap(0, 0, picture);
  }
};

FormWindow::FormWindow(ui::Form& form)
    : form_(&form), canvas_(new FormCanvas), scroll_(new QScrollArea(this)) {
  // The client area scrolls only when the window is smaller than the form's
  // design (FitInto); otherwise the canvas simply fills it.
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);  // the focus goes to the form's controls
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(canvas_);
  scroll_->viewport()->setAutoFillBackground(false);
  canvas_->setAutoFillBackground(false);
  setCentralWidget(scroll_);
  // Build every widget first, then put each in its container: a control may
  // name a container created after it.
  for (ui::Control* c : form.controls()) AddView(*c);
  for (ui::Control* c : form.controls()) {
    ControlView& view = *views_.at(c);
    if (view.widget() && view.widget()->parentWidget() != ParentFor(*c)) Reparent(view);
    view.SyncAll();
  }
  menus_ = std::make_unique<MenuBinder>(*menuBar(), form.menu_bar());
  for (ui::FormProp what :
       {ui::FormProp::kCaption, ui::FormProp::kBounds, ui::FormProp::kColors,
        ui::FormProp::kPicture, ui::FormProp::kEnabled, ui::FormProp::kButtons}) {
    SyncWindow(what);
  }
  ApplyTabOrder();
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* now) { OnApplicationFocus(now); });
  form.AddObserver(this);
}

FormWindow::~FormWindow() { Detach(); }

void FormWindow::Detach() {
  if (!form_) return;
  form_->RemoveObserver(this);
  form_ = nullptr;
  for (auto& [control, view] : views_) view->Detach();
  hide();
}

QWidget* FormWindow::canvas() const { return canvas_; }

ControlView* FormWindow::ViewOf(const ui::Control& c) const {
  auto it = views_.find(&c);
  return it == views_.end() ? nullptr : it->second.get();
}

QWidget* FormWindow::ParentFor(const ui::Control& c) const {
  if (c.container()) {
    ControlView* holder = ViewOf(*c.container());
    if (holder && holder->content()) return holder->content();
  }
  return canvas_;
}

ControlView& FormWindow::AddView(ui::Control& c) {
  std::unique_ptr<ControlView> view = MakeView(c, ParentFor(c));
  ControlView& ref = *view;
  if (view->widget()) by_widget_.insert(view->widget(), view.get());
  views_[&c] = std::move(view);
  return ref;
}

void FormWindow::Reparent(ControlView& view) {
  QWidget* widget = view.widget();
  if (!widget) return;
  widget->setParent(ParentFor(view.control()));
  view.Sync(ui::Prop::kBounds);
  view.Sync(ui::Prop::kVisible);
  widget->raise();
}

// A container was shown, hidden or turned to another page: the controls it
// holds follow (hidden ones stay hidden).
void FormWindow::SyncContained() {
  for (auto& [control, view] : views_) {
    if (control->container()) view->Sync(ui::Prop::kVisible);
  }
}

void FormWindow::ControlAdded(ui::Control& c) {
  ControlView& view = AddView(c);
  view.SyncAll();
  if (view.widget()) view.widget()->raise();
}

// The control's own event may be running (a handler unloading its own
// element): the view stops at once and is deleted when Qt is back in charge.
void FormWindow::ControlRemoved(ui::Control& c) {
  auto it = views_.find(&c);
  if (it == views_.end()) return;
  ControlView* view = it->second.release();
  views_.erase(it);
  if (view->widget()) by_widget_.remove(view->widget());
  view->Detach();
  view->deleteLater();
}

void FormWindow::ControlChanged(ui::Control& c, ui::Prop what) {
  ControlView* view = ViewOf(c);
  if (!view) return;
  if (what == ui::Prop::kContainer) {
    Reparent(*view);
    return;
  }
  view->Sync(what);
  if (view->content() &&
      (what == ui::Prop::kVisible || what == ui::Prop::kCurrentTab || what == ui::Prop::kTabs)) {
    SyncContained();
  }
}

void FormWindow::FormChanged(ui::Form&, ui::FormProp what) { SyncWindow(what); }

void FormWindow::SyncWindow(ui::FormProp what) {
  if (!form_) return;
  switch (what) {
    case ui::FormProp::kCaption:
      setWindowTitle(FromCp1252(form_->caption()));
      break;
    case ui::FormProp::kBounds:
      FitInto(area_);
      break;
    case ui::FormProp::kVisible:
      if (!form_->visible()) hide();  // the backend shows it (SyncVisibility)
      break;
    case ui::FormProp::kTabOrder:
      ScheduleTabOrder();
      break;
    case ui::FormProp::kEnabled:
      setEnabled(form_->enabled());
      break;
    case ui::FormProp::kColors:
      ApplyColors(*scroll_->viewport(), form_->back_color(), std::nullopt);
      ApplyColors(*canvas_, form_->back_color(), std::nullopt);
      break;
    case ui::FormProp::kPicture:
      canvas_->picture = QPixmap(FromCp1252(form_->picture()));
      canvas_->update();
      break;
    case ui::FormProp::kButtons:
      for (auto& [control, view] : views_) {
        if (auto* button = qobject_cast<QPushButton*>(view->widget())) {
          button->setDefault(control == form_->default_button());
        }
      }
      break;
    case ui::FormProp::kWindowState: {
      Qt::WindowStates state = Qt::WindowNoState;
      if (form_->window_state() == ui::WindowState::kMaximized) state = Qt::WindowMaximized;
      if (form_->window_state() == ui::WindowState::kMinimized) state = Qt::WindowMinimized;
      setWindowState(state);
      break;
    }
  }
}

void FormWindow::SyncVisibility(QMainWindow* owner, const QRect& area) {
  if (!form_ || !form_->visible()) {
    hide();
    return;
  }
  const Qt::WindowModality modality = form_->modal() ? Qt::ApplicationModal : Qt::NonModal;
  if (windowModality() != modality) {
    hide();  // Qt takes a new modality only while hidden
    setWindowModality(modality);
  }
  const bool opening = !isVisible();
  if (opening) {
    area_ = area;
    owner_window_ = owner;
    TakeOwner(owner);
    FitInto(area_);
    PlaceOver(owner, area_);
  }
  SyncWindow(ui::FormProp::kWindowState);
  show();
  raise();
  activateWindow();
  if (opening) {
    KeepInsideArea();
    // A window manager adds its frame a moment after the window shows.
    QTimer::singleShot(kFrameSettleMs, this, [this] { KeepInsideArea(); });
  }
}

// Fits and places the window again once its frame (title bar, borders) is
// known, when the frame made it stick out of the area.
void FormWindow::KeepInsideArea() {
  if (area_.isEmpty() || !isVisible() || isMaximized() || area_.contains(frameGeometry())) return;
  FitInto(area_);
  PlaceOver(owner_window_, area_);
}

// A window no larger than the area it opens in: a form designed larger gets a
// window as large as the area allows, and its client area scrolls over the
// whole design.
void FormWindow::FitInto(const QRect& area) {
  if (!form_) return;
  if (isMaximized() || form_->window_state() == ui::WindowState::kMaximized) {
    // The window manager sizes a maximised window to the area: nothing scrolls.
    scrolls_ = false;
    canvas_->setMinimumSize(0, 0);
    return;
  }
  const QSize design(TwipsToPixels(form_->width()), TwipsToPixels(form_->height()));
  const QSize frame = frameGeometry().size() - geometry().size();  // title bar, borders
  const QSize room = area.isEmpty() ? design : area.size() - frame;
  scrolls_ = design.width() > room.width() || design.height() > room.height();
  const int menu_height = menuBar()->isVisible() ? menuBar()->sizeHint().height() : 0;
  canvas_->setMinimumSize(scrolls_ ? QSize(design.width(), design.height() - menu_height)
                                   : QSize(0, 0));
  // A scroll bar along one side should not bring the other one: the window
  // takes its width (or height) as well where the area has room.
  QSize window = design.boundedTo(room);
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  if (design.height() > room.height()) window.setWidth(std::min(design.width() + bar, room.width()));
  if (design.width() > room.width()) window.setHeight(std::min(design.height() + bar, room.height()));
  resizing_from_model_ = true;
  resize(window);
  resizing_from_model_ = false;
}

// An owned window is a dialog transient for its owner's window: window
// managers keep it above the owner (and tell a program's windows apart)
// only for that window type. Called while the window is hidden.
void FormWindow::TakeOwner(QMainWindow* owner) {
  const Qt::WindowType type = owner ? Qt::Dialog : Qt::Window;
  if (windowType() != type) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type);
  if (!windowHandle()) create();
  windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

// Centred on the owner's window (or the area), kept inside the area.
void FormWindow::PlaceOver(QMainWindow* owner, const QRect& area) {
  if (area.isEmpty()) return;
  const QRect over = owner ? owner->frameGeometry() : area;
  const QSize frame = frameGeometry().size() - geometry().size();
  QRect placed(QPoint(0, 0), size() + frame);
  placed.moveCenter(over.center());
  placed.moveLeft(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()));
  placed.moveTop(std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
  move(placed.topLeft());
}

// The widgets take the focus in the form's tab order, which may differ from
// the order the controls were made in.
void FormWindow::ApplyTabOrder() {
  tab_order_pending_ = false;
  if (!form_) return;
  QWidget* previous = nullptr;
  for (ui::Control* c : form_->tab_order()) {
    ControlView* view = ViewOf(*c);
    QWidget* widget = view ? view->widget() : nullptr;
    if (!widget || widget->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// Several tab indexes are usually set in a row: the order is applied once.
void FormWindow::ScheduleTabOrder() {
  if (tab_order_pending_) return;
  tab_order_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (tab_order_pending_) ApplyTabOrder();
  });
}

void FormWindow::MenuAdded(ui::Menu&) {
  if (menus_) menus_->EntryAdded();
}

void FormWindow::MenuChanged(ui::Menu& m, ui::MenuProp what) {
  if (menus_) menus_->EntryChanged(m, what);
}

void FormWindow::FocusChanged(ui::Control* c) {
  ControlView* view = c ? ViewOf(*c) : nullptr;
  QWidget* widget = view ? view->widget() : nullptr;
  if (widget && !widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
}

// Focus moving between this window's widgets is the model's focus change;
// focus leaving for another window is not (no LostFocus, as on Windows).
void FormWindow::OnApplicationFocus(QWidget* now) {
  if (!form_ || !now || now->window() != this) return;
  for (QWidget* w = now; w && w != this; w = w->parentWidget()) {
    ControlView* view = by_widget_.value(w);
    if (!view) continue;
    if (!view->detached()) form_->UserFocus(&view->control());
    return;
  }
}

// Closing asks the model (Unload may be cancelled); the model then hides
// the window or leaves it.
void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (form_) form_->UserClose();
}

// Keys no control used: F10 opens the menu bar, as on Windows; Esc with the
// focus on no control (a window of labels and pictures) is the dialog's.
void FormWindow::keyPressEvent(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key());
  if (vk == ui::key::F(10) && event->modifiers() == Qt::NoModifier && OpenMenuBar()) return;
  if (form_ && vk == ui::key::kEscape && form_->UserDialogKey(nullptr, vk)) return;
  QMainWindow::keyPressEvent(event);
}

// The first menu that can be chosen takes the keyboard: its entries drop
// down, and the arrows move along the bar.
bool FormWindow::OpenMenuBar() {
  QMenuBar* bar = menuBar();
  if (!bar->isVisible()) return false;
  for (QAction* action : bar->actions()) {
    if (!action->isVisible() || !action->isEnabled() || action->isSeparator()) continue;
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(action);
    return true;
  }
  return false;
}

void FormWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && form_) {
    form_->UserActivate();
  }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A window fitted to a smaller screen keeps the form's design size.
  if (resizing_from_model_ || scrolls_ || !form_ || !isVisible()) return;
  const int width = PixelsToTwips(this->width());
  const int height = PixelsToTwips(this->height());
  if (width != form_->width() || height != form_->height()) form_->UserResize(width, height);
}

}  // namespace ui::qt
