/*
 * Turns a record into index keys and hands them to the inverted file. The FST comes either as text
 * or, after a leading '@', from a file. The database's ".stw" file, when present, gives the
 * stopwords. Build compiles each FST line's format and keeps a direct form beside it when one is
 * recognised. RunLines runs the lines over a record and passes each output to SplitKeys.
 * KeyExtractorCache re-reads the sources on every Get and rebuilds only when they or the database
 * path changed. IndexRecord gets an extractor from the cache and replaces the record's keys
 * through InvertedFile::Update.
 */
#include "isis/index/key_extractor.h"

#include <filesystem>

#include "common/find_file.h"
#include "isis/index/inverted_file.h"

namespace isis::index {
namespace {

// Finds the file whatever the case of its name and appends its bytes to `text`, which it does not
// clear. It returns false only when the file is not found or cannot be opened.
bool ReadWholeFile(const std::string& path, std::string* text) {
  auto found = FindFileAnyCase(path);
  if (!found) return false;
  FILE* f = std::fopen(found->c_str(), "rb");
  if (!f) return false;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  std::fclose(f);
  return true;
}

}  // namespace

// The texts an extractor is made from, as the files read now: the FST
// (`name` is its file, or "FST" for FST text) and the stopword list ("" when
// the database has none).
struct KeyExtractorSources {
  // Used as the prefix of error messages, so inline FST text is reported as "FST".
  std::string name = "FST";
  std::string fst_text;
  std::string stopword_text;

