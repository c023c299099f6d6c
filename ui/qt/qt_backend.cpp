#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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

// Qt's Spanish texts (Debian: qt6-translations-l10n); nullptr when missing.
std::unique_ptr<QTranslator> InstallSpanishTranslation() {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_es"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return nullptr;
  }
  return translator;
}

}  // namespace

// The forms decide when the program ends (RunEventLoop), not Qt's count of
// windows: a message box closing before the main window shows must not end it.
QtBackend::QtBackend() : translator_(InstallSpanishTranslation()) {
  // Dates and names of Qt's own dialogs in Spanish too. Only Qt's formatting
  // follows this; the C library's locale (numbers) stays as main() set it.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
  clock_.start();
  QGuiApplication::setQuitOnLastWindowClosed(false);
}

QtBackend::~QtBackend() {
  for (auto& [form, window] : windows_) {
    if (window) {
      window->Detach();
      delete window.data();
    }
  }
  if (pointer_overridden_) QGuiApplication::restoreOverrideCursor();
  if (translator_) QCoreApplication::removeTranslator(translator_.get());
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

int QtBackend::RunEventLoop() {
  auto shown = [](const ui::Form* f) { return f->visible(); };
  if (std::none_of(ui::LoadedForms().begin(), ui::LoadedForms().end(), shown)) return 0;
  QEventLoop loop;
  QEventLoop* outer = program_loop_;
  program_loop_ = &loop;
  loop.exec();
  program_loop_ = outer;
  return 0;
}

void QtBackend::EndLoopWhenNoFormIsShown(const ui::Form& unloaded) {
  if (!program_loop_) return;
  for (const ui::Form* f : ui::LoadedForms()) {
    if (f != &unloaded && f->visible()) return;
  }
  program_loop_->quit();
}

QRect QtBackend::AvailableArea() const {
  if (area_override_) return *area_override_;
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void QtBackend::FormLoaded(ui::Form& form) { Window(form); }

void QtBackend::FormUnloaded(ui::Form& form) {
  EndModal(form);
  DropWindow(form);
  EndLoopWhenNoFormIsShown(form);
}

void QtBackend::FormDestroyed(ui::Form& form) {
  EndModal(form);
  DropWindow(form);
}

void QtBackend::ShowWindow(ui::Form& form) {
  QMainWindow* owner = form.owner() ? WindowOf(*form.owner()) : nullptr;
  Window(form).SyncVisibility(owner, AvailableArea());
}

void QtBackend::ShowForm(ui::Form& form) { ShowWindow(form); }

void QtBackend::HideForm(ui::Form& form) {
  if (FormWindow* window = windows_.count(&form) ? windows_[&form].data() : nullptr) {
    window->SyncVisibility(nullptr, AvailableArea());
  }
  EndModal(form);
}

void QtBackend::RunModal(ui::Form& form) {
  ShowWindow(form);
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

// The room windows have: the screen without its panels and taskbars.
ui::Size QtBackend::ScreenSize() {
  const QSize size = AvailableArea().size();
  return {PixelsToTwips(size.width()), PixelsToTwips(size.height())};
}

long long QtBackend::NowMs() { return clock_.elapsed(); }

}  // namespace ui::qt
