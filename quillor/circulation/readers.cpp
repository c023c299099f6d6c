#include "quillor/circulation/readers.h"

#include <algorithm>
#include <array>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/circulation/loans.h"

namespace quillor::circulation {

namespace {

using engine::UsersArea;

// The line of the users FST that makes the DNI term ("20 0 v20"): a posting
// of that line is a reader's field 20; other lines (words of the names) may
// make the same term.
constexpr int32_t kDniFstLine = 20;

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
  IsisTrmRead term{};
  key.copy(term.key, sizeof term.key - 1);
  const int32_t count = engine::ReportIndexResult(UsersArea, IsisTrmReadMap(UsersArea.space, 0, &term));
  if (count < 1) return others;
  std::vector<IsisTrmPosting> postings(count);
  IsisTrmPostingMap(UsersArea.space, 0, 1, count, postings.data());
  for (const IsisTrmPosting& p : postings) {
    if (p.tag != kDniFstLine || p.mfn == except_mfn) continue;
    if (others.empty() || others.back() != p.mfn) others.push_back(p.mfn);
  }
  return others;
}

}  // namespace quillor::circulation
