// What the conversion needs of a library when it runs without the main
// window: its settings, the engine and the bibliographic work area. Also the
// messages and path rules that the window and the command line share.
#pragma once

#include <string>

#include "quillor/conversion/transfer.h"

namespace quillor::conversion {

// Texts (CP1252) of both the window and the command line.
inline constexpr const char* kImportDone = "Importaci\xF3n completa";
inline constexpr const char* kExportDone = "Exportaci\xF3n completada";
inline constexpr const char* kIsoNotFound = "No se encontr\xF3 el archivo iso";
inline constexpr const char* kSameDatabaseImport =
    "No se puede importar desde la base bibliogr\xE1" "fica en uso";
inline constexpr const char* kSameDatabaseExport =
    "No se puede exportar a la base bibliogr\xE1" "fica en uso";

// True when `path` names a database: its ".mst" exists (any case), or it is
// one.
bool IsDatabasePath(const std::string& path);

// CP1252 texts to and from the UTF-8 of a terminal.
std::string Utf8Of(const std::string& ansi);
std::string AnsiOf(const std::string& utf8);

// A library opened for a command: the engine started (when no one else did),
// BibArea on the configured bibliographic database.
class Library {
 public:
  explicit Library(std::string home);
  ~Library();  // stops the engine when it started it
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // False with `message` when the bibliographic database does not open.
  bool Open(std::string* message);
  const std::string& bib_path() const { return bib_path_; }
  const Institution& institution() const { return institution_; }

 private:
  std::string home_;
  std::string bib_path_;
  Institution institution_;
  bool started_engine_ = false;
};

}  // namespace quillor::conversion
