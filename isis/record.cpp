#include "isis/record.h"

#include <algorithm>

namespace isis {

int Record::occurrences(int tag) const {
  return static_cast<int>(
      std::count_if(fields.begin(), fields.end(), [tag](const Field& f) { return f.tag == tag; }));
}

const std::string* Record::occurrence(int tag, int occ) const {
  if (occ < 1) return nullptr;
  for (const Field& f : fields) {
    if (f.tag == tag && --occ == 0) return &f.value;
  }
  return nullptr;
}

std::vector<std::string_view> Record::values(int tag) const {
  std::vector<std::string_view> out;
  for (const Field& f : fields) {
    if (f.tag == tag) out.emplace_back(f.value);
  }
  return out;
}

void Record::remove(int tag) {
  std::erase_if(fields, [tag](const Field& f) { return f.tag == tag; });
}

void RecordView::CopyTo(Record& record) const {
  record.mfn = mfn;
  record.status = status;
  record.fields.resize(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    record.fields[i].tag = fields[i].tag;
    record.fields[i].value.assign(fields[i].value);
  }
}

}  // namespace isis
