// The record tesmonew adds: read from a downloaded ISO 2709 or Rebeca file,
// cleaned of ISBD punctuation, optionally converted to CEPAL, and written as
// a new record of the database the user names.
//
//   WorkingCopy copy;                       // a private temporary file
//   copy.Make(source, IsRebeca(source));    // removed with the object
//   DownloadedRecord r(program_folder);      // the engine with one space
//   if (r.Load(copy.path(), base, rebeca)) show(r.screen_text());
//   r.ToCepal();  r.Load(...) again for MARC;  int32_t mfn = r.Write();
//
// Texts are CP1252 unless said; messages of the access layer go to its sink.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tesmonew {

// The path given on the command line without a surrounding pair of double
// quotes (a lone quote stays: it may belong to the name).
std::string SourcePathFrom(std::string_view argument);

// Whether `path` names a Rebeca file: its extension is ".reb" in any case.
bool IsRebeca(std::string_view path);

// The Rebeca form (an ISO record on one line, subfields marked by character
// 31) made readable as an ISIS-layout file: the first line cut into lines of
// 80 characters (CR LF between them), character 31 as "^".
std::string RebecaToIsis(std::string_view file_text);

// The record text with the ISBD punctuation before subfield marks and field
// ends removed, row by row of the table (see the .cpp), in order.
std::string WithoutIsbdPunctuation(std::string text);

// A private copy of the downloaded file in the system's temporary folder,
// removed when the object goes or Remove() is called.
class WorkingCopy {
 public:
  WorkingCopy() = default;
  ~WorkingCopy() { Remove(); }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  // Copies `source` (converted from the Rebeca form when `rebeca`): false
  // when it cannot be read or the copy written.
  bool Make(const std::string& source, bool rebeca);
  // The copy holds `bytes` (a record fetched from a catalogue).
  bool MakeFrom(const std::string& bytes);
  const std::string& path() const { return path_; }
  void Remove();

 private:
  std::string path_;
};

class DownloadedRecord {
 public:
  // Starts the engine with one space (debug flags 17, every write indexed).
  DownloadedRecord();
  // Stops the engine.
  ~DownloadedRecord();
  DownloadedRecord(const DownloadedRecord&) = delete;
  DownloadedRecord& operator=(const DownloadedRecord&) = delete;

  // Opens the database `base` and reads the first record of the ISO file
  // `iso` into its buffer: a Rebeca record gets field 959 "^eREBECA^f" and
  // today's date, and its text, in ANSI, is stored in the database's code
  // page; the ISBD punctuation goes. False (with the layer's message) when
  // the database or the file does not open or holds no record.
  bool Load(const std::string& iso, const std::string& base, bool rebeca);
  const std::string& loaded_base() const { return loaded_base_; }

  // Applies the field-update commands that `proc_pft` (a CEPAL conversion
  // format) makes of the record, as stored bytes.
  void ToCepal(const std::string& proc_pft);

  // The record in the dump form as stored (CP850), and in the screen's
  // code page.
  std::string stored_text();
  std::string screen_text();

  // The database's records with the title (245 ^a) of the record.
  std::vector<int32_t> SameTitleInBase();

  // Writes the record as a new record of the database, indexed at once: its
  // MFN, or 0 when the write failed.
  int32_t Write();

 private:
  std::string loaded_base_;
};

}  // namespace tesmonew
