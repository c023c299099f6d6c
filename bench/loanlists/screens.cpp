// Screenshots of the loans views on the demo library through Qt, three weeks
// after the library was made (so that loans have fallen due): the overdue
// list, the statistics and a reader's history, as PNG files in FOLDER/screens,
// and the overdue notices and the statistics' chart page as PDF files there
// (the library is made in FOLDER/library).
//
//   loanlists_screens FOLDER     (under a display: xvfb-run -a, or offscreen)
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <iostream>

#include "bench/circulation/library_databases.h"
#include "bench/startup/qt_session.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/install/installer.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"
#include "quillor/loanlists/overdue_notices.h"
#include "quillor/loanlists/statistics_charts.h"
#include "ui/qt/document_printer.h"
#include "ui/qt/qt_backend.h"

namespace {

namespace fs = std::filesystem;

// The DNI and name of the first overdue loan.
std::pair<std::string, std::string> OverdueReader() {
  const std::vector<int32_t> overdue = quillor::loanlists::IndexedOverdueMfns();
  if (overdue.empty()) return {"", ""};
  engine::ReadRecord(engine::LoansArea, overdue.front());
  return {engine::GetField(engine::LoansArea, 20, 1), engine::GetField(engine::LoansArea, 25, 1)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: loanlists_screens FOLDER\n";
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  const fs::path library = folder / "library";
  if (!fs::exists(library)) {
    quillor::install::InitOptions options;
    options.target = library;
    options.demo = true;
    if (!quillor::install::InitLibrary(options).ok) return 1;
  }
  QApplication app(argc, argv);
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  engine::SetMessageSink([](const std::string& text) { std::cerr << text << "\n"; });
  engine::StartEngine(5);
  bench_circulation::OpenLibraryDatabase(engine::LoansArea, 1, library, "presta");
  bench_circulation::OpenLibraryDatabase(engine::UsersArea, 2, library, "usua");
  quillor::circulation::SetToday(quillor::circulation::LocalToday() + std::chrono::days(21));
  quillor::circulation::RefreshLoansFst();
  engine::RebuildInvertedFile(engine::LoansArea);
  fs::create_directories(folder / "screens");

  // Grabs `form` once it has been shown, then hides it (ending a modal one).
  auto shot_then_hide = [&](ui::Form& form, const std::string& name) {
    QTimer::singleShot(600, [&, name] {
      const std::string path = (folder / "screens" / (name + ".png")).string();
      backend.WindowOf(form)->grab().save(QString::fromStdString(path));
      std::cout << path << "\n";
      form.Hide();
    });
  };
  quillor::loanlists::FormMorosos overdue;
  shot_then_hide(overdue, "morosos");
  overdue.Open();
  quillor::loanlists::FrmEstadisticas statistics;
  shot_then_hide(statistics, "estadisticas");
  statistics.Open();
  startup::Settle(900);
  const auto [dni, name] = OverdueReader();
  quillor::loanlists::FormHistorialUsuario history;
  shot_then_hide(history, "historial");
  history.Open(dni, name);
  const std::string today = quillor::circulation::TodayText();
  const std::string pdf = (folder / "screens" / "avisos.pdf").string();
  std::unique_ptr<platform::Printer> printer = ui::qt::OpenPdfPrinter(pdf);
  for (const auto& notice :
       quillor::loanlists::OverdueNotices(quillor::loanlists::IndexedOverdueMfns(), today)) {
    printer->PrintDrawing(quillor::loanlists::NoticePage(notice, "Escuela N.\xBA 1234", today));
  }
  if (!printer->EndDoc().ok) return 1;
  std::cout << pdf << "\n";
  const std::string charts = (folder / "screens" / "estadisticas.pdf").string();
  printer = ui::qt::OpenPdfPrinter(charts);
  printer->PrintDrawing(quillor::loanlists::ChartsPage(quillor::loanlists::CountLoans(),
                                                       "Escuela N.\xBA 1234"));
  if (!printer->EndDoc().ok) return 1;
  std::cout << charts << "\n";
  engine::StopEngine();
  return 0;
}
