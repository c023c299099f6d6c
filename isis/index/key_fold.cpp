/*
 * Builds, once, a 256-entry table giving each CP850 byte its key form and a second table marking
 * word bytes, then uses them to fold single bytes, whole texts and term keys. Making a key trims
 * blanks, cuts at kMaxKeyLength, trims again and folds what is left, so a key never ends in a
 * blank and never exceeds the limit.
 */
#include "isis/index/key_fold.h"

#include <array>

namespace isis::index {
namespace {

struct Tables {
  std::array<unsigned char, 256> fold{};
  std::array<bool, 256> word{};
};

Tables BuildTables() {
  Tables t;
  // Every byte starts as itself, so punctuation and any byte in no list below (such as ¿) passes
  // through unchanged.
  for (int c = 0; c < 256; ++c) t.fold[c] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c) t.fold[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // CP850 accented letters, both cases, to their plain capital.
  struct Group {
    char to;
    std::initializer_list<unsigned char> from;
  };
  const Group groups[] = {
      {'A', {0x83, 0x84, 0x85, 0x86, 0x8E, 0x8F, 0xA0, 0xB5, 0xB6, 0xB7, 0xC6, 0xC7}},
      {'C', {0x80, 0x87}},
      {'E', {0x82, 0x88, 0x89, 0x8A, 0x90, 0xD2, 0xD3, 0xD4}},
      {'I', {0x8B, 0x8C, 0x8D, 0xA1, 0xD5, 0xD6, 0xD7, 0xD8, 0xDE}},
      {'O', {0x93, 0x94, 0x95, 0x99, 0xA2, 0xE0, 0xE2, 0xE3, 0xE4, 0xE5}},
      {'U', {0x81, 0x96, 0x97, 0x9A, 0xA3, 0xE9, 0xEA, 0xEB}},
      {'Y', {0x98, 0xEC, 0xED}},
      {'N', {0xA4, 0xA5}},
  };
  for (const Group& g : groups) {
    for (unsigned char c : g.from) {
      t.fold[c] = static_cast<unsigned char>(g.to);
      // Folded accented letters also count as word bytes, so a word is not split at them.
      t.word[c] = true;
    }
  }
  // Letters without a plain form keep their own capital: æ Æ, ø Ø, ð Ð, þ Þ, ß.
  const std::pair<unsigned char, unsigned char> capitals[] = {
      {0x91, 0x92}, {0x92, 0x92}, {0x9B, 0x9D}, {0x9D, 0x9D}, {0xD0, 0xD1},
      {0xD1, 0xD1}, {0xE7, 0xE8}, {0xE8, 0xE8}, {0xE1, 0xE1}};
  for (auto [from, to] : capitals) {
    t.fold[from] = to;
    t.word[from] = true;
  }
  // NormalizeKey sends "ª" as "|"; stored "ª" must give the same key.
  t.fold[0xA6] = '|';
  for (int c = '0'; c <= '9'; ++c) t.word[c] = true;
  // 'a' is 'A' + 32, so this marks both cases of each ASCII letter.
  for (int c = 'A'; c <= 'Z'; ++c) t.word[c] = t.word[c + 32] = true;
  return t;
}

const Tables& tables() {
  // Built on first use; a function-local static is initialized exactly once, even with concurrent
  // callers.
  static const Tables t = BuildTables();
  return t;
}

// Only spaces and tabs count as blanks here.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

unsigned char FoldKeyByte(unsigned char c) { return tables().fold[c]; }

bool IsWordByte(unsigned char c) { return tables().word[c]; }

std::string FoldKeyText(std::string_view text) {
  std::string out(text);
  const auto& fold = tables().fold;
  for (char& c : out) c = static_cast<char>(fold[static_cast<unsigned char>(c)]);
  return out;
}

std::string MakeKey(std::string_view text) {
  std::string key;
  MakeKeyInto(text, &key);
  return key;
}

void MakeKeyInto(std::string_view text, std::string* key) {
  char folded[kMaxKeyLength];
  // The pointer overload writes at most kMaxKeyLength bytes, so this stack buffer is always large
  // enough.
  key->assign(folded, MakeKeyInto(text, folded));
}

size_t MakeKeyInto(std::string_view text, char* key) {
  text = TrimBlanks(text);
  // Example: 29 'a' then " b" is 31 bytes; the cut keeps 29 'a' and a blank, and the second trim
  // drops the blank, giving 29 bytes.
  if (text.size() > kMaxKeyLength) text = TrimBlanks(text.substr(0, kMaxKeyLength));
  const auto& fold = tables().fold;
  for (size_t i = 0; i < text.size(); ++i) {
    key[i] = static_cast<char>(fold[static_cast<unsigned char>(text[i])]);
  }
  return text.size();
}

}  // namespace isis::index
