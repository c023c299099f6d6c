#include "isis/index/posting_codec.h"

#include <algorithm>

namespace isis::index::detail {
namespace {

// Writes `v` at `out`, 7 bits a byte (3 bytes at most): past what it wrote.
char* PutVarint(uint16_t v, char* out) {
  while (v >= 0x80) {
    *out++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<char>(v);
  return out;
}

bool GetVarint(std::string_view bytes, size_t* pos, uint16_t* v) {
  uint32_t value = 0;
  for (int shift = 0; shift <= 14; shift += 7) {
    if (*pos >= bytes.size()) return false;
    unsigned char b = static_cast<unsigned char>(bytes[(*pos)++]);
    value |= uint32_t{b & 0x7Fu} << shift;
    if (!(b & 0x80)) {
      if (value > 0xFFFF) return false;
      *v = static_cast<uint16_t>(value);
      return true;
    }
  }
  return false;
}

}  // namespace

void AppendRecordKey(std::string_view previous, std::string_view key, const Posting& posting,
                     std::string* out) {
  size_t shared =
      std::mismatch(previous.begin(), previous.end(), key.begin(), key.end()).first -
      previous.begin();
  shared = std::min(shared, key.size());
  const char lengths[2] = {static_cast<char>(shared), static_cast<char>(key.size() - shared)};
  char numbers[9];  // tag, occurrence and count
  char* end = PutVarint(posting.cnt, PutVarint(posting.occ, PutVarint(posting.tag, numbers)));
  out->append(lengths, 2).append(key.substr(shared)).append(numbers, end);
}

std::string EncodeRecordKeys(const std::vector<KeyEntry>& entries) {
  std::string out;
  out.reserve(entries.size() * 16);  // most keys share a prefix with the one before
  std::string_view previous;
  for (const KeyEntry& e : entries) {
    AppendRecordKey(previous, e.key, e.posting, &out);
    previous = e.key;
  }
  return out;
}

bool DecodeRecordKeys(std::string_view bytes, uint32_t mfn, std::vector<KeyEntry>* out) {
  out->clear();
  size_t pos = 0;
  std::string previous;
  while (pos < bytes.size()) {
    if (pos + 2 > bytes.size()) return false;
    size_t shared = static_cast<unsigned char>(bytes[pos]);
    size_t rest = static_cast<unsigned char>(bytes[pos + 1]);
    pos += 2;
    if (shared > previous.size() || pos + rest > bytes.size() || shared + rest == 0) return false;
    KeyEntry e;
    e.key.assign(previous, 0, shared);
    e.key.append(bytes.data() + pos, rest);
    pos += rest;
    e.posting.mfn = mfn;
    if (!GetVarint(bytes, &pos, &e.posting.tag) || !GetVarint(bytes, &pos, &e.posting.occ) ||
        !GetVarint(bytes, &pos, &e.posting.cnt)) {
      return false;
    }
    previous = e.key;
    out->push_back(std::move(e));
  }
  return true;
}

}  // namespace isis::index::detail
