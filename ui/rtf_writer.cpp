// RTF writer: a header with the font and colour tables in use, then one \pard per paragraph
// and one group per run, so that each run's format stands on its own.
#include <cmath>
#include <cstdio>

#include "ui/richtext.h"

namespace ui {
namespace {

template <typename T>
int IndexOf(std::vector<T>& list, const T& value) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == value) return static_cast<int>(i);
  }
  list.push_back(value);
  return static_cast<int>(list.size()) - 1;
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (u >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", u);
      out += hex;
    } else if (u >= 0x20) {
      out += c;
    }
  }
}

// The control words of a character format, ended by a blank when there are any.
void AppendFormat(std::string& out, const CharFormat& f, std::vector<std::string>& fonts,
                  std::vector<Color>& colors) {
  size_t words = out.size();
  if (!f.font.empty()) out += "\\f" + std::to_string(IndexOf(fonts, f.font));
  if (f.size > 0) out += "\\fs" + std::to_string(std::lround(f.size * 2));
  if (f.bold) out += "\\b";
  if (f.italic) out += "\\i";
  if (f.underline) out += "\\ul";
  if (f.color) out += "\\cf" + std::to_string(IndexOf(colors, *f.color) + 1);
  if (out.size() > words) out += ' ';
}

}  // namespace

std::string WriteRtf(const RichText& doc) {
  std::vector<std::string> fonts;
  std::vector<Color> colors;
  for (const TextRun& r : doc.runs()) {
    if (!r.format.font.empty()) IndexOf(fonts, r.format.font);
    if (r.format.color) IndexOf(colors, *r.format.color);
  }

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  if (fonts.empty()) {
    out += "{\\f0\\fnil MS Sans Serif;}";
  }
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil ";
    AppendEscaped(out, fonts[i]);
    out += ";}";
  }
  out += "}{\\colortbl;";
  for (const Color& c : colors) {
    out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
           std::to_string(c.blue) + ";";
  }
  out += "}\n";

  const std::string& text = doc.text();
  const std::vector<TextRun>& runs = doc.runs();
  size_t run = 0;
  int start = 0;
  for (size_t p = 0; p < doc.paragraphs().size(); ++p) {
    size_t brk = text.find("\r\n", start);
    int end = brk == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(brk);
    const ParaFormat& para = doc.paragraphs()[p];
    out += "\\pard";
    if (para.left_indent != 0) out += "\\li" + std::to_string(para.left_indent);
    if (para.first_line_indent != 0) out += "\\fi" + std::to_string(para.first_line_indent);
    switch (para.alignment) {
      case Alignment::kCenter:
        out += "\\qc";
        break;
      case Alignment::kRight:
        out += "\\qr";
        break;
      case Alignment::kJustify:
        out += "\\qj";
        break;
      case Alignment::kLeft:
        break;
    }
    out += ' ';
    while (run < runs.size() && runs[run].start + runs[run].length <= start) ++run;
    for (size_t r = run; r < runs.size() && runs[r].start < end; ++r) {
      int from = std::max(runs[r].start, start);
      int to = std::min(runs[r].start + runs[r].length, end);
      if (from >= to) continue;
      out += '{';
      AppendFormat(out, runs[r].format, fonts, colors);
      AppendEscaped(out, std::string_view(text).substr(from, to - from));
      out += '}';
    }
    if (brk == std::string::npos) break;
    // The break keeps its own format, so that the text reads back exactly as it was.
    out += '{';
    AppendFormat(out, doc.FormatAt(end), fonts, colors);
    out += "\\par}\n";
    start = end + 2;
  }
  out += "}";
  return out;
}

}  // namespace ui
