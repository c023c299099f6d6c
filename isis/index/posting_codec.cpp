#include "isis/index/posting_codec.h"

namespace isis::index::detail {

std::string EncodeRecordKeys(const std::vector<KeyEntry>& entries) {
  std::string out;
  for (const KeyEntry& e : entries) {
    out.push_back(static_cast<char>(e.key.size()));
    out += e.key;
    char buf[6];
    Put16(buf, e.posting.tag);
    Put16(buf + 2, e.posting.occ);
    Put16(buf + 4, e.posting.cnt);
    out.append(buf, 6);
  }
  return out;
}

bool DecodeRecordKeys(std::string_view bytes, uint32_t mfn, std::vector<KeyEntry>* out) {
  out->clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t len = static_cast<unsigned char>(bytes[pos]);
    if (len == 0 || pos + 1 + len + 6 > bytes.size()) return false;
    KeyEntry e;
    e.key.assign(bytes.data() + pos + 1, len);
    const char* p = bytes.data() + pos + 1 + len;
    e.posting = {mfn, Get16(p), Get16(p + 2), Get16(p + 4)};
    out->push_back(std::move(e));
    pos += 1 + len + 6;
  }
  return true;
}

}  // namespace isis::index::detail
