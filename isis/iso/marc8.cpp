#include "isis/iso/marc8.h"

#include <algorithm>
#include <vector>

#include "common/codepage.h"

namespace isis {
namespace {

constexpr char32_t kUnknown = 0xFFFD;
constexpr char kEsc = 0x1B;

// The extended Latin set (ANSEL) from A1 to FE: spacing characters, then the
// combining marks E0..FE. 0 marks an unassigned byte.
constexpr char32_t kAnsel[0x5E] = {
    0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7,  // A1..A8
    0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF, 0x02BC, 0,               // A9..AF
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA,  // B0..B7
    0x0131, 0x00A3, 0x00F0, 0,      0x01A1, 0x01B0, 0,      0,       // B8..BF
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF,  // C0..C7
    0x20AC, 0,      0,      0,      0,      0,      0,      0,       // C8..CF
    0,      0,      0,      0,      0,      0,      0,      0,       // D0..D7
    0,      0,      0,      0,      0,      0,      0,      0,       // D8..DF
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307,  // E0..E7
    0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21, 0x0315, 0x030B, 0x0310,  // E8..EF
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326,  // F0..F7
    0x031C, 0x032E, 0xFE22, 0xFE23, 0,      0,      0x0313,          // F8..FE
};

char32_t AnselChar(unsigned char b) { return b >= 0xA1 && b <= 0xFE ? kAnsel[b - 0xA1] : 0; }

// The graphic sets an escape sequence can designate.
enum class Set { kAscii, kAnsel, kGreekSymbols, kSubscript, kSuperscript, kOther, kOtherWide };

Set SetForFinal(char final_byte, bool multibyte) {
  if (multibyte) return Set::kOtherWide;
  switch (final_byte) {
    case 'B':
    case 's':
      return Set::kAscii;
    case 'E':
      return Set::kAnsel;
    case 'g':
      return Set::kGreekSymbols;
    case 'b':
      return Set::kSubscript;
    case 'p':
      return Set::kSuperscript;
    default:
      return Set::kOther;
  }
}

char32_t SubSuperscript(unsigned char c, bool super) {
  if (c >= '0' && c <= '9') {
    if (super && c == '1') return 0x00B9;
    if (super && (c == '2' || c == '3')) return 0x00B2 + (c - '2');
    return (super ? 0x2070 : 0x2080) + (c - '0');
  }
  constexpr std::string_view kSigns = "+-=()";  // U+207A.. and U+208A.. in this order
  size_t sign = kSigns.find(static_cast<char>(c));
  if (sign == std::string_view::npos) return c;
  return (super ? 0x207A : 0x208A) + static_cast<char32_t>(sign);
}

char32_t InSet(Set set, unsigned char c) {
  c &= 0x7F;
  switch (set) {
    case Set::kAscii:
      return c;
    case Set::kAnsel:
      return AnselChar(c | 0x80) ? AnselChar(c | 0x80) : kUnknown;
    case Set::kGreekSymbols:
      return c >= 'a' && c <= 'c' ? 0x03B1 + (c - 'a') : c;
    case Set::kSubscript:
      return SubSuperscript(c, false);
    case Set::kSuperscript:
      return SubSuperscript(c, true);
    default:
      return kUnknown;
  }
}

// Reads an escape sequence at `pos` (on the ESC) and changes the designated
// sets; returns the position after it. An unrecognised ESC is skipped alone.
size_t ReadEscape(std::string_view text, size_t pos, Set& g0, Set& g1) {
  size_t i = pos + 1;
  if (i >= text.size()) return i;
  char c = text[i];
  if (c == 'g' || c == 'b' || c == 'p' || c == 's') {  // technique 1: G0 only
    g0 = SetForFinal(c, false);
    return i + 1;
  }
  bool multibyte = false;
  if (c == '$') {
    multibyte = true;
    if (++i >= text.size()) return i;
    c = text[i];
    if (c != '(' && c != ',' && c != ')' && c != '-') {  // ESC $ F designates G0
      g0 = SetForFinal(c, true);
      return i + 1;
    }
  }
  if (c == '(' || c == ',' || c == ')' || c == '-') {
    bool to_g0 = c == '(' || c == ',';
    if (++i >= text.size()) return i;
    (to_g0 ? g0 : g1) = SetForFinal(text[i], multibyte);
    return i + 1;
  }
  return pos + 1;
}

// The MARC-8 byte of a Unicode character that MARC-8 holds as one byte (0
// when it has none).
unsigned char Marc8Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (int b = 0xA1; b <= 0xFE; ++b) {
    if (AnselChar(static_cast<unsigned char>(b)) == cp) return static_cast<unsigned char>(b);
  }
  return 0;
}

// Splits `cp` into a character MARC-8 holds and the marks that decorate it,
// innermost first.
char32_t Decompose(char32_t cp, std::vector<char32_t>& marks) {
  char32_t base = cp, mark = 0;
  size_t at = marks.size();
  while (Marc8Byte(base) == 0 && DecomposeLatin(base, base, mark)) {
    marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(at), mark);
  }
  return base;
}

