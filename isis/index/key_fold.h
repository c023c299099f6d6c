// Term keys: CP850 bytes, upper-cased and stripped of accents by one table, and
// cut at kMaxKeyLength bytes. The table agrees with what callers send after
// NormalizeKey (CP1252, converted to CP850): "ñ" and "Ñ" become "N", "á" and
// "Á" become "A", and so on; letters that NormalizeKey leaves accented ("À")
// are folded here too, and search terms go through the same table, so index
// and queries always meet.
#pragma once

#include <string>
#include <string_view>

namespace isis::index {

inline constexpr std::size_t kMaxKeyLength = 30;

// The folded form of one CP850 byte.
unsigned char FoldKeyByte(unsigned char c);

// True for the bytes that make up a word (ASCII letters and digits and the
// CP850 letters, accented or not).
bool IsWordByte(unsigned char c);

// `text` folded byte by byte, without cutting.
std::string FoldKeyText(std::string_view text);

// The key for `text`: folded, blanks trimmed at both ends, cut at
// kMaxKeyLength bytes (and trimmed again, so a key never ends in a blank).
std::string MakeKey(std::string_view text);
// The same into `key` (replaced), reusing its storage.
void MakeKeyInto(std::string_view text, std::string* key);
// The same into `key`, room for kMaxKeyLength bytes: the key's length (no
// byte past it is written).
size_t MakeKeyInto(std::string_view text, char* key);

}  // namespace isis::index
