#include "quillor/circulation/readers.h"

#include <algorithm>
#include <array>

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/circulation/loans.h"

namespace quillor::circulation {

namespace {

using engine::UsersArea;

// The reader's fields with their tags, in the order a save adds them.
template <typename R>
auto TaggedFields(R& r) {
  return std::to_array<std::pair<int, decltype(&r.surname)>>({
      {10, &r.surname},
      {15, &r.names},
      {20, &r.dni},
      {30, &r.type},
      {40, &r.address},
      {60, &r.telephone},
      {50, &r.file_number},
      {70, &r.grade},
      {75, &r.shift},
      {80, &r.other},
      {150, &r.suspension},
  });
}

}  // namespace

Reader ReadReader() {
  Reader reader;
  for (const auto& [tag, value] : TaggedFields(reader)) *value = engine::GetField(UsersArea, tag, 1);
  return reader;
}

bool PutReader(const Reader& reader) {
  engine::ClearRecord(UsersArea);
  bool all = engine::LastRc == 0;
  for (const auto& [tag, value] : TaggedFields(reader)) {
    all = engine::AddField(UsersArea, std::to_string(tag), *value) == 0 && all;
  }
  return all;
}

std::string SuspensionText(const std::string& date, const std::string& reason) {
  return reason.empty() ? date : date + " (" + reason + ")";
}

bool SuspensionExpired(const std::string& suspension, const std::string& today) {
  return !suspension.empty() && suspension < today;
}

std::vector<int32_t> OtherReadersWithDni(const std::string& dni, int32_t except_mfn) {
  std::vector<int32_t> others;
  const std::string key = IndexForm(dni);
  if (key.empty()) return others;
  const std::string term = engine::FindTerm(UsersArea, key);
  if (term.substr(0, term.find_last_not_of(' ') + 1) != key) return others;  // absent
  std::vector<int32_t> postings = engine::Postings;
  postings.erase(std::unique(postings.begin(), postings.end()), postings.end());
  for (int32_t mfn : postings) {
    if (mfn == except_mfn) continue;
    engine::ReadRecord(UsersArea, mfn);
    if (engine::LastRc != 0 || engine::IsDeleted(UsersArea)) continue;
    if (IndexForm(engine::GetField(UsersArea, 20, 1)) == key) others.push_back(mfn);
  }
  return others;
}

}  // namespace quillor::circulation
