// A posting: where a term was found. Postings of a term are kept sorted by
// (mfn, tag, occ, cnt) and are unique.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace isis::index {

struct Posting {
  uint32_t mfn = 0;
  uint16_t tag = 0;  // the FST line's identifier
  uint16_t occ = 0;  // line of the format's output, from 1
  uint16_t cnt = 0;  // position of the term within that line, from 1

  auto operator<=>(const Posting&) const = default;
};

// One key of a record with its posting.
struct KeyEntry {
  std::string key;  // folded, 1 to kMaxKeyLength bytes
  Posting posting;

  auto operator<=>(const KeyEntry&) const = default;
};

// A key of at most 30 bytes held inline, for code that handles millions of
// keys (the full inversion) and should not allocate for each: its bytes,
// zero-padded, and its length in the last byte. Compared as four big-endian
// words, two keys compare as their texts do (a shorter key that is a prefix
// of a longer one differs from it in the zero bytes or, when the longer one
// goes on with zeros, in the length).
struct InlineKey {
  static constexpr size_t kCapacity = 30;
  std::array<char, 32> bytes{};

  size_t size() const { return static_cast<unsigned char>(bytes[31]); }
  bool empty() const { return bytes[31] == 0; }
  std::string_view view() const { return {bytes.data(), size()}; }
  // Word `i` (0 to 3) of the bytes, as a big-endian number.
  uint64_t word(size_t i) const {
    uint64_t w;
    std::memcpy(&w, bytes.data() + 8 * i, 8);
    return __builtin_bswap64(w);
  }
  // `text` (at most kCapacity bytes) as the key.
  void assign(std::string_view text) {
    bytes = {};
    std::memcpy(bytes.data(), text.data(), text.size());
    set_size(text.size());
  }
  // Sets the length of a key whose `n` bytes were written in place, the
  // bytes past them left zero.
  void set_size(size_t n) { bytes[31] = static_cast<char>(n); }
};

inline std::strong_ordering operator<=>(const InlineKey& a, const InlineKey& b) {
  for (size_t i = 0; i < 4; ++i) {
    if (auto order = a.word(i) <=> b.word(i); order != 0) return order;
  }
  return std::strong_ordering::equal;
}
inline bool operator==(const InlineKey& a, const InlineKey& b) { return a.bytes == b.bytes; }

// A record's key as the full inversion carries it (the record's MFN is
// kept once for all its keys).
struct InlineKeyEntry {
  InlineKey key;
  uint16_t tag = 0;
  uint16_t occ = 0;
  uint16_t cnt = 0;

  Posting posting(uint32_t mfn) const { return {mfn, tag, occ, cnt}; }
  auto operator<=>(const InlineKeyEntry&) const = default;
};

}  // namespace isis::index
