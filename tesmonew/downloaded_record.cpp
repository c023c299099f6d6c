/*
 * Turns a downloaded record file into a new database record. Free functions prepare the input:
 * SourcePathFrom unquotes the command-line path, RebecaToIsis reshapes the one-line Rebeca form,
 * and WorkingCopy writes the bytes to a private temporary file. DownloadedRecord keeps the engine
 * running from construction to destruction. Its methods all work on work area 0: Load fills its
 * record buffer, and ToCepal, stored_text, SameTitleInBase and Write act on that buffer.
 */
#include "tesmonew/downloaded_record.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ascii.h"
#include "common/codepage.h"
#include "common/text.h"
#include "engine/dictionary.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"

namespace tesmonew {
namespace {

// ISBD punctuation left before a subfield mark or a field's end, in the
// order it is removed. MARC records put "title /" right before "^c" and
// "a, " before "^b"; the last three rows catch those.
constexpr std::pair<const char*, const char*> kPunctuation[] = {
    {".<", "<"},     {".^", "^"},    {",^", "^"},     {"^c / ", "^c"}, {"^c ; ", "^c"},
    {"^c, ", "^c"},  {"^a; ", "^a"}, {"^a, ", "^a"},  {"^b; ", "^b"},  {"^b, ", "^b"},
    {"^b : ", "^b"}, {"^p. ", "^p"}, {"^v ; ", "^v"}, {" / ^c", "^c"}, {" ;^c", "^c"},
    {" ,^c", "^c"},  {" ,^a", "^a"}, {" ;^b", "^b"},  {" ,^b", "^b"},  {" :^b", "^b"},
    {" .^p", "^p"},  {" ;^v", "^v"}, {" /^c", "^c"},  {" ;^a", "^a"},  {", ^b", "^b"},
};

// The first Rebeca line is cut every 80 characters, so a 200-character line becomes lines of 80,
// 80 and 40 joined by CRLF.
constexpr size_t kRebecaLine = 80;

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  // ok is false when the file cannot be opened, and the text returned is then empty.
  ok = static_cast<bool>(in);
  std::ostringstream text;
  if (ok) text << in.rdbuf();
  return text.str();
}

// The local day, as the catalogue's dates are.
std::string Today() { return CompactDate(LocalDay()); }

engine::WorkArea& Area() { return engine::WorkAreas[0]; }

}  // namespace

std::string SourcePathFrom(std::string_view argument) {
  if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"') {
    argument = argument.substr(1, argument.size() - 2);
  }
  return std::string(argument);
}

bool IsRebeca(std::string_view path) {
  return path.size() >= 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".reb");
}

std::string RebecaToIsis(std::string_view file_text) {
  // Only the first line counts; anything after the first CR or LF is ignored.
  const std::string_view first_line = file_text.substr(0, file_text.find_first_of("\r\n"));
  std::string out;
  for (size_t at = 0; at < first_line.size(); at += kRebecaLine) {
    if (at > 0) out += "\r\n";
    out += first_line.substr(at, kRebecaLine);
  }
  ReplaceAll(out, "\x1F", "^");
  return out;
}

std::string WithoutIsbdPunctuation(std::string text) {
  // Each row is applied to the whole text in table order, so one row's output can feed later rows.
  // For example, "^aTitle /^cAuthor.<" becomes "^aTitle /^cAuthor<" through ".<", then
  // "^aTitle^cAuthor<" through " /^c".
  for (const auto& [find, replacement] : kPunctuation) ReplaceAll(text, find, replacement);
  return text;
}

bool WorkingCopy::Make(const std::string& source, bool rebeca) {
  bool read = false;
  const std::string text = ReadFile(source, read);
  return read && MakeFrom(rebeca ? RebecaToIsis(text) : text);
}

bool WorkingCopy::MakeFrom(const std::string& text) {
  // Any earlier copy is deleted first, so one object owns at most one file.
  Remove();
  std::string name = (std::filesystem::temp_directory_path() / "tesmo-XXXXXX.iso").string();
  // mkstemps replaces the XXXXXX, keeps the four-character ".iso" suffix and creates the file
  // exclusively.
  const int fd = mkstemps(name.data(), 4);
  if (fd < 0) return false;
  // path_ is set before writing, so a file whose write failed is still removed later.
  path_ = name;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

void WorkingCopy::Remove() {
  if (path_.empty()) return;
  std::error_code ec;
  // With the error_code overload, a file that is already gone raises no exception.
  std::filesystem::remove(path_, ec);
  path_.clear();
}

DownloadedRecord::DownloadedRecord() {
  engine::Options() = engine::CompanionOptions();
  engine::StartEngine(0);
}

DownloadedRecord::~DownloadedRecord() { engine::StopEngine(); }

bool DownloadedRecord::Load(const std::string& iso, const std::string& base, bool rebeca) {
  loaded_base_.clear();
  if (!engine::OpenDatabase(base)) return false;
  if (!engine::OpenIsoInput(Area(), iso)) return false;
  IsisRecDummy(Area().space, 0);
  // A nonzero result from reading record 1, the first of the file, counts as failure.
  if (engine::ReadIsoRecord(Area(), 1)) return false;
  // Field 959 is added before the dump, so it goes through the same conversion and cleaning as the
  // rest.
  if (rebeca) engine::AddField(Area(), "959", "  ^eREBECA^f" + Today());
  std::string text = engine::DumpRecordWholeRaw(Area());
  if (rebeca) text = AnsiToOem(text);
  text = WithoutIsbdPunctuation(text);
  // loaded_base_ is set only after every step has succeeded, so it stays empty whenever Load
  // returns false.
  if (IsisRecUpdate(Area().space, 0, text.c_str()) != 0) return false;
  loaded_base_ = base;
  return true;
}

void DownloadedRecord::ToCepal(const std::string& proc_pft) {
  engine::LoadDisplayFormat(Area(), proc_pft);
  const std::string commands = engine::FormatRecordRaw(Area());
  // An empty format result leaves the record unchanged.
  if (!commands.empty()) IsisRecFieldUpdate(Area().space, 0, commands.c_str());
}

std::string DownloadedRecord::stored_text() { return engine::DumpRecordWholeRaw(Area()); }
std::string DownloadedRecord::screen_text() { return OemToAnsi(stored_text()); }

std::vector<int32_t> DownloadedRecord::SameTitleInBase() {
  return engine::RecordsWithTitle(Area(), engine::GetSubfield(Area(), 245, 1, 'a'));
}

int32_t DownloadedRecord::Write() {
  engine::WriteRecord(Area());
  // Any nonzero LastRc after the write returns 0 instead of an MFN.
  return engine::LastRc == 0 ? engine::CurrentMfn : 0;
}

}  // namespace tesmonew
