// The main window without a screen, for the benchmarks over the 100,000-record library that
// bench_catalog makes: the window started on a library by a logged-in librarian, and a
// benchmark's own copy of that library.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "quillor/operators/operators.h"
#include "quillor/shell/main_window.h"
#include "ui/testing/driver.h"

namespace bench_catalog {

// Form1 loaded and shown on `library`, at the start screen, with an operator file of one
// librarian (every right) in `system`, which becomes QUILLOR_SYSTEM_DIR; `d` answers the
// login. nullptr when start-up ends the program.
inline std::unique_ptr<quillor::shell::Form1> StartHeadlessWindow(
    ui::testing::Driver& d, const std::filesystem::path& library,
    const std::filesystem::path& system) {
  std::filesystem::create_directories(system);
  setenv("QUILLOR_SYSTEM_DIR", system.c_str(), 1);
  quillor::operators::OperatorFileOptions file{
      system.string(), std::string(quillor::operators::kDefaultOperatorFileKey), 1000};
  std::vector<quillor::operators::Operator> table{{"Ana", "ana", {}}};
  table[0].rights.fill(true);
  if (!quillor::operators::WriteOperatorFile(file, table)) return nullptr;
  d.backend().SetScreenSize({19200, 12000});
  d.OnModal("FClaves", [&d](ui::Form&) { d.Type("clave", "ana\r"); });
  auto window = std::make_unique<quillor::shell::Form1>(
      quillor::shell::MainWindowOptions{library.string(), system.string(), 1000});
  window->Load();
  if (window->ended()) return nullptr;
  window->Show();
  return window;
}

// Makes `library` a copy of bench_catalog's library unless it is one already (a benchmark
// that writes works on its own copy). False, with a message, when bench_catalog has not made
// its library yet.
inline bool CopyCatalogLibrary(const std::filesystem::path& library) {
  namespace fs = std::filesystem;
  const fs::path shared = fs::temp_directory_path() / "quillor-bench-catalog" / "library-100000";
  if (fs::exists(library / "ready")) return true;
  if (!fs::exists(shared / "ready")) {
    std::cerr << "run bench_catalog first: it makes the library in " << shared << "\n";
    return false;
  }
  fs::remove_all(library);
  fs::create_directories(library.parent_path());
  fs::copy(shared, library, fs::copy_options::recursive);
  return true;
}

// The library a benchmark of the main window runs on: the one named on its command line, used
// as it is, or else its own copy of bench_catalog's library in `base`. Empty when there is none.
inline std::filesystem::path BenchmarkLibrary(int argc, char** argv,
                                              const std::filesystem::path& base) {
  if (argc > 1) return argv[1];
  const std::filesystem::path library = base / "library-100000";
  return CopyCatalogLibrary(library) ? library : std::filesystem::path();
}

}  // namespace bench_catalog
