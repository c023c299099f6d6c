/*
 * Turns a record's sorted keys into the value stored in the records table, and back again. Each
 * key is front-coded against the key before it, and its tag, occurrence and count follow as
 * varints. EncodeRecordKeys sizes one buffer for the worst case, lets PutRecordKey append each key
 * in turn, then trims the buffer. DecodeRecordKeys walks the same layout, rebuilding each key from
 * the one before it, and refuses bytes that run short or do not agree.
 */
#include "isis/index/posting_codec.h"

#include <algorithm>
#include <cstring>

namespace isis::index::detail {
namespace {

// Writes `v` at `out`, 7 bits a byte (3 bytes at most): past what it wrote.
char* PutVarint(uint16_t v, char* out) {
  // Example: 300 is written as 0xAC then 0x02; any value below 128 takes a single byte.
  while (v >= 0x80) {
    *out++ = static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  *out++ = static_cast<char>(v);
  return out;
}

bool GetVarint(std::string_view bytes, size_t* pos, uint16_t* v) {
  uint32_t value = 0;
  // Three bytes at most (shifts 0, 7 and 14). A third byte that still has its high bit set is
  // damage, and so is a value over 0xFFFF, since three bytes can carry 21 bits.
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

char* PutRecordKey(std::string_view previous, std::string_view key, const Posting& posting,
                   char* out) {
  // Example: after "P:AGUA", the key "P:AGUAS" shares 6 bytes, so the bytes written are 6, 1, then
  // "S", followed by the varints.
  size_t shared =
      std::mismatch(previous.begin(), previous.end(), key.begin(), key.end()).first -
      previous.begin();
  shared = std::min(shared, key.size());
  *out++ = static_cast<char>(shared);
  *out++ = static_cast<char>(key.size() - shared);
  std::memcpy(out, key.data() + shared, key.size() - shared);
  out += key.size() - shared;
  // The innermost call runs first, so the order is tag, then occurrence, then count, which is the
  // order DecodeRecordKeys reads them.
  return PutVarint(posting.cnt, PutVarint(posting.occ, PutVarint(posting.tag, out)));
}

std::string EncodeRecordKeys(const std::vector<KeyEntry>& entries) {
  size_t most = 0;
  for (const KeyEntry& e : entries) most += MaxRecordKeySize(e.key.size());
  // Sized for the worst case, so PutRecordKey can write with no bounds checks; it is cut to the
  // real length at the end.
  std::string out(most, '\0');
  char* end = out.data();
  std::string_view previous;
  for (const KeyEntry& e : entries) {
    end = PutRecordKey(previous, e.key, e.posting, end);
    previous = e.key;
  }
  out.resize(end - out.data());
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
    // Refuses a shared prefix longer than the key before it, a rest that runs past the end, and an
    // empty key.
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
