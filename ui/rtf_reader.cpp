// RTF reader: a single pass over the bytes with an explicit stack of group states, so that
// input of any shape costs no recursion and nesting beyond kMaxRtfDepth is skipped.
#include <algorithm>
#include <map>

#include "common/ascii.h"
#include "ui/richtext.h"

namespace ui {
namespace {

enum class Dest { kText, kSkip, kFontTable, kColorTable };

struct GroupState {
  Dest dest = Dest::kText;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int font = -1;  // -1: no \f given (the box's font)
  int half_points = 0;
  int color = -1;  // -1: no \cf given
  int uc = 1;      // characters that stand for each \u
  ParaFormat para;
};

// CP1252 bytes 0x80..0x9F and the Unicode characters they show.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char FromUnicode(long code) {
  if (code < 0) code += 65536;
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] != 0 && kCp1252High[i] == code) return static_cast<char>(0x80 + i);
  }
  return '?';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsSkippedDestination(std::string_view word) {
  static const char* const kWords[] = {"stylesheet",
                                       "info",
                                       "pict",
                                       "object",
                                       "header",
                                       "headerl",
                                       "headerr",
                                       "headerf",
                                       "footer",
                                       "footerl",
                                       "footerr",
                                       "footerf",
                                       "footnote",
                                       "xe",
                                       "tc",
                                       "listtable",
                                       "listoverridetable",
                                       "revtbl",
                                       "rsidtbl",
                                       "generator",
                                       "filetbl",
                                       "themedata",
                                       "colorschememapping",
                                       "datastore",
                                       "latentstyles",
                                       "bkmkstart",
                                       "bkmkend",
                                       "fldinst",
                                       "nonshppict",
                                       "shppict",
                                       "userprops"};
  for (const char* w : kWords) {
    if (word == w) return true;
  }
  return false;
}

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  RichText Read() {
    stack_.push_back(GroupState{});
    while (pos_ < in_.size()) {
      char c = in_[pos_++];
      if (overflow_ > 0) {
        SkipDeep(c);
      } else if (c == '{') {
        OpenGroup();
      } else if (c == '}') {
        CloseGroup();
      } else if (c == '\\') {
        ControlSequence();
      } else if (c == '\r' || c == '\n') {
        // Line breaks of the RTF source carry no meaning.
      } else {
        Char(c);
      }
    }
    // The last paragraph has no \par: it keeps the format it had where its text was.
    paragraphs_.push_back(last_para_);
    RichText doc;
    doc.Assign(std::move(text_), std::move(runs_), std::move(paragraphs_));
    return doc;
  }

 private:
  GroupState& state() { return stack_.back(); }

  void OpenGroup() {
    if (stack_.size() >= static_cast<size_t>(kMaxRtfDepth)) {
      overflow_ = 1;
      return;
    }
    stack_.push_back(stack_.back());
    skip_chars_ = 0;
  }

  void CloseGroup() {
    // Surplus closing braces (the outer group already closed) are ignored.
    if (stack_.size() > 1) {
      if (state().dest == Dest::kFontTable && !font_name_.empty()) EndFontEntry();
      stack_.pop_back();
    }
    skip_chars_ = 0;
  }

  // Inside a group too deep to keep: count braces until it closes, honouring escapes.
  void SkipDeep(char c) {
    if (c == '\\') {
      if (pos_ < in_.size()) ++pos_;
    } else if (c == '{') {
      ++overflow_;
    } else if (c == '}') {
      --overflow_;
    }
  }

  void ControlSequence() {
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (!IsAsciiAlpha(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    size_t start = pos_;
    while (pos_ < in_.size() && IsAsciiAlpha(in_[pos_]) && pos_ - start < 32) {
      ++pos_;
    }
    std::string_view word = in_.substr(start, pos_ - start);
    while (pos_ < in_.size() && IsAsciiAlpha(in_[pos_])) ++pos_;
    bool has_param = false;
    bool negative = false;
    long param = 0;
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() &&
        IsAsciiDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < in_.size() && IsAsciiDigit(in_[pos_])) {
      if (digits++ < 9) param = param * 10 + (in_[pos_] - '0');
      has_param = true;
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, has_param, param);
    if (state().dest == Dest::kText) last_para_ = state().para;
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\'': {
        int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        if (hi < 0 || lo < 0) return;
        pos_ += 2;
        Char(static_cast<char>(hi * 16 + lo));
        return;
      }
      case '\\':
      case '{':
      case '}':
        Char(c);
        return;
      case '~':
        Char(static_cast<char>(0xA0));
        return;
      case '_':
        Char('-');
        return;
      case '*':
        state().dest = Dest::kSkip;
        return;
      case '\r':
      case '\n':
        Break();
        return;
      default:
        return;  // \- optional hyphen, \| \: index marks
    }
  }

  void Word(std::string_view w, bool has_param, long p) {
    GroupState& s = state();
    if (s.dest == Dest::kSkip) {
      if (w == "bin" && has_param) SkipBinary(p);
      return;
    }
    if (w == "fonttbl") {
      s.dest = Dest::kFontTable;
    } else if (w == "colortbl") {
      s.dest = Dest::kColorTable;
      color_ = {};
      has_color_ = false;
    } else if (IsSkippedDestination(w)) {
      s.dest = Dest::kSkip;
    } else if (w == "bin") {
      if (has_param) SkipBinary(p);
    } else if (s.dest == Dest::kFontTable) {
      if (w == "f") font_number_ = static_cast<int>(p);
    } else if (s.dest == Dest::kColorTable) {
      int v = static_cast<int>(std::clamp(p, 0L, 255L));
      if (w == "red") color_.red = static_cast<std::uint8_t>(v);
      if (w == "green") color_.green = static_cast<std::uint8_t>(v);
      if (w == "blue") color_.blue = static_cast<std::uint8_t>(v);
      if (w == "red" || w == "green" || w == "blue") has_color_ = true;
    } else {
      TextWord(w, has_param, p);
    }
  }

  void TextWord(std::string_view w, bool has_param, long p) {
    GroupState& s = state();
    bool on = !has_param || p != 0;
    if (w == "par" || w == "line" || w == "page" || w == "row") {
      Break();
    } else if (w == "tab" || w == "cell") {
      Char('\t');
    } else if (w == "plain") {
      s.bold = s.italic = s.underline = false;
      s.font = -1;
      s.half_points = 0;
      s.color = -1;
    } else if (w == "pard") {
      s.para = ParaFormat{};
    } else if (w == "b") {
      s.bold = on;
    } else if (w == "i") {
      s.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
      s.underline = on;
    } else if (w == "ulnone") {
      s.underline = false;
    } else if (w == "cf") {
      s.color = static_cast<int>(p);
    } else if (w == "fs") {
      s.half_points = static_cast<int>(std::clamp(p, 0L, 3276L));
    } else if (w == "f") {
      s.font = static_cast<int>(p);
    } else if (w == "li") {
      s.para.left_indent = static_cast<int>(std::clamp(p, -32767L, 32767L));
    } else if (w == "fi") {
      s.para.first_line_indent = static_cast<int>(std::clamp(p, -32767L, 32767L));
    } else if (w == "ql") {
      s.para.alignment = Alignment::kLeft;
    } else if (w == "qc") {
      s.para.alignment = Alignment::kCenter;
    } else if (w == "qr") {
      s.para.alignment = Alignment::kRight;
    } else if (w == "qj") {
      s.para.alignment = Alignment::kJustify;
    } else if (w == "uc") {
      s.uc = static_cast<int>(std::clamp(p, 0L, 8L));
    } else if (w == "u" && has_param) {
      Char(FromUnicode(p));
      skip_chars_ = s.uc;
    } else if (w == "bullet") {
      Char(static_cast<char>(0x95));
    } else if (w == "lquote") {
      Char(static_cast<char>(0x91));
    } else if (w == "rquote") {
      Char(static_cast<char>(0x92));
    } else if (w == "ldblquote") {
      Char(static_cast<char>(0x93));
    } else if (w == "rdblquote") {
      Char(static_cast<char>(0x94));
    } else if (w == "endash") {
      Char(static_cast<char>(0x96));
    } else if (w == "emdash") {
      Char(static_cast<char>(0x97));
    } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
      Char(' ');
    }
    // Any other word (\rtf1, \ansi, \deff0, \deflang1034, ...) changes nothing we show.
  }

  void SkipBinary(long n) {
    size_t count = static_cast<size_t>(std::max(n, 0L));
    pos_ = std::min(in_.size(), pos_ + count);
  }

  void Char(char c) {
    if (skip_chars_ > 0) {
      --skip_chars_;
      return;
    }
    GroupState& s = state();
    switch (s.dest) {
      case Dest::kSkip:
        return;
      case Dest::kFontTable:
        if (c == ';') {
          EndFontEntry();
        } else if (static_cast<unsigned char>(c) >= 0x20) {
          font_name_ += c;
        }
        return;
      case Dest::kColorTable:
        if (c == ';') {
          colors_.push_back(has_color_ ? std::optional<Color>(color_) : std::nullopt);
          color_ = {};
          has_color_ = false;
        }
        return;
      case Dest::kText:
        break;
    }
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
    Emit(std::string_view(&c, 1));
  }

  void EndFontEntry() {
    size_t b = font_name_.find_first_not_of(' ');
    size_t e = font_name_.find_last_not_of(' ');
    fonts_[font_number_] = b == std::string::npos ? "" : font_name_.substr(b, e - b + 1);
    font_name_.clear();
  }

  void Break() {
    if (state().dest != Dest::kText) return;
    paragraphs_.push_back(state().para);
    Emit("\r\n");
  }

  CharFormat Format() {
    const GroupState& s = state();
    CharFormat f;
    if (s.font >= 0) {
      auto it = fonts_.find(s.font);
      if (it != fonts_.end()) f.font = it->second;
    }
    f.size = s.half_points / 2.0;
    f.bold = s.bold;
    f.italic = s.italic;
    f.underline = s.underline;
    if (s.color >= 0 && s.color < static_cast<int>(colors_.size())) f.color = colors_[s.color];
    return f;
  }

  void Emit(std::string_view chars) {
    last_para_ = state().para;
    CharFormat f = Format();
    int start = static_cast<int>(text_.size());
    text_ += chars;
    if (!runs_.empty() && runs_.back().format == f) {
      runs_.back().length += static_cast<int>(chars.size());
    } else {
      runs_.push_back(TextRun{start, static_cast<int>(chars.size()), f});
    }
  }

  std::string_view in_;
  size_t pos_ = 0;
  std::vector<GroupState> stack_;
  int overflow_ = 0;
  int skip_chars_ = 0;

  std::map<int, std::string> fonts_;
  int font_number_ = 0;
  std::string font_name_;
  std::vector<std::optional<Color>> colors_;
  Color color_;
  bool has_color_ = false;

  std::string text_;
  std::vector<TextRun> runs_;
  std::vector<ParaFormat> paragraphs_;
  ParaFormat last_para_;
};

}  // namespace

bool IsRtf(std::string_view text) {
  size_t i = text.find_first_not_of(" \t\r\n");
  return i != std::string_view::npos && text.substr(i, 5) == "{\\rtf";
}

RichText ParseRtf(std::string_view rtf) {
  if (!IsRtf(rtf)) {
    RichText doc;
    doc.SetPlainText(rtf);
    return doc;
  }
  return Reader(rtf).Read();
}

}  // namespace ui
