// Global changes on a generated catalogue (100,000 records unless QUILLOR_BENCH_RECORDS says
// otherwise), in a library made by the installer and indexed with its own FST, driven
// headless from "cambiar" to the end message:
//   - a change that touches 100 records (a note planted in every 1000th record): the walk
//     finds them among all the records, then "aceptar todos" writes them;
//   - "aceptar todos" adding a 650 to every record (each written, reindexed and logged);
//   - for comparison, mx copying every record into a new database and inverting it whole.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/generator/generator.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/api/dump_form.h"
#include "quillor/globalchanges/frame5.h"
#include "quillor/globalchanges/walk_window.h"
#include "quillor/install/installer.h"
#include "ui/backend.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;
using quillor::globalchanges::Frame5;

constexpr int kPlantedEvery = 1000;
const char* const kPlantedNote = "##^aDonaci\xA2n de la cooperadora Zqx";  // CP850 ó

int64_t RecordCount() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n != nullptr && std::atoll(n) > 0 ? std::atoll(n) : 100'000;
}

// The part of the main window that Frame5 works in.
class Host : public ui::Form {
 public:
  Host() : Form("Form1") { Limit.SetContainer(&Frame).SetEnabled(true); }
  ui::Control& Frame = Add(ui::ControlKind::kFrame, "FrameGlobales");
  ui::Control& Limit = Add(ui::ControlKind::kCheckBox, "CheckLimitarGlobales");
};

struct Library {
  fs::path home;
  int64_t records = RecordCount();
  double bytes_per_record = 0;

  Library() {
    std::string pattern = (fs::temp_directory_path() / "bench-globalchanges-XXXXXX").string();
    home = fs::path(mkdtemp(pattern.data())) / "biblioteca";
    quillor::install::InitOptions options;
    options.target = home;
    if (!quillor::install::InitLibrary(options).ok) std::abort();
    engine::SetMessageSink([](const std::string&) {});
    engine::StartEngine(5);
    engine::BibArea = engine::WorkAreas[0];
    engine::BibArea.folder = (home / "marc").string() + "/";
    engine::BibArea.name = "marc";
    engine::OpenDatabase(engine::BibArea);
    Fill();
    engine::RebuildInvertedFile(engine::BibArea);
  }

  // Generated records, every 1000th with the planted note, written without index updates.
  void Fill() {
    const int32_t space = engine::BibArea.space;
    IsisSpaIfOnWrite(space, 0);
    isis::Record record;
    size_t bytes = 0;
    for (int64_t n = 1; n <= records; ++n) {
      benchgen::Generate(n, record);
      if (n % kPlantedEvery == 0) record.add(500, kPlantedNote);
      for (const isis::Field& f : record.fields) bytes += f.value.size();
      IsisRecDummy(space, 0);
      IsisRecUpdate(space, 0, isis::DumpFields(record.fields).c_str());
      IsisRecWrite(space, 0);
    }
    bytes_per_record = static_cast<double>(bytes) / static_cast<double>(records);
  }
};

Library& Lib() {
  static Library library;
  return library;
}

// "cambiar" with the set-up typed into the frame, then "aceptar todos" (answering Yes) until
// the end message. The records written.
int RunChange(const std::string& tag, int operation, const std::string& old_text,
              const std::string& new_text) {
  ui::HeadlessBackend backend;
  ui::BackendScope scope(backend);
  Host host;
  Frame5 frame(host, host.Frame, host.Limit, {[] { return Lib().home.string(); }, {}});
  host.Show();
  frame.OptionGlobales[operation]->UserClick();
  frame.CampoGlobal.SetText(tag);
  frame.TxtViejoTexto.SetText(old_text);
  frame.TxtNuevoTexto.SetText(new_text);
  backend.OnModal("FormCambiosGlobales", [&](ui::Form&) {
    backend.QueueAnswer(ui::MsgAnswer::kYes);
    frame.walk_window().Command2.UserClick();
  });
  frame.BotonCambioGlobal.UserClick();
  return frame.walk_window().changed_count();
}

void BM_ChangeTouching100Records(benchmark::State& state) {
  Lib();
  for (auto _ : state) {
    // Replace text in the planted notes; the second run puts them back.
    static bool planted = true;
    const int changed =
        planted ? RunChange("500", 3, "Zqx", "Zqy") : RunChange("500", 3, "Zqy", "Zqx");
    planted = !planted;
    state.counters["records_changed"] = changed;
  }
}
BENCHMARK(BM_ChangeTouching100Records)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_AcceptAllAddingA650ToEveryRecord(benchmark::State& state) {
  Lib();
  for (auto _ : state) {
    state.counters["records_changed"] = RunChange("650", 0, "", "Historia regional");
  }
}
BENCHMARK(BM_AcceptAllAddingA650ToEveryRecord)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// mx rewriting every record into a new database, then inverting it with the library's FST.
void BM_MxCopyAndFullInversion(benchmark::State& state) {
#ifdef MX_BINARY
  const fs::path marc = Lib().home / "marc";
  const std::string command = "cd '" + marc.string() +
                              "' && " MX_BINARY
                              " marc -all now create=copia > /dev/null && " MX_BINARY
                              " copia fst=@marc.fst fullinv=copia > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("mx failed");
  }
#else
  state.SkipWithError("mx is not built");
#endif
}
BENCHMARK(BM_MxCopyAndFullInversion)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const Library& lib = Lib();
  std::printf(
      "setup: %lld generated catalogue records, %.0f bytes of field text each, in a library\n"
      "       made by the installer, indexed with its FST; one record in %d holds the note\n"
      "       that the 100-record change replaces\n",
      static_cast<long long>(lib.records), lib.bytes_per_record, kPlantedEvery);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::StopEngine();
  fs::remove_all(lib.home.parent_path());
  return 0;
}
