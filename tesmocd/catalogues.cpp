/*
 * Keeps the origin and destination database paths in a two-line config file in the program folder,
 * and lets the caller search the origin, show a hit and copy it into the destination. The
 * Catalogues constructor starts the engine, and OpenOrigin and OpenDestination bind work area 0 to
 * the origin and area 1 to the destination. Search fills the hit list, and ShowHit picks the shown
 * record by its position. ShownTitleInDestination and CopyShown work on that record alone, and
 * give an empty result or 0 before any hit is shown.
 */
#include "tesmocd/catalogues.h"

#include <fstream>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/find_file.h"
#include "common/text.h"
#include "engine/dictionary.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/terms.h"

namespace tesmocd {
namespace {

std::string ConfigPath(const std::string& program_folder) {
  return program_folder + "/" + kConfigFile;
}

// std::getline leaves the "\r" that WriteConfig puts before each "\n", so every trailing CR and LF
// is stripped here.
std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

// The folder of `path` with its final separator ("" when it has none).
std::string FolderWithSeparator(std::string_view path) { return FolderOf(path); }

// The work area of `path` (folder and name) on table entry `entry`.
engine::WorkArea& BindArea(int entry, const std::string& path) {
  engine::WorkArea& area = engine::WorkAreas[static_cast<size_t>(entry)];
  area.folder = FolderWithSeparator(path);
  area.name = FileNameOf(path);
  return area;
}

}  // namespace

std::optional<Paths> ReadConfig(const std::string& program_folder) {
  std::ifstream in(ConfigPath(program_folder), std::ios::binary);
  if (!in) return std::nullopt;
  Paths paths;
  std::string line;
  // A missing file gives nullopt, while a file with one line leaves the destination at its
  // default.
  if (std::getline(in, line)) paths.origin = WithoutLineEnd(line);
  if (std::getline(in, line)) paths.destination = WithoutLineEnd(line);
  return paths;
}

bool WriteConfig(const std::string& program_folder, const Paths& paths) {
  // The result of WriteFileAtomically is negated, so a zero from it counts as success here.
  return !WriteFileAtomically(ConfigPath(program_folder),
                              paths.origin + "\r\n" + paths.destination + "\r\n");
}

std::string FoldedUpperCase(std::string_view text) { return FoldCapitals(UpperCaseAnsi(text)); }

// Returns the text after the last space or backslash, or the whole text when there is neither;
// "ANA PEREZ" gives "PEREZ".
std::string LastWord(std::string_view text) {
  const size_t separator = text.find_last_of(" \\");
  return std::string(separator == std::string_view::npos ? text : text.substr(separator + 1));
}

Catalogues::Catalogues() {
  engine::Options() = engine::CompanionOptions();
  engine::Options().format_messages = false;
  engine::StartEngine(1);
}

Catalogues::~Catalogues() { engine::StopEngine(); }

engine::WorkArea& Catalogues::origin() { return engine::WorkAreas[0]; }
engine::WorkArea& Catalogues::destination() { return engine::WorkAreas[1]; }

bool Catalogues::OpenOrigin() {
  opened_origin_ = paths.origin;
  hits_.clear();
  shown_mfn_ = 0;
  engine::WorkArea& area = BindArea(0, paths.origin);
  // Opened as the QRB mode opens a database: records another program left
  // pending are not indexed here, so that opening writes nothing to it.
  engine::Options().index_on_write = false;
  const bool opened = engine::OpenDatabase(area);
  // index_on_write is restored whether the open succeeded or failed.
  engine::Options().index_on_write = true;
  return opened;
}

bool Catalogues::OpenDestination() {
  const std::string& path = opened_destination_ = paths.destination;
  // The destination's own message names no path.
  engine::WorkArea& area = BindArea(1, path);
  // The ".mst" ending is checked in any case: "base" looks for "base.mst", while "BASE.MST" is
  // left as it is.
  std::string master = path;
  if (master.size() < 4 || !EqualsIgnoringAsciiCase(master.substr(master.size() - 4), ".mst")) {
    master += ".mst";
  }
  if (path.empty() || !FindFileAnyCase(master)) {
    engine::ShowMessage("No existe la base de datos");
    return false;
  }
  return engine::OpenDatabase(area);
}

std::vector<std::string> Catalogues::Suggestions(const std::string& box_text) {
  // Reopening after a path change also clears the hits and the shown record.
  if (OriginChanged()) OpenOrigin();
  return engine::DictionaryFrom(origin(), "P:", LastWord(FoldedUpperCase(box_text)),
                                engine::KeyForm::kAsGiven);
}

int Catalogues::Search(const std::string& box_text) {
  hits_.clear();
  shown_mfn_ = 0;
  std::string expression = engine::WordSearchExpression(FoldedUpperCase(box_text));
  engine::SearchMfns(origin(), expression);
  hits_ = engine::HitMfns;
  return hit_count();
}

std::string Catalogues::ShowHit(int position) {
  // Positions are 1-based; 0 or a position past hit_count returns "" and leaves the shown record
  // as it was.
  if (position < 1 || position > hit_count()) return {};
  shown_mfn_ = hits_[static_cast<size_t>(position) - 1];
  engine::ReadRecord(origin(), shown_mfn_);
  engine::LoadDisplayFormat(origin(), FolderWithSeparator(paths.origin) + "qrb.pft");
  return engine::FormatRecord(origin());
}

std::vector<int32_t> Catalogues::ShownTitleInDestination() {
  if (shown_mfn_ < 1) return {};
  engine::ReadRecord(origin(), shown_mfn_);
  // Matches destination titles against subfield a of field 245 of the shown record.
  return engine::RecordsWithTitle(destination(), engine::GetSubfield(origin(), 245, 1, 'a'));
}

int32_t Catalogues::CopyShown() {
  if (shown_mfn_ < 1) return 0;
  // Read again: the buffer holds the record shown whatever ran since.
  engine::ReadRecord(origin(), shown_mfn_);
  if (engine::LastRc != 0) return 0;
  // kDroppedFields are removed from the origin buffer before the dump, so they never reach the
  // copy. Any nonzero LastRc along the way returns 0; on success the new record's MFN is returned.
  IsisRecFieldUpdate(origin().space, 0, kDroppedFields);
  const std::string dump = engine::DumpRecordWholeRaw(origin());
  engine::NewRecord(destination());
  if (engine::LastRc != 0) return 0;
  if (IsisRecUpdate(destination().space, 0, dump.c_str()) != 0) return 0;
  engine::WriteRecord(destination());
  return engine::LastRc == 0 ? engine::CurrentMfn : 0;
}

}  // namespace tesmocd
