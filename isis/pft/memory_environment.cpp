#include "isis/pft/memory_environment.h"

namespace isis::pft {

void MemoryEnvironment::AddRecord(const std::string& db, Record record) {
  int64_t mfn = record.mfn;
  records_[{db, mfn}] = std::move(record);
}

void MemoryEnvironment::SetPostings(const std::string& db, const std::string& key,
                                    Postings postings) {
  postings_[{db, key}] = postings;
}

void MemoryEnvironment::SetNow(const std::tm& now) {
  fixed_now_ = true;
  now_ = now;
}

bool MemoryEnvironment::ReadRecord(std::string_view db, int64_t mfn, Record& out) {
  auto it = records_.find({std::string(db), mfn});
  if (it == records_.end()) return false;
  out = it->second;
  return true;
}

Environment::Postings MemoryEnvironment::LookupKey(std::string_view db, std::string_view key) {
  auto it = postings_.find({std::string(db), std::string(key)});
  return it == postings_.end() ? Postings{} : it->second;
}

std::tm MemoryEnvironment::Now() const { return fixed_now_ ? now_ : Environment::Now(); }

}  // namespace isis::pft
