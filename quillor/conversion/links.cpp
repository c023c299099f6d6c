/*
 * Renumbers the 900/901 links of imported records. Map files each new MFN under its source number,
 * in order of arrival. Prepare sets the control number and pulls the links into taken_, and
 * Remember stores them in pending_ under the written MFN. Forget undoes a Map for a record left
 * out, and Moved corrects a pending MFN. Rewrite, called once every record is written, resolves
 * each link and writes it back.
 */
#include "quillor/conversion/links.h"

#include <algorithm>

#include "common/ascii.h"
#include "engine/records.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"

namespace quillor::conversion {

namespace {

constexpr int kAnalyticsTag = 900;
constexpr int kHostTag = 901;

bool IsLinkTag(int tag) { return tag == kAnalyticsTag || tag == kHostTag; }

// The number a text holds, blanks around it allowed; -1 for anything else.
int64_t NumberOf(const std::string& text) {
  int64_t n = 0;
  bool digits = false;
  for (char c : text) {
    if (c == ' ') continue;
    // Blanks are skipped anywhere, so "4 2" gives 42. The cap is checked before the next digit, so
    // n cannot overflow int64_t.
    if (!IsAsciiDigit(c) || n > 100000000) return -1;
    n = n * 10 + (c - '0');
    digits = true;
  }
  return digits ? n : -1;
}

bool IsOurControlNumber(const std::string& value) {
  return value.size() > 3 && value.compare(0, 3, "QRB") == 0 && NumberOf(value.substr(3)) >= 0;
}

}  // namespace

std::string ControlNumber(int32_t mfn) {
  // Adding 1000000 pads to seven digits before the last six are kept: mfn 42 gives "1000042" and
  // "QRB000042"; mfn 1234567 gives "2234567" and "QRB234567".
  const std::string digits = std::to_string(1000000 + int64_t{mfn});
  return "QRB" + digits.substr(digits.size() - 6);
}

int64_t LinkRenumbering::IdOf(const isis::Record& record, int64_t fallback) {
  const std::string* control = record.occurrence(1, 1);
  if (control && IsOurControlNumber(*control)) return NumberOf(control->substr(3));
  return fallback;
}

void LinkRenumbering::Prepare(isis::Record& record, int32_t mfn) {
  const std::string* control = record.occurrence(1, 1);
  // A foreign control number is kept; only an absent one or a "QRB" one is replaced.
  if (control == nullptr || IsOurControlNumber(*control)) {
    record.remove(1);
    record.fields.insert(record.fields.begin(), isis::Field{1, ControlNumber(mfn)});
  }
  // A record left out after its Prepare never reaches Remember, so its links would otherwise leak
  // into the next record.
  taken_.clear();
  std::vector<isis::Field> kept;
  for (isis::Field& f : record.fields) (IsLinkTag(f.tag) ? taken_ : kept).push_back(std::move(f));
  record.fields = std::move(kept);
}

void LinkRenumbering::Remember(int32_t mfn) {
  if (!taken_.empty()) pending_.push_back({mfn, generation_, std::move(taken_)});
  taken_.clear();
}

void LinkRenumbering::Forget(int64_t old_id) {
  auto it = new_mfns_.find(old_id);
  if (it == new_mfns_.end()) return;
  // Undoes the most recent Map of that id, which is the record just left out.
  it->second.pop_back();
  if (it->second.empty()) new_mfns_.erase(it);
}

void LinkRenumbering::Map(int64_t old_id, int32_t new_mfn) {
  std::vector<int32_t>& mfns = new_mfns_[old_id];
  // The first record of a source number is generation 0, a repeated one 1, and so on.
  generation_ = mfns.size();
  mfns.push_back(new_mfn);
}

int32_t LinkRenumbering::Resolve(int64_t old_id, size_t generation) const {
  auto it = new_mfns_.find(old_id);
  if (it == new_mfns_.end()) return 0;
  // A generation beyond the records known falls back to the last: generation 2 with one MFN mapped
  // reads index 0.
  return it->second[std::min(generation, it->second.size() - 1)];
}

void LinkRenumbering::Moved(int32_t expected, int32_t mfn) {
  for (Pending& p : pending_)
    if (p.mfn == expected) p.mfn = mfn;
}

void LinkRenumbering::Rewrite(engine::WorkArea& bib, void (*write)(engine::WorkArea&)) {
  for (const Pending& p : pending_) {
    std::string commands;
    for (const isis::Field& link : p.links) {
      const int32_t mfn = Resolve(NumberOf(link.value), p.generation);
      if (mfn > 0) commands += "a" + std::to_string(link.tag) + "|" + std::to_string(mfn) + "|";
    }
    // Links resolving to 0 were not added; a record with none left is not read or written again.
    if (commands.empty()) continue;
    engine::ReadRecord(bib, p.mfn);
    if (engine::LastRc < 0 || IsisRecFieldUpdate(bib.space, 0, commands.c_str()) != ISIS_OK)
      continue;
    write(bib);
  }
  pending_.clear();
}

}  // namespace quillor::conversion
