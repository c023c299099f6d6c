// Reading the records of a foreign database or ISO file, in CP850.
#include <cstdio>
#include <filesystem>

#include "quillor/conversion/code_pages.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {

namespace {

// Records sampled to guess a code page.
constexpr int kSampledRecords = 300;

// ISIS-layout ISO files end their records with "#" instead of the MARC
// terminator 1D; their text is the foreign database's, as it was stored.
bool IsIsisLayout(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[1 << 16];
  const size_t n = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  return n > 0 && std::string_view(buffer, n).find('\x1D') == std::string_view::npos;
}

void ConvertFields(isis::Record& record, CodePage from) {
  if (from == CodePage::Cp850) return;
  for (isis::Field& f : record.fields) ConvertInPlace(f.value, from, CodePage::Cp850);
}

}  // namespace

ImportSource::ImportSource(int32_t app) : app_(app) {}
ImportSource::~ImportSource() = default;

bool ImportSource::OpenDatabase(const std::string& path) {
  auto space = std::make_unique<RecordSpace>(app_);
  if (!space->Open(path)) return false;
  database_ = std::move(space);
  count_ = database_->LastMfn();
  page_applies_ = true;
  GuessPage();
  return true;
}

bool ImportSource::OpenIso(const std::string& path) {
  isis::IsoOptions options;
  page_applies_ = IsIsisLayout(path);
  if (page_applies_) options.charset = isis::IsoCharset::kAsStored;
  // A first pass counts the records and samples the text as it is stored.
  isis::IsoOptions raw = options;
  raw.charset = isis::IsoCharset::kAsStored;
  auto reader = std::make_unique<isis::IsoReader>();
  if (!reader->Open(path, raw).ok()) return false;
  isis::Record record;
  CodePageDetector detector;
  while (reader->Next(record) != isis::IsoReadResult::kEnded && reader->is_open()) {
    if (count_++ < kSampledRecords)
      for (const isis::Field& f : record.fields) detector.Add(f.value);
  }
  if (page_applies_) page_ = detector.Guess();
  count_ = reader->records_met();
  iso_ = std::move(reader);
  if (!iso_->Open(path, options).ok()) return false;  // again from the first record
  return true;
}

void ImportSource::GuessPage() {
  CodePageDetector detector;
  isis::Record record;
  for (int32_t mfn = 1; mfn <= count_ && mfn <= kSampledRecords; ++mfn) {
    if (!database_->Read(mfn, record)) continue;
    for (const isis::Field& f : record.fields) detector.Add(f.value);
  }
  page_ = detector.Guess();
}

ImportSource::Next ImportSource::Read(SourceRecord& out, std::string* problem) {
  out.leader.clear();
  if (database_) {
    if (next_ > count_) return Next::kEnded;
    out.number = next_++;
    if (!database_->Read(static_cast<int32_t>(out.number), out.record)) {
      *problem = "no se pudo leer";  // an MFN never written
      return Next::kSkipped;
    }
    ConvertFields(out.record, page_);
    return Next::kRecord;
  }
  if (!iso_) return Next::kEnded;
  const isis::IsoReadResult r = iso_->Next(out.record);
  out.number = iso_->records_met();
  switch (r) {
    case isis::IsoReadResult::kRecord:
      out.leader = iso_->leader();
      out.record.status = isis::RecordStatus::Active;
      if (page_applies_) ConvertFields(out.record, page_);
      return Next::kRecord;
    case isis::IsoReadResult::kSkipped:
      *problem = "da\xF1" "ado (" + iso_->message() + ")";
      return Next::kSkipped;
    case isis::IsoReadResult::kError:  // the rest of the file cannot be read
      *problem = "no se pudo leer el resto del archivo (" + iso_->message() + ")";
      iso_.reset();
      return Next::kSkipped;
    case isis::IsoReadResult::kEnded:
      break;
  }
  return Next::kEnded;
}

}  // namespace quillor::conversion
