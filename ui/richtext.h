// Styled text of a rich text box, and our RTF reader and writer.
//
// The text is CP1252 in std::string. Paragraphs are separated by CR LF ("\r\n", two
// characters, as the rich text box's Text gives them); a tab is '\t'. Positions count bytes
// of that text from 0. Each character carries a CharFormat; each paragraph a ParaFormat.
//
// The reader understands the RTF that the system produces and what word processors write
// around it: groups, \par \line \tab, \plain \b \i \ul \ulnone \cf \fs \f, \pard \li \fi
// \ql \qc \qr \qj, font and colour tables, \'hh, \uN with \ucN, the escaped \\ \{ \}, and
// the typographic symbols (\bullet \lquote \rquote \ldblquote \rdblquote \endash \emdash).
// Unknown control words are ignored and unknown destinations ({\*\...}, \info, \stylesheet,
// \pict, headers ...) are skipped with their groups. Surplus closing braces and missing
// closing braces are tolerated; nesting deeper than kMaxRtfDepth is skipped. Reading never
// fails: any input gives some text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

constexpr int kMaxRtfDepth = 200;

struct CharFormat {
  std::string font;  // "" = the box's font
  double size = 0;   // points; 0 = the box's font size
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<Color> color;  // no value = automatic (the box's fore colour)
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

enum class Alignment { kLeft, kCenter, kRight, kJustify };

struct ParaFormat {
  int left_indent = 0;        // twips (\li)
  int first_line_indent = 0;  // twips, relative to the left indent (\fi)
  Alignment alignment = Alignment::kLeft;
  friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

// A stretch of text sharing one CharFormat. Runs cover the text without gaps.
struct TextRun {
  int start = 0;
  int length = 0;
  CharFormat format;
};

class RichText {
 public:
  RichText() = default;

  // Content as plain text in one default format and one default paragraph.
  void SetPlainText(std::string_view text);
  // Content read from RTF. Text that does not start with "{\rtf" is taken as plain text.
  void SetRtf(std::string_view rtf);
  // The document as RTF that SetRtf reads back to the same text and formats.
  std::string Rtf() const;

  const std::string& text() const { return text_; }
  int length() const { return static_cast<int>(text_.size()); }

  // Format of the character at pos (clamped to the text); the default format when empty.
  CharFormat FormatAt(int pos) const;
  // Format that typing at the caret would use: that of the character before it (of the
  // first character when the caret is at 0), as rich edit controls do.
  CharFormat CaretFormat(int caret) const;
  // Format of paragraph containing pos.
  ParaFormat ParagraphAt(int pos) const;

  // Replaces [start, start + removed) by inserted, which takes `format` (positions are
  // clamped). Paragraph formats follow the text.
  void Replace(int start, int removed, std::string_view inserted, const CharFormat& format);
  // Changes the format of [start, start + length) through `change`.
  template <typename F>
  void ChangeFormat(int start, int length, F change);
  void SetParagraphFormat(int start, int length, const ParaFormat& format);

  // Runs in order, adjacent equal formats merged.
  const std::vector<TextRun>& runs() const { return runs_; }
  // Paragraph formats, one per paragraph (paragraphs = CR LF count + 1).
  const std::vector<ParaFormat>& paragraphs() const { return paragraphs_; }

  friend bool operator==(const RichText& a, const RichText& b);

  // Internal: builds the document from parts (used by the reader).
  void Assign(std::string text, std::vector<TextRun> runs, std::vector<ParaFormat> paragraphs);

 private:
  void SplitRunAt(int pos);
  void Normalize();

  std::string text_;
  std::vector<TextRun> runs_;
  std::vector<ParaFormat> paragraphs_{ParaFormat{}};
};

template <typename F>
void RichText::ChangeFormat(int start, int length, F change) {
  if (start < 0) start = 0;
  int end = start + (length < 0 ? 0 : length);
  if (end > this->length()) end = this->length();
  if (start >= end) return;
  SplitRunAt(start);
  SplitRunAt(end);
  for (TextRun& run : runs_) {
    if (run.start >= start && run.start + run.length <= end) change(run.format);
  }
  Normalize();
}

// Reads RTF into a document (see the header comment for what is understood).
RichText ParseRtf(std::string_view rtf);
// Writes a document as RTF.
std::string WriteRtf(const RichText& doc);
// Plain text of RTF (shortcut for ParseRtf(rtf).text()).
std::string RtfToText(std::string_view rtf);
// Whether a text is RTF (starts with "{\rtf", blanks before it allowed).
bool IsRtf(std::string_view text);

// Position conversions for toolkits whose documents count a paragraph break as one
// character (Qt): `flat` positions count "\r\n" as 1, model positions as 2.
int ModelPosFromFlat(std::string_view text, int flat);
int FlatPosFromModel(std::string_view text, int model);

}  // namespace ui
