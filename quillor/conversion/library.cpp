/*
 * Implements the database path test, the CP1252/UTF-8 text helpers and the Library that opens the
 * configured bibliographic database for a command. Library::Open reads the library's settings,
 * starts the engine only when none runs, points BibArea at the configured database and opens it.
 * The destructor stops the engine only when Open started it.
 */
#include "quillor/conversion/library.h"

#include <filesystem>

#include "common/codepage.h"
#include "common/ascii.h"
#include "common/text.h"
#include "engine/messages.h"
#include "engine/work_area.h"
#include "quillor/shell/settings.h"

namespace quillor::conversion {

namespace fs = std::filesystem;

bool IsDatabasePath(const std::string& path) {
  const std::string db = DatabasePath(path);
  // A path with no folder part is searched for in the current directory.
  const fs::path folder = fs::path(db).parent_path().empty() ? fs::path(".")
                                                             : fs::path(db).parent_path();
  const std::string wanted = fs::path(db).filename().string() + ".mst";
  std::error_code ec;
  // A folder that cannot be listed sets `ec`, leaves the loop empty and gives false.
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    // Names are compared without ASCII case, so "Libros" matches "LIBROS.MST".
    if (EqualsIgnoringAsciiCase(e.path().filename().string(), wanted)) return true;
  }
  return false;
}

std::string Utf8Of(const std::string& ansi) { return AnsiToUtf8(ansi); }
std::string AnsiOf(const std::string& utf8) { return Utf8ToAnsi(utf8); }

Library::Library(std::string home) : home_(std::move(home)) {}

Library::~Library() {
  if (!started_engine_) return;
  engine::StopEngine();
}

bool Library::Open(std::string* message) {
  const shell::Settings settings = shell::LibrarySettings(home_);
  institution_ = {settings.InstitutionCode, settings.InstitutionLocation};
  bib_path_ = settings.BibPath;
  if (engine::EngineApp == 0) {
    // started_engine_ marks this object as the engine's owner for the destructor.
    engine::StartEngine(5);
    started_engine_ = true;
  }
  engine::BibArea = engine::WorkAreas[0];
  engine::BibArea.folder = FolderOf(bib_path_);
  engine::BibArea.name = FileNameOf(bib_path_);
  if (engine::BibArea.folder.empty()) engine::BibArea.folder = "./";
  // Engine messages are swallowed during the opening and the sink is reset afterwards, so a
  // failure reaches the caller only through `message`.
  engine::SetMessageSink([](const std::string&) {});  // the command reports itself
  const bool opened = engine::OpenDatabase(engine::BibArea);
  engine::SetMessageSink(nullptr);
  if (!opened) *message = "No existe la base de datos " + bib_path_;
  return opened;
}

}  // namespace quillor::conversion
