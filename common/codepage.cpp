#include "common/codepage.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/codepage_tables.h"

namespace {

using codepage_tables::kCp1252High;
using codepage_tables::kCp850High;
using codepage_tables::kDecompositions;

constexpr char32_t kReplacementChar = 0xFFFD;
constexpr int kSingleBytePages = 3;  // Cp850, Cp1252, Latin1

int PageIndex(CodePage page) { return static_cast<int>(page); }

// Replacements for characters that no single-byte page here holds, and for
// the typographic marks of CP1252 that CP850 lacks.
char32_t PlainSubstitute(char32_t cp) {
  switch (cp) {
    case 0x201A:
      return ',';
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x02BA:
      return '"';
    case 0x2018:
    case 0x2019:
    case 0x02B9:
    case 0x02BB:
    case 0x02BC:
      return '\'';
    case 0x2026:
      return '.';
    case 0x2020:
    case 0x2021:
      return '+';
    case 0x02C6:
      return '^';
    case 0x2030:
      return '%';
    case 0x2039:
      return '<';
    case 0x203A:
      return '>';
    case 0x2022:
      return 0x00B7;  // • → ·
    case 0x2013:
    case 0x2014:
      return '-';
    case 0x02DC:
      return '~';
    case 0x2122:
      return 'T';
    case 0x20AC:
      return 'E';
    case 0x0152:
      return 'O';
    case 0x0153:
      return 'o';
    case 0x0141:
      return 'L';
    case 0x0142:
      return 'l';
    case 0x0110:
      return 'D';
    case 0x0111:
      return 'd';
    case 0x0131:
      return 'i';
    case 0x2113:
      return 'l';  // ℓ
    case 0x266F:
      return '#';  // ♯
    case 0x2017:
      return '_';  // ‗
    default:
      break;
  }
  if (cp >= 0x2500 && cp <= 0x257F) {  // box drawing
    if (cp == 0x2500 || cp == 0x2501 || cp == 0x2550) return '-';
    if (cp == 0x2502 || cp == 0x2503 || cp == 0x2551) return '|';
    return '+';
  }
  if (cp >= 0x2580 && cp <= 0x25A0) return '#';  // blocks, shades, ■
  return 0;
}

char32_t HighToUnicode(unsigned char b, CodePage page) {
  switch (page) {
    case CodePage::Cp850:
      return kCp850High[b - 0x80];
    case CodePage::Cp1252: {
      char32_t cp = kCp1252High[b - 0x80];
      return cp == 0 ? kReplacementChar : cp;
    }
    default:
      return b;  // Latin1 (and anything else single-byte)
  }
}

// Reverse tables: code point (below U+10000) → byte, 0 when absent.
using ReverseTable = std::vector<unsigned char>;

const ReverseTable& Reverse(CodePage page) {
  static const std::array<ReverseTable, kSingleBytePages> tables = [] {
    std::array<ReverseTable, kSingleBytePages> t;
    for (int p = 0; p < kSingleBytePages; ++p) {
      t[p].assign(0x10000, 0);
      for (int b = 0x80; b < 0x100; ++b) {
        char32_t cp = HighToUnicode(static_cast<unsigned char>(b), static_cast<CodePage>(p));
        if (cp != kReplacementChar) t[p][cp] = static_cast<unsigned char>(b);
      }
    }
    return t;
  }();
  return tables[PageIndex(page)];
}

// Byte-to-byte tables for every pair of single-byte pages.
using ByteTable = std::array<unsigned char, 256>;

const ByteTable& BytesBetween(CodePage from, CodePage to) {
  static const std::array<ByteTable, kSingleBytePages* kSingleBytePages> tables = [] {
    std::array<ByteTable, kSingleBytePages * kSingleBytePages> t;
    for (int f = 0; f < kSingleBytePages; ++f) {
      for (int g = 0; g < kSingleBytePages; ++g) {
        for (int b = 0; b < 256; ++b) {
          char32_t cp = ToUnicode(static_cast<unsigned char>(b), static_cast<CodePage>(f));
          t[f * kSingleBytePages + g][b] = FromUnicode(cp, static_cast<CodePage>(g));
        }
      }
    }
    return t;
  }();
  return tables[PageIndex(from) * kSingleBytePages + PageIndex(to)];
}

bool AllAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Decodes UTF-8 into a single-byte page, composing letters with the combining
// marks that follow them (a mark that does not compose is dropped). Writes to
// `dest` and returns the byte count; every output byte stands for at least one
// input byte already read, so `dest` may be the input's own buffer.
size_t FromUtf8Into(std::string_view text, CodePage to, char* dest) {
  size_t written = 0;
  size_t pos = 0;
  char32_t pending = 0;
  bool has_pending = false;
  while (pos < text.size()) {
    auto c = static_cast<unsigned char>(text[pos]);
    char32_t cp = c < 0x80 ? (++pos, c) : DecodeUtf8(text, pos);
    if (IsCombiningMark(cp)) {
      char32_t composed = has_pending ? ComposeLatin(pending, cp) : 0;
      if (composed != 0) pending = composed;
      continue;
    }
    if (has_pending) dest[written++] = static_cast<char>(FromUnicode(pending, to));
    pending = cp;
    has_pending = true;
  }
  if (has_pending) dest[written++] = static_cast<char>(FromUnicode(pending, to));
  return written;
}

std::string FromUtf8(std::string_view text, CodePage to) {
  std::string out(text.size(), '\0');
  out.resize(FromUtf8Into(text, to, out.data()));
  return out;
}

}  // namespace