  // Compares all three fields; the cache uses this to notice an FST or stopword file that changed
  // since the last build.
  bool operator==(const KeyExtractorSources&) const = default;
};

// "@cds.fst" names a file, read whole, and errors then cite "cds.fst"; any other text is the FST
// itself. A missing stopword file is not an error. Building into a local keeps `*out` untouched
// when the FST file cannot be read.
static Status ReadSources(const std::string& fst, const std::string& db_path, KeyExtractorSources* out) {
  KeyExtractorSources sources;
  sources.fst_text = fst;
  if (!fst.empty() && fst[0] == '@') {
    sources.name = fst.substr(1);
    sources.fst_text.clear();
    if (!ReadWholeFile(sources.name, &sources.fst_text)) {
      return Status(StatusCode::kFstError, "cannot read FST file " + sources.name);
    }
  }
  ReadWholeFile(db_path + ".stw", &sources.stopword_text);  // none: no stopwords
  *out = std::move(sources);
  return Status::Ok();
}

// Builds into a local object, so `*out` is left as it was on any error. Each format is compiled
// with the database's folder as base. formats_ and direct_ grow together, one entry per FST line,
// so index i matches lines_[i].
Status KeyExtractor::Build(const KeyExtractorSources& sources, const std::string& db_path,
                           KeyExtractor* out) {
  const std::string& name = sources.name;
  KeyExtractor loaded;
  if (Status st = ParseFst(sources.fst_text, &loaded.lines_); !st.ok()) {
    return Status(st.code(), name + ": " + st.message(), st.position());
  }
  pft::CompileOptions options;
  options.base_folder = std::filesystem::path(db_path).parent_path().string();
  for (const FstLine& line : loaded.lines_) {
    pft::Format format;
    pft::Status st = pft::Format::Compile(line.format, &format, options);
    if (!st.ok()) {
      return Status(StatusCode::kFstError, name + ": format of line " + std::to_string(line.id) +
                                               " " + std::to_string(line.technique) + ": " +
                                               st.message());
    }
    loaded.formats_.push_back(std::move(format));
    loaded.direct_.push_back(DirectFormat::Recognise(line.format, options));
  }
  loaded.stopwords_ = Stopwords::Parse(sources.stopword_text);
  *out = std::move(loaded);
  return Status::Ok();
}

Status KeyExtractor::Load(const std::string& fst, const std::string& db_path, KeyExtractor* out) {
  KeyExtractorSources sources;
  if (Status st = ReadSources(fst, db_path, &sources); !st.ok()) return st;
  return Build(sources, db_path, out);
}

KeyExtractorCache::KeyExtractorCache() = default;
KeyExtractorCache::~KeyExtractorCache() = default;

// Reads the sources on every call so that edited files take effect. When a build fails, the
// previous extractor and its sources stay as they were. The pointer given out stays valid until a
// later call rebuilds.
Status KeyExtractorCache::Get(const std::string& fst, const std::string& db_path,
                              const KeyExtractor** out) {
  auto sources = std::make_unique<KeyExtractorSources>();
  if (Status st = ReadSources(fst, db_path, sources.get()); !st.ok()) return st;
  if (!extractor_ || db_path != db_path_ || !(*sources == *sources_)) {
    auto built = std::make_unique<KeyExtractor>();
    if (Status st = KeyExtractor::Build(*sources, db_path, built.get()); !st.ok()) return st;
    extractor_ = std::move(built);
    sources_ = std::move(sources);
    db_path_ = db_path;
  }
  *out = extractor_.get();
  return Status::Ok();
}

// A deleted record yields no keys and counts as done. A line whose direct form is missing or
// declines falls back to its compiled format unless the run is kDirectOnly, which gives up with
// false so the caller can take another route. A format that fails to run only skips its line. The
// view passed to `split` points into a buffer reused by the next line.
template <typename Split>
bool KeyExtractor::RunLines(const Record& record, pft::Environment* env, Run run,
                            Split split) const {
  if (record.deleted()) return true;
  pft::RunOptions options;
  options.newline = "\n";
  static thread_local std::string output;  // reused: one run per line of every record
  const DirectFormat::RecordSize size(record);
  for (size_t i = 0; i < lines_.size(); ++i) {
    bool ran = run != Run::kInterpreted && direct_[i] && direct_[i]->Run(record, size, output);
    if (!ran && run == Run::kDirectOnly) return false;
    if (!ran && !formats_[i].Run(record, *env, output, pft::kNoLimit, options).ok()) continue;
    split(lines_[i], std::string_view(output));
  }
  return true;
}

std::vector<KeyEntry> KeyExtractor::Extract(const Record& record, pft::Environment& env) const {
  std::vector<KeyEntry> keys;
  Extract(record, env, &keys);
  return keys;
}

void KeyExtractor::Extract(const Record& record, pft::Environment& env,
                           std::vector<KeyEntry>* keys) const {
  // Keys come from the direct forms where they exist, with the interpreted formats as fallback,
  // before Canonicalize.
  ExtractKeys(record, &env, Run::kDirect, keys);
  Canonicalize(keys);
}

void KeyExtractor::ExtractUnsorted(const Record& record, pft::Environment& env,
                                   std::vector<InlineKeyEntry>* keys) const {
  keys->clear();
  RunLines(record, &env, Run::kDirect, [&](const FstLine& line, std::string_view output) {
    SplitKeys(line, output, stopwords_, keys);
  });
}

bool KeyExtractor::ExtractUnsortedDirectly(const Record& record,
                                           std::vector<InlineKeyEntry>* keys) const {
  keys->clear();
  // A null environment is never used here: under kDirectOnly RunLines returns before any compiled
  // format runs.
  return RunLines(record, nullptr, Run::kDirectOnly,
                  [&](const FstLine& line, std::string_view output) {
                    SplitKeys(line, output, stopwords_, keys);
                  });
}

std::vector<KeyEntry> KeyExtractor::ExtractInterpreted(const Record& record,
                                                       pft::Environment& env) const {
  std::vector<KeyEntry> keys;
  // Forces every line through its compiled format, ignoring the direct forms.
  ExtractKeys(record, &env, Run::kInterpreted, &keys);
  Canonicalize(&keys);
  return keys;
}

bool KeyExtractor::ExtractKeys(const Record& record, pft::Environment* env, Run run,
                               std::vector<KeyEntry>* out) const {
  std::vector<KeyEntry>& keys = *out;
  // The strings of the keys replaced make the new keys: extracting record
  // after record into the same lists then allocates next to nothing.
  static thread_local std::vector<std::string> spare;
  // Only strings with heap storage are worth keeping; short ones would give nothing to reuse.
  for (KeyEntry& e : keys) {
    if (e.key.capacity() > std::string().capacity()) spare.push_back(std::move(e.key));
  }
  keys.clear();
  // Most lines give a key or two: room for those up front saves regrowing.
  keys.reserve(lines_.size() * 2);
  const auto mfn = static_cast<uint32_t>(record.mfn);
  return RunLines(record, env, run, [&](const FstLine& line, std::string_view output) {
    SplitKeys(line, output, stopwords_, mfn, &keys, &spare);
  });
}

// Rejects MFNs outside 1 to 0xFFFFFFFF before the cast to uint32_t, which would otherwise wrap. A
// failing extractor load changes nothing in the index.
Status IndexRecord(InvertedFile& file, KeyExtractorCache& extractors, const std::string& fst,
                   const std::string& db_path, const Record& record, pft::Environment& env) {
  if (record.mfn < 1 || record.mfn > 0xFFFFFFFFll) {
    return Status(StatusCode::kInvalidArgument, "record without a valid MFN");
  }
  const KeyExtractor* extractor = nullptr;
  if (Status st = extractors.Get(fst, db_path, &extractor); !st.ok()) return st;
  return file.Update(static_cast<uint32_t>(record.mfn), extractor->Extract(record, env));
}

}  // namespace isis::index
