#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QMimeData>
#include <QScreen>

#include "ui/form.h"
#include "ui/qt/cp1252.h"
#include "ui/qt/dialogs_qt.h"
#include "ui/qt/form_window.h"
#include "ui/qt/menus.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

// Rich text on the clipboard, under the names word processors use.
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

std::string Bytes(const QByteArray& data) { return std::string(data.constData(), data.size()); }

}  // namespace

QtBackend::QtBackend() { clock_.start(); }

QtBackend::~QtBackend() {
  for (auto& [form, window] : windows_) {
    if (window) {
      window->Detach();
      delete window.data();
    }
  }
  if (pointer_overridden_) QGuiApplication::restoreOverrideCursor();
}

FormWindow& QtBackend::Window(ui::Form& form) {
  QPointer<FormWindow>& window = windows_[&form];
  if (!window) window = new FormWindow(form);
  return *window;
}

QMainWindow* QtBackend::WindowOf(const ui::Form& form) const {
  auto it = windows_.find(&form);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* QtBackend::WidgetOf(const ui::Control& control) const {
  auto it = windows_.find(&control.form());
  if (it == windows_.end() || !it->second) return nullptr;
  ControlView* view = it->second->ViewOf(control);
  return view ? view->widget() : nullptr;
}

// A window may be in the middle of its own event (a close button whose
// handler unloads the form): it goes once Qt is back in charge.
void QtBackend::DropWindow(ui::Form& form) {
  auto it = windows_.find(&form);
  if (it == windows_.end()) return;
  if (FormWindow* window = it->second) {
    window->Detach();
    window->deleteLater();
  }
  windows_.erase(it);
}

void QtBackend::EndModal(ui::Form& form) {
  for (ModalRun* run : modal_runs_) {
    if (run->form == &form) {
      run->done = true;
      run->loop->quit();
    }
  }
}

void QtBackend::FormLoaded(ui::Form& form) { Window(form); }

void QtBackend::FormUnloaded(ui::Form& form) {
  EndModal(form);
  DropWindow(form);
}

void QtBackend::FormDestroyed(ui::Form& form) {
  EndModal(form);
  DropWindow(form);
}

void QtBackend::ShowForm(ui::Form& form) { Window(form).SyncVisibility(); }

void QtBackend::HideForm(ui::Form& form) {
  if (FormWindow* window = windows_.count(&form) ? windows_[&form].data() : nullptr) {
    window->SyncVisibility();
  }
  EndModal(form);
}

void QtBackend::RunModal(ui::Form& form) {
  Window(form).SyncVisibility();
  QEventLoop loop;
  ModalRun run{&form, &loop};
  modal_runs_.push_back(&run);
  while (!run.done && form.visible()) loop.exec();
  std::erase(modal_runs_, &run);
}

void QtBackend::PopupMenu(ui::Form&, ui::Menu& menu) { ExecPopupMenu(menu, QCursor::pos()); }

ui::MsgAnswer QtBackend::MessageBox(const ui::MessageBoxRequest& request) {
  return ShowMessageBox(request);
}

std::optional<std::string> QtBackend::InputBox(const ui::InputBoxRequest& request) {
  return ShowInputBox(request);
}

std::string QtBackend::FileDialog(const ui::FileDialogRequest& request) {
  return ShowFileDialog(request);
}

void QtBackend::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

void QtBackend::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(FromCp1252(text));
}

void QtBackend::SetClipboardRtf(const std::string& rtf, const std::string& plain) {
  auto* data = new QMimeData;
  const QByteArray bytes(rtf.data(), static_cast<qsizetype>(rtf.size()));
  data->setData(kRtfMime, bytes);
  data->setData(kRtfMimeAlt, bytes);
  data->setText(FromCp1252(plain));
  QGuiApplication::clipboard()->setMimeData(data);
}

std::string QtBackend::ClipboardText() { return ToCp1252(QGuiApplication::clipboard()->text()); }

std::string QtBackend::ClipboardRtf() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return "";
  if (data->hasFormat(kRtfMime)) return Bytes(data->data(kRtfMime));
  if (data->hasFormat(kRtfMimeAlt)) return Bytes(data->data(kRtfMimeAlt));
  return "";
}

void QtBackend::SetMousePointer(ui::MousePointer pointer) {
  Qt::CursorShape shape;
  switch (pointer) {
    case ui::MousePointer::kHourglass:
      shape = Qt::WaitCursor;
      break;
    case ui::MousePointer::kArrow:
      shape = Qt::ArrowCursor;
      break;
    case ui::MousePointer::kHand:
      shape = Qt::PointingHandCursor;
      break;
    case ui::MousePointer::kDefault:
    default:
      if (pointer_overridden_) QGuiApplication::restoreOverrideCursor();
      pointer_overridden_ = false;
      return;
  }
  if (pointer_overridden_) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
    pointer_overridden_ = true;
  }
}

void QtBackend::DoEvents() { QCoreApplication::processEvents(); }

ui::Size QtBackend::ScreenSize() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
  return {PixelsToTwips(size.width()), PixelsToTwips(size.height())};
}

long long QtBackend::NowMs() { return clock_.elapsed(); }

}  // namespace ui::qt
