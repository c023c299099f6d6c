#include "isis/index/key_extractor.h"

#include <filesystem>

#include "common/find_file.h"
#include "isis/index/inverted_file.h"

namespace isis::index {
namespace {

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

Status KeyExtractor::Load(const std::string& fst, const std::string& db_path, KeyExtractor* out) {
  std::string text = fst;
  std::string name = "FST";
  if (!fst.empty() && fst[0] == '@') {
    name = fst.substr(1);
    text.clear();
    if (!ReadWholeFile(name, &text)) {
      return Status(StatusCode::kFstError, "cannot read FST file " + name);
    }
  }
  KeyExtractor loaded;
  if (Status st = ParseFst(text, &loaded.lines_); !st.ok()) {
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
  if (auto stw = FindFileAnyCase(db_path + ".stw")) loaded.stopwords_ = Stopwords::Load(*stw);
  *out = std::move(loaded);
  return Status::Ok();
}

std::vector<KeyEntry> KeyExtractor::Extract(const Record& record, pft::Environment& env) const {
  std::vector<KeyEntry> keys;
  Extract(record, env, &keys);
  return keys;
}

void KeyExtractor::Extract(const Record& record, pft::Environment& env,
                           std::vector<KeyEntry>* keys) const {
  ExtractKeys(record, &env, Run::kDirect, keys);
  Canonicalize(keys);
}

void KeyExtractor::ExtractUnsorted(const Record& record, pft::Environment& env,
                                   std::vector<KeyEntry>* keys) const {
  ExtractKeys(record, &env, Run::kDirect, keys);
}

bool KeyExtractor::ExtractUnsortedDirectly(const Record& record,
                                           std::vector<KeyEntry>* keys) const {
  return ExtractKeys(record, nullptr, Run::kDirectOnly, keys);
}

std::vector<KeyEntry> KeyExtractor::ExtractInterpreted(const Record& record,
                                                       pft::Environment& env) const {
  std::vector<KeyEntry> keys;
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
  for (KeyEntry& e : keys) {
    if (e.key.capacity() > std::string().capacity()) spare.push_back(std::move(e.key));
  }
  keys.clear();
  if (record.deleted()) return true;
  // Most lines give a key or two: room for those up front saves regrowing.
  keys.reserve(lines_.size() * 2);
  pft::RunOptions options;
  options.newline = "\n";
  static thread_local std::string output;  // reused: one run per line of every record
  uint32_t mfn = static_cast<uint32_t>(record.mfn);
  const DirectFormat::RecordSize size(record);
  for (size_t i = 0; i < lines_.size(); ++i) {
    bool ran = run != Run::kInterpreted && direct_[i] && direct_[i]->Run(record, size, output);
    if (!ran && run == Run::kDirectOnly) return false;
    if (!ran && !formats_[i].Run(record, *env, output, pft::kNoLimit, options).ok()) continue;
    SplitKeys(lines_[i], output, stopwords_, mfn, &keys, &spare);
  }
  return true;
}

Status IndexRecord(InvertedFile& file, const std::string& fst, const std::string& db_path,
                   const Record& record, pft::Environment& env) {
  if (record.mfn < 1 || record.mfn > 0xFFFFFFFFll) {
    return Status(StatusCode::kInvalidArgument, "record without a valid MFN");
  }
  KeyExtractor extractor;
  if (Status st = KeyExtractor::Load(fst, db_path, &extractor); !st.ok()) return st;
  return file.Update(static_cast<uint32_t>(record.mfn), extractor.Extract(record, env));
}

}  // namespace isis::index