char32_t ToUnicode(unsigned char b, CodePage page) { return b < 0x80 ? b : HighToUnicode(b, page); }

unsigned char FromUnicode(char32_t cp, CodePage page) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (page == CodePage::Utf8) return '?';
  if (cp < 0x10000) {
    unsigned char b = Reverse(page)[cp];
    if (b != 0) return b;
  }
  char32_t base = 0, mark = 0;
  if (DecomposeLatin(cp, base, mark)) return FromUnicode(base, page);
  char32_t plain = PlainSubstitute(cp);
  return plain != 0 ? FromUnicode(plain, page) : '?';
}

std::string ConvertText(std::string_view text, CodePage from, CodePage to) {
  if (from == to || AllAscii(text)) return std::string(text);
  if (from == CodePage::Utf8) return FromUtf8(text, to);
  std::string out;
  if (to == CodePage::Utf8) {
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c), from));
    return out;
  }
  const ByteTable& table = BytesBetween(from, to);
  out.resize(text.size());
  std::transform(text.begin(), text.end(), out.begin(), [&table](char c) {
    return static_cast<char>(table[static_cast<unsigned char>(c)]);
  });
  return out;
}

void ConvertInPlace(std::string& text, CodePage from, CodePage to) {
  if (from == to || AllAscii(text)) return;
  if (to == CodePage::Utf8) {
    text = ConvertText(text, from, to);
  } else if (from == CodePage::Utf8) {
    text.resize(FromUtf8Into(text, to, text.data()));
  } else {
    const ByteTable& table = BytesBetween(from, to);
    for (char& c : text) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  }
}

std::string OemToAnsi(std::string_view text) {
  return ConvertText(text, CodePage::Cp850, CodePage::Cp1252);
}
std::string AnsiToOem(std::string_view text) {
  return ConvertText(text, CodePage::Cp1252, CodePage::Cp850);
}
std::string Utf8ToOem(std::string_view text) {
  return ConvertText(text, CodePage::Utf8, CodePage::Cp850);
}
std::string OemToUtf8(std::string_view text) {
  return ConvertText(text, CodePage::Cp850, CodePage::Utf8);
}
std::string Utf8ToAnsi(std::string_view text) {
  return ConvertText(text, CodePage::Utf8, CodePage::Cp1252);
}
std::string AnsiToUtf8(std::string_view text) {
  return ConvertText(text, CodePage::Cp1252, CodePage::Utf8);
}
std::string Latin1ToOem(std::string_view text) {
  return ConvertText(text, CodePage::Latin1, CodePage::Cp850);
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++pos;
    return kReplacementChar;
  }
  if (pos + extra >= text.size()) {
    ++pos;
    return kReplacementChar;
  }
  for (int i = 1; i <= extra; ++i) {
    auto c = static_cast<unsigned char>(text[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return kReplacementChar;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacementChar;
  }
  pos += extra + 1;
  return cp;
}

bool DecomposeLatin(char32_t cp, char32_t& base, char32_t& mark) {
  auto it = std::lower_bound(
      std::begin(kDecompositions), std::end(kDecompositions), cp,
      [](const codepage_tables::Decomposition& d, char32_t c) { return d.composed < c; });
  if (it == std::end(kDecompositions) || it->composed != cp) return false;
  base = it->base;
  mark = it->mark;
  return true;
}

char32_t ComposeLatin(char32_t base, char32_t mark) {
  // The decompositions ordered by (base, mark), built once: composing sits on
  // the hot path of importing decomposed text.
  static const std::vector<codepage_tables::Decomposition> by_pair = [] {
    std::vector<codepage_tables::Decomposition> v(std::begin(kDecompositions),
                                                  std::end(kDecompositions));
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
      return a.base != b.base ? a.base < b.base : a.mark < b.mark;
    });
    return v;
  }();
  auto it = std::lower_bound(
      by_pair.begin(), by_pair.end(), std::pair(base, mark),
      [](const codepage_tables::Decomposition& d, std::pair<char32_t, char32_t> key) {
        return d.base != key.first ? d.base < key.first : d.mark < key.second;
      });
  if (it == by_pair.end() || it->base != base || it->mark != mark) return 0;
  return it->composed;
}

bool IsCombiningMark(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0xFE20 && cp <= 0xFE2F);
}
