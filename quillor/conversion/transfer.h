// Moving records between the bibliographic database and a foreign database or
// ISO 2709 file, as they are (MARC) or through a conversion format. The
// window (exportaciones.h) and the command line (conversion_commands.h) ask
// their questions and then run these.
//
// Imports write into the bibliographic work area (so that the inverted file
// follows as every write of the program does); everything else happens in
// spaces of the conversion's own, so BibArea's display format is untouched.
//
// What a record may meet, and what then happens to it:
//  - a conversion the engine rejects (the format fails, its commands or dump
//    are malformed) or one that gives no field: not written; "left out";
//  - a record the engine refuses to write, a malformed ISO record: left out;
//  - a record deleted in a source database: written, and marked deleted.
// Links between records (900 host -> analytics, 901 analytic -> host) are
// renumbered to the new MFNs; links to records that were not imported go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/codepage.h"
#include "engine/marc21/marc21.h"
#include "engine/work_area.h"
#include "isis/iso/iso2709.h"
#include "isis/record.h"
#include "isis/masterfile/master_file.h"
#include "quillor/conversion/formats.h"
#include "quillor/conversion/links.h"
#include "quillor/conversion/record_space.h"

namespace quillor::conversion {

// The institution values of the installation, as the program holds them (CP1252).
struct Institution {
  std::string code;      // subfield a of field 40
  std::string location;  // field 852 after "##", already in subfield form
};

struct TransferReport {
  int64_t written = 0;
  int32_t first_mfn = 0;  // MFNs written into a database (0: none)
  int32_t last_mfn = 0;
  // One line per record left out: "registro 12: la conversión no dio ningún campo".
  std::vector<std::string> left_out;
};

// Called after each record written: the last MFN of the database written to,
// or the number of records written to a file.
using Progress = std::function<void(int64_t)>;

// One record of an import source, in CP850.
struct SourceRecord {
  isis::Record record;
  std::string leader;  // ISO 2709 records: their leader
  int64_t number = 0;  // MFN in the source database, or place in the file (from 1)
};

// A foreign database or ISO file being imported.
class ImportSource {
 public:
  explicit ImportSource(int32_t app);
  ~ImportSource();

  // False when the database does not open or the file does not exist.
  bool OpenDatabase(const std::string& path);
  bool OpenIso(const std::string& path);

  bool is_database() const { return database_ != nullptr; }
  // Records in the source (the database's last MFN, the file's records).
  int64_t count() const { return count_; }
  // The code page the text is read in: guessed from the bytes for a
  // database and for an ISO file in the ISIS layout; CP850 otherwise (a MARC
  // record's leader tells its character set, and the reader converts).
  CodePage page() const { return page_; }
  void set_page(CodePage page) { page_ = page; }
  // True when page() applies (it may be chosen).
  bool page_applies() const { return page_applies_; }

  enum class Next { kRecord, kSkipped, kEnded };
  // The next record; kSkipped with `problem` for one that cannot be read.
  Next Read(SourceRecord& out, std::string* problem);

 private:
  void GuessPage();

  int32_t app_;
  std::unique_ptr<RecordSpace> database_;
  std::unique_ptr<isis::IsoReader> iso_;
  int64_t count_ = 0;
  int64_t next_ = 1;
  CodePage page_ = CodePage::Cp850;
  bool page_applies_ = false;
};

class Importer {
 public:
  Importer(std::string program_folder, DataFormat format, Institution institution);

  // Reads and compiles the conversion format once (CEPAL, BIBES) or the
  // language and country names (MARC): false with `message` when it cannot.
  bool Prepare(int32_t app, std::string* message);

  // Every record of `source` into the bibliographic work area `bib`.
  TransferReport Run(ImportSource& source, engine::WorkArea& bib, const Progress& progress);

 private:
  // A converted record on its way to the database.
  struct Converted {
    int64_t number;  // in the source
    int64_t old_id;  // what links in the source call it
    isis::Record record;
  };

  std::optional<isis::Record> Convert(SourceRecord& in, std::string* problem);
  void AddInstitution(isis::Record& record) const;
  void WriteOne(engine::WorkArea& bib, Converted& c, TransferReport& report);
  void WriteBatch(isis::MasterFile& master, std::vector<Converted>& batch, TransferReport& report);
  void MovedTo(isis::MasterFile& master, Converted& c, isis::Record& record, int64_t expected,
               TransferReport& report);
  void Written(int32_t mfn, TransferReport& report);
  void LeftOut(const Converted& c, const char* problem, TransferReport& report);

  std::string program_folder_;
  DataFormat format_;
  Institution institution_;
  std::unique_ptr<RecordSpace> converter_;
  marc21::NameTables names_;
  LinkRenumbering links_;
};

class Exporter {
 public:
  // `location`: the institution's location, which replaces every 852 of
  // the records exported; nullopt keeps each record's own.
  Exporter(std::string program_folder, DataFormat format, std::optional<std::string> location);

  // Opens the bibliographic database `bib_path` in a space of its own and
  // compiles the export format: false with `message` when it cannot.
  bool Prepare(int32_t app, const std::string& bib_path, std::string* message);
  int32_t LastMfn();

  // Into an existing database: false when it does not open.
  bool OpenTargetDatabase(const std::string& path);
  TransferReport ToDatabase(const std::vector<int32_t>& mfns, const Progress& progress);
  // Into a new ISO file (replacing one there when the export completes). A
  // MARC export writes MARC 21 in UTF-8; records deleted are not written.
  TransferReport ToIso(const std::string& file, const std::vector<int32_t>& mfns,
                       const Progress& progress, std::string* error);

 private:
  // Record `mfn` in the export format; nullopt with `problem` when none.
  std::optional<isis::Record> Exported(int32_t mfn, std::string* problem);

  std::string program_folder_;
  DataFormat format_;
  std::optional<std::string> location_;
  int32_t app_ = 0;
  std::unique_ptr<RecordSpace> bib_;
  std::unique_ptr<RecordSpace> target_;
};

// MFNs from..to, clamped to 1..last_mfn; none when `to` is below `from`.
std::vector<int32_t> RangeMfns(int64_t from, int64_t to, int32_t last_mfn);

// True when `a` and `b` name the same database (paths without extension,
// ".mst" allowed, any case of the file names).
bool SameDatabase(const std::string& a, const std::string& b);

// `closing` ("Importación completa"), then the MFNs written and the records
// left out, each on a line of its own.
std::string ClosingMessage(const std::string& closing, const TransferReport& report);

}  // namespace quillor::conversion
