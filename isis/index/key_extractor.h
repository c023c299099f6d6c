// An FST ready to run over records: its lines parsed, each line's format
// compiled once, and the database's stopword list loaded. The FST file may be
// rewritten while the database is open (the dated loans table is, daily), and
// each index update must follow the file as it is on disk at that moment:
// updates go through a KeyExtractorCache, which rereads the files each time
// and compiles again only when their text changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isis/index/fst.h"
#include "isis/index/fst_fast_path.h"
#include "isis/index/posting.h"
#include "isis/pft/format.h"
#include "isis/record.h"
#include "isis/status.h"

namespace isis::index {

struct KeyExtractorSources;

class KeyExtractor {
 public:
  // `fst` is "@" followed by the path of an FST file, or FST text itself.
  // The stopword list is "<db_path>.stw" (found whatever its case; none when
  // absent); `@name` inclusions in formats are looked up in db_path's folder.
  // kFstError with a message naming the file, line and fault (unreadable
  // file, malformed line, a format that does not compile); `out` is then
  // left as it was.
  static Status Load(const std::string& fst, const std::string& db_path, KeyExtractor* out);
  // The same from texts already read.
  static Status Build(const KeyExtractorSources& sources, const std::string& db_path,
                      KeyExtractor* out);

  // The keys of `record` (none for a deleted record), sorted and unique.
  // A line whose format fails at run time gives no keys; the other lines
  // still do. `env` serves the formats' ref/l look-ups.
  // Plain lines (see fst_fast_path.h) run without the format interpreter.
  std::vector<KeyEntry> Extract(const Record& record, pft::Environment& env) const;
  // The same into `keys` (replaced), reusing its storage.
  void Extract(const Record& record, pft::Environment& env, std::vector<KeyEntry>* keys) const;
  // The same keys into `keys` (replaced) as inline keys, in the order the
  // lines give them, repeats included: for the full inversion, which sorts
  // them on another thread (sorted and unique, they are what Extract gives).
  void ExtractUnsorted(const Record& record, pft::Environment& env,
                       std::vector<InlineKeyEntry>* keys) const;
  // The keys ExtractUnsorted gives, made without the format interpreter and
  // so without an environment, by any number of threads at once: false, with
  // `keys` unspecified, when a line of the FST needs the interpreter for
  // this record.
  bool ExtractUnsortedDirectly(const Record& record, std::vector<InlineKeyEntry>* keys) const;
  // The same keys with every line run by the format interpreter: the
  // reference that the direct runs are checked and measured against.
  std::vector<KeyEntry> ExtractInterpreted(const Record& record, pft::Environment& env) const;

  const std::vector<FstLine>& lines() const { return lines_; }
  // Whether line `i` (of lines()) runs without the interpreter.
  bool direct(size_t i) const { return direct_[i].has_value(); }

 private:
  // Lines run directly where they can (kDirectOnly: or not at all), or by
  // the interpreter.
  enum class Run { kDirect, kDirectOnly, kInterpreted };
  // Appends the keys of every line to `keys` (replaced), unsorted; false
  // when kDirectOnly meets a line it cannot run (`env` may then be null).
  bool ExtractKeys(const Record& record, pft::Environment* env, Run run,
                   std::vector<KeyEntry>* keys) const;
  // Runs each line over `record` and calls split(line, output) with its
  // output; false as for ExtractKeys.
  template <typename Split>
  bool RunLines(const Record& record, pft::Environment* env, Run run, Split split) const;

  std::vector<FstLine> lines_;
  std::vector<pft::Format> formats_;
  std::vector<std::optional<DirectFormat>> direct_;  // one per line
  Stopwords stopwords_;
};

// The extractor of an FST as its files are now. Each Get reads the FST file
// and the stopword list (a few kilobytes) and compares them with the texts
// the kept extractor was made from; only a change compiles again, which
// would otherwise be most of the cost of a record's index update.
class KeyExtractorCache {
 public:
  KeyExtractorCache();
  ~KeyExtractorCache();

  // `fst` and `db_path` as for KeyExtractor::Load, with its errors; `out`
  // stays valid until the next Get.
  Status Get(const std::string& fst, const std::string& db_path, const KeyExtractor** out);

 private:
  std::string db_path_;
  std::unique_ptr<KeyExtractorSources> sources_;
  std::unique_ptr<KeyExtractor> extractor_;
};

class InvertedFile;

// Indexes `record` now, as every write of a record does: takes the FST `fst`
// as it is on disk now (through `extractors`), extracts the record's keys and
// replaces its postings in `file` (a deleted record loses all of them).
// kFstError when the FST does not load, kInvalidArgument for a record
// without a valid MFN, or the inverted file's error (InvertedFile::Update).
Status IndexRecord(InvertedFile& file, KeyExtractorCache& extractors, const std::string& fst,
                   const std::string& db_path, const Record& record, pft::Environment& env);

}  // namespace isis::index
