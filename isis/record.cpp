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

}  // namespace isis
