// The loan desk, headless, at a school library's scale: 100,000 generated
// titles, 20,000 readers and 100,000 loans (made once in $QUILLOR_BENCH_DIR,
// default /tmp/quillor-bench-desk, and reused), plus a reader with ten open
// loans and a title with twenty copies.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/circulation/library_databases.h"
#include "bench/generator/generator.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/desk.h"
#include "quillor/install/installer.h"
#include "ui/form.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace circ = quillor::circulation;

constexpr std::chrono::sys_days kMadeOn{2025y / 6 / 16};
// The desk works on a day before every generated due date: no reader is late,
// so no question interrupts the timings.
constexpr std::chrono::sys_days kDeskDay{2000y / 1 / 3};
constexpr int64_t kTitles = 100000;
constexpr int64_t kReaders = 20000;
constexpr int64_t kLoans = 100000;
constexpr const char* kBusyReader = "99000001";
constexpr const char* kManyCopies = "950000";  // copies 950000..950019

fs::path Folder() {
  const char* v = std::getenv("QUILLOR_BENCH_DIR");
  return v && *v ? fs::path(v) : fs::path("/tmp/quillor-bench-desk");
}

void Open(engine::WorkArea& area, int entry, const fs::path& library, const std::string& name) {
  if (!bench_circulation::OpenLibraryDatabase(area, entry, library, name)) std::abort();
}

void Add(engine::WorkArea& area, const std::vector<std::pair<std::string, std::string>>& fields) {
  engine::NewRecord(area);
  for (const auto& [tag, value] : fields) engine::AddField(area, tag, value);
  engine::WriteRecord(area);
}

// The reader with ten open loans and the title with twenty copies.
void AddBusyReaderAndLargeTitle() {
  Add(engine::UsersArea, {{"10", "Banco"}, {"15", "Diez"}, {"20", kBusyReader}, {"30", "Alumno"}});
  std::vector<std::pair<std::string, std::string>> title{{"245", "^aObra en veinte ejemplares"}};
  for (int c = 0; c < 20; ++c)
    title.push_back({"859", "^a" + std::to_string(950000 + c) + "^ddomicilio"});
  Add(engine::BibArea, title);
  for (int c = 0; c < 10; ++c) {
    const std::string inventory = std::to_string(960000 + c);
    Add(engine::LoansArea, {{"10", inventory}, {"20", kBusyReader}, {"25", "Banco, Diez"},
                            {"30", "Un libro"}, {"60", "19991230"}, {"50", "20000110"}});
  }
}

const fs::path& Library() {
  static const fs::path library = [] {
    const fs::path path = Folder() / "library";
    circ::SetToday(kMadeOn);
    engine::SetMessageSink([](const std::string&) {});
    engine::StartEngine(5);
    const bool fresh = !fs::exists(path);
    if (fresh) {
      fs::create_directories(Folder());
      quillor::install::InitOptions options;
      options.target = path;
      options.today = kMadeOn;
      if (!quillor::install::InitLibrary(options).ok) std::abort();
    }
    Open(engine::BibArea, 0, path, "marc");
    Open(engine::LoansArea, 1, path, "presta");
    Open(engine::UsersArea, 2, path, "usua");
    if (fresh) {
      std::fprintf(stderr, "making the library in %s ...\n", path.c_str());
      using bench_circulation::WriteGenerated;
      WriteGenerated(engine::BibArea, kTitles, [](int64_t n) { return benchgen::Generate(n); });
      WriteGenerated(engine::UsersArea, kReaders,
                     [](int64_t n) { return benchgen::GenerateReader(n); });
      WriteGenerated(engine::LoansArea, kLoans,
                     [](int64_t n) { return benchgen::GenerateLoan(n, kReaders); });
      for (engine::WorkArea* area : {&engine::BibArea, &engine::UsersArea, &engine::LoansArea})
        engine::RebuildInvertedFile(*area);
      AddBusyReaderAndLargeTitle();
    }
    circ::SetToday(kDeskDay);
    return path;
  }();
  return library;
}

// A window holding the desk's controls, as the main window does.
struct DeskWindow {
  DeskWindow()
      : form("Form1"),
        desk(form,
             {form.Add(ui::ControlKind::kFrame, "FrameCirculacion"),
              form.Add(ui::ControlKind::kButton, "BotonUsuario"),
              form.Add(ui::ControlKind::kFrame, "FrmUsuario"),
              form.Add(ui::ControlKind::kPicture, "ImgUsuario"),
              form.Add(ui::ControlKind::kFrame, "FrmDocumento"),
              form.Add(ui::ControlKind::kPicture, "ImagenItem"),
              form.Add(ui::ControlKind::kTextBox, "TxtCuantosDias")},
             settings, mode, {}) {
    desk.Enter();
    desk.BotonPrestar.UserClick();
  }
  // Typing fills the boxes (and their term lists) before the Enter that is timed.
  void Type(ui::Control& box, const std::string& text) {
    box.SetText("");
    box.SetText(text);
  }
  void ShowReader(const std::string& text) {
    Type(desk.txtInputUsuario, text);
    if (!desk.DespliegaUsuario()) std::abort();
  }
  void ShowCopy(const std::string& inventory) {
    Type(desk.txtInputInventario, inventory);
    desk.DespliegaInventario();
  }
  ui::HeadlessBackend backend;
  ui::BackendScope scope{backend};
  quillor::shell::Settings settings;
  quillor::shell::DeploymentMode mode = quillor::shell::DeploymentMode::kEscolar;
  ui::Form form;
  circ::LoanDesk desk;
};

void BM_ShowReaderWithTenLoans(benchmark::State& state) {
  Library();
  DeskWindow w;
  for (auto _ : state) {
    state.PauseTiming();
    w.Type(w.desk.txtInputUsuario, kBusyReader);
    state.ResumeTiming();
    if (!w.desk.DespliegaUsuario()) std::abort();
    if (w.desk.ListaDeLibrosPrestados.list_count() != 10) std::abort();
  }
}
BENCHMARK(BM_ShowReaderWithTenLoans)->Unit(benchmark::kMillisecond);

void BM_ShowCopyOfTwentyCopies(benchmark::State& state) {
  Library();
  DeskWindow w;
  w.ShowReader(kBusyReader);
  for (auto _ : state) {
    state.PauseTiming();
    w.Type(w.desk.txtInputInventario, "950010");
    state.ResumeTiming();
    w.desk.DespliegaInventario();
    if (w.desk.state().item_inventory != "950010") std::abort();
  }
}
BENCHMARK(BM_ShowCopyOfTwentyCopies)->Unit(benchmark::kMillisecond);

// The loan click: writing the loan, its line, and the reader's list rebuilt.
void BM_LoanClick(benchmark::State& state) {
  Library();
  DeskWindow w;
  int64_t title = 0, reader = 0;
  for (auto _ : state) {
    state.PauseTiming();
    do {
      w.ShowReader(benchgen::ReaderDni(1 + (++reader * 7919) % kReaders));
    } while (w.desk.state().suspended);
    do {
      ++title;
      w.ShowCopy(std::to_string(1000000 + title * 4).substr(1));
    } while (!w.desk.BotonEfectuarPrestamo.visible() || !w.desk.BotonEfectuarPrestamo.enabled());
    const size_t before = w.desk.state().loans_on_hand.size();
    state.ResumeTiming();
    w.desk.BotonEfectuarPrestamo.UserClick();
    if (w.desk.state().loans_on_hand.size() != before + 1) std::abort();
  }
}
BENCHMARK(BM_LoanClick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
