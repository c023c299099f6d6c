/*
 * Prepares a demo library and an operator file, then drives the running Qt application without a
 * person. PrepareLibrary makes the library only when its folder is missing, points
 * QUILLOR_SYSTEM_DIR at the system folder and writes a one-operator file through WriteOperators.
 * ScreenshotFolders wraps it for the two-argument screenshot programs. WatchModals installs a
 * repeating timer that answers whatever modal window is active and records message texts in a
 * process-wide list that AnsweredMessages returns. Settle and SaveScreenshot let callers pump
 * events before grabbing a widget to a PNG.
 */
#include "bench/startup/qt_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>
#include <iostream>

#include "quillor/install/installer.h"
#include "quillor/operators/operators.h"
#include "quillor/operators/password_hash.h"
#include "quillor/shell/settings.h"

namespace startup {

namespace {

// A function-local static, so the watcher and AnsweredMessages share one list that exists before
// the first timer tick.
std::vector<std::string>& Messages() {
  static std::vector<std::string> messages;
  return messages;
}

// Finds the login's field by its echo mode, not by name; hidden password boxes are skipped, and
// null means the modal is not a login.
QLineEdit* PasswordBox(QWidget* window) {
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (e->echoMode() == QLineEdit::Password && e->isVisible()) return e;
  return nullptr;
}

}  // namespace

bool PrepareLibrary(const std::filesystem::path& folder,
                    const std::filesystem::path& system_folder) {
  // An existing folder counts as already made, so later runs reuse it without installing again.
  if (!std::filesystem::exists(folder)) {
    quillor::install::InitOptions options;
    options.target = folder;
    options.demo = true;
    auto r = quillor::install::InitLibrary(options);
    if (!r.ok) {
      std::cerr << r.message << "\n";
      return false;
    }
  }
  std::filesystem::create_directories(system_folder);
  setenv("QUILLOR_SYSTEM_DIR", system_folder.c_str(), 1);
  return WriteOperators(system_folder, 1, 1, Salts::kOnePerFile);
}

bool WriteOperators(const std::filesystem::path& system_folder, int count, int librarian_line,
                    Salts salts) {
  quillor::operators::OperatorFileOptions file;
  file.folder = system_folder.string();
  std::vector<quillor::operators::Operator> table;
  // Lines count from 1, and a librarian_line outside 1..count makes no line the librarian.
  // Example: count 15 with librarian_line 15 gives Operador 1 to Operador 14, then Bibliotecaria.
  for (int line = 1; line <= count; ++line) {
    quillor::operators::Operator op;
    const bool librarian = line == librarian_line;
    op.name = librarian ? "Bibliotecaria" : "Operador " + std::to_string(line);
    op.password_field = librarian ? kPassword : "clave-" + std::to_string(line);
    // Only the third right goes to every operator; the librarian gets all six.
    op.rights = {librarian, librarian, true, librarian, librarian, librarian};
    // kOnePerLine calls HashPassword once per line here; kOnePerFile passes the password to
    // WriteOperatorFile as typed.
    if (salts == Salts::kOnePerLine)
      op.password_field = quillor::operators::HashPassword(op.password_field);
    table.push_back(op);
  }
  return quillor::operators::WriteOperatorFile(file, table);
}

void WatchModals(std::function<void(QWidget*, const std::string&)> seen) {
  // Parented to qApp, so the timer ends with the application; the 2 ms interval keeps the wait on
  // a modal short.
  auto* timer = new QTimer(qApp);
  timer->setInterval(2);
  QObject::connect(timer, &QTimer::timeout, [seen] {
    QWidget* modal = QApplication::activeModalWidget();
    // With no active modal, or one not yet shown, the tick waits for a later one.
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Messages().push_back(box->text().toStdString());
      if (seen) seen(box, "message");
      // Uses the default button when there is one and accept otherwise, so a box without a default
      // still closes.
      if (QAbstractButton* b = box->defaultButton())
        b->click();
      else
        box->accept();
      return;
    }
    // Any other kind of modal is left open. The password is typed key by key and Enter sent; a
    // login that stays open is typed into again on later ticks.
    if (QLineEdit* password = PasswordBox(modal)) {
      if (seen) seen(modal, "login");
      QTest::keyClicks(password, kPassword);
      QTest::keyClick(password, Qt::Key_Return);
    }
  });
  timer->start();
}

const std::vector<std::string>& AnsweredMessages() { return Messages(); }

// Runs events in slices of at most 5 ms until `ms` have passed, so timers such as the watcher's
// fire meanwhile; zero or a negative value returns at once.
void Settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool ScreenshotFolders(int argc, char** argv, std::filesystem::path* library,
                       std::filesystem::path* out) {
  if (argc != 3) {
    std::cerr << "usage: " << std::filesystem::path(argv[0]).filename().string()
              << " LIBRARY OUTPUT_FOLDER\n";
    return false;
  }
  *library = std::filesystem::absolute(argv[1]);
  *out = std::filesystem::absolute(argv[2]);
  std::filesystem::create_directories(*out);
  return PrepareLibrary(*library, *out / "system");
}

void SaveScreenshot(QWidget* window, const std::filesystem::path& folder, const std::string& name) {
  const std::string path = (folder / (name + ".png")).string();
  // grab renders the widget itself, so windows covering it on screen do not appear in the file.
  window->grab().save(QString::fromStdString(path));
  std::cout << path << "\n";
}

}  // namespace startup