// Decodes MARC-8 and calls emit(letter, marks, mark_count) for each character,
// with the combining marks that preceded it in MARC-8 (which follow it in
// Unicode). Marks left at the end come with letter 0. Beyond kMaxMarks
// stacked marks on one letter, the extra ones are dropped.
constexpr size_t kMaxMarks = 8;

template <class Emit>
void DecodeMarc8(std::string_view text, Emit&& emit) {
  Set g0 = Set::kAscii, g1 = Set::kAnsel;
  char32_t marks[kMaxMarks];
  size_t mark_count = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c == kEsc) {
      pos = ReadEscape(text, pos, g0, g1);
      continue;
    }
    ++pos;
    char32_t cp;
    if (c <= 0x20) {
      cp = c;
    } else if (c < 0x7F && g0 == Set::kAscii) {
      cp = c;
    } else if (c >= 0x80 && c < 0xA0) {
      if (c == 0x88 || c == 0x89 || c == 0x8D || c == 0x8E) continue;
      cp = kUnknown;
    } else {
      Set set = c < 0x80 ? g0 : g1;
      if (set == Set::kOtherWide) {  // three bytes per character
        pos = std::min(text.size(), pos + 2);
        cp = kUnknown;
      } else {
        cp = (c == 0x7F || c == 0xFF || c == 0xA0) ? kUnknown : InSet(set, c);
      }
    }
    if (IsCombiningMark(cp)) {
      if (mark_count < kMaxMarks) marks[mark_count++] = cp;
      continue;
    }
    emit(cp, marks, mark_count);
    mark_count = 0;
  }
  if (mark_count > 0) emit(0, marks, mark_count);
}

}  // namespace

std::string Marc8ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  DecodeMarc8(text, [&out](char32_t letter, const char32_t* marks, size_t n) {
    if (letter != 0) AppendUtf8(out, letter);
    for (size_t i = 0; i < n; ++i) AppendUtf8(out, marks[i]);
  });
  return out;
}

void Marc8ToCodePageInPlace(std::string& text, CodePage page) {
  if (page == CodePage::Utf8) {
    text = Marc8ToUtf8(text);
    return;
  }
  // Each character written stands for at least one byte already read, so
  // the text is rewritten in its own buffer.
  char* dest = text.data();
  size_t written = 0;
  DecodeMarc8(text, [dest, &written, page](char32_t letter, const char32_t* marks, size_t n) {
    if (letter == 0) return;  // marks without a letter have no form in a code page
    if (letter < 0x80 && n == 0) {
      dest[written++] = static_cast<char>(letter);
      return;
    }
    for (size_t i = 0; i < n; ++i) {
      char32_t composed = ComposeLatin(letter, marks[i]);
      if (composed != 0) letter = composed;
    }
    dest[written++] = static_cast<char>(FromUnicode(letter, page));
  });
  text.resize(written);
}

std::string Marc8ToCodePage(std::string_view text, CodePage page) {
  std::string out(text);
  Marc8ToCodePageInPlace(out, page);
  return out;
}

std::string Utf8ToMarc8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::vector<char32_t> marks;  // marks of the pending letter, written before it
  char32_t base = 0;
  bool pending = false;
  auto flush = [&] {
    for (char32_t m : marks) {
      unsigned char b = Marc8Byte(m);
      if (b != 0) out.push_back(static_cast<char>(b));
    }
    marks.clear();
    if (pending) {
      unsigned char b = Marc8Byte(base);
      out.push_back(b != 0 ? static_cast<char>(b) : '?');
    }
    pending = false;
  };
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = DecodeUtf8(text, pos);
    if (IsCombiningMark(cp)) {
      marks.push_back(cp);
      continue;
    }
    flush();
    base = Decompose(cp, marks);
    pending = true;
  }
  flush();
  return out;
}

}  // namespace isis
