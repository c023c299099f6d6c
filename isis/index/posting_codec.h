// Internal: byte layouts stored in the LMDB tables.
//   terms:   key = term bytes (1..30); each duplicate value = one posting,
//            10 bytes big-endian: MFN (4), tag (2), occurrence (2), count (2),
//            so that LMDB's byte order is the order of Posting.
//   records: key = MFN (native uint32, MDB_INTEGERKEY); value = the record's
//            keys as it was last indexed, sorted, each front-coded against
//            the one before: bytes shared with the previous key (1), length
//            of the rest (1), the rest, then tag, occurrence and count as
//            varints (7 bits a byte, low bits first).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/posting.h"

namespace isis::index::detail {

inline constexpr size_t kPostingSize = 10;

inline void Put16(char* p, uint16_t v) {
  p[0] = static_cast<char>(v >> 8);
  p[1] = static_cast<char>(v);
}
inline uint16_t Get16(const char* p) {
  return static_cast<uint16_t>((static_cast<unsigned char>(p[0]) << 8) |
                               static_cast<unsigned char>(p[1]));
}
inline uint32_t Get32(const char* p) { return (uint32_t{Get16(p)} << 16) | Get16(p + 2); }

inline void EncodePosting(const Posting& p, char* out) {
  Put16(out, static_cast<uint16_t>(p.mfn >> 16));
  Put16(out + 2, static_cast<uint16_t>(p.mfn));
  Put16(out + 4, p.tag);
  Put16(out + 6, p.occ);
  Put16(out + 8, p.cnt);
}

inline Posting DecodePosting(const char* in) {
  return {Get32(in), Get16(in + 4), Get16(in + 6), Get16(in + 8)};
}

std::string EncodeRecordKeys(const std::vector<KeyEntry>& entries);
// The most bytes PutRecordKey writes for a key of `key_size` bytes.
inline constexpr size_t MaxRecordKeySize(size_t key_size) { return 2 + key_size + 9; }
// Writes at `out` one key of a record's entry: `key` with its posting's
// tag, occurrence and count, front-coded against `previous`, the key before
// it ("" for the first). Returns the end of what it wrote, at most
// MaxRecordKeySize(key.size()) bytes.
char* PutRecordKey(std::string_view previous, std::string_view key, const Posting& posting,
                   char* out);
// False when the bytes are damaged; `out` then holds what could be read.
bool DecodeRecordKeys(std::string_view bytes, uint32_t mfn, std::vector<KeyEntry>* out);

}  // namespace isis::index::detail
