// The text a format writes: a byte buffer with a size limit, the column of
// the current line (for x, c, / and indentation) and optional word wrapping.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace isis::pft {

class Output {
 public:
  // Writes into `buf` (which it does not clear) at most `limit` bytes in all.
  // `line_width` 0 = never wrap.
  Output(std::string& buf, size_t limit, std::string_view newline, int line_width);

  void Write(std::string_view text);
  void Newline();               // "#"
  void NewlineUnlessAtStart();  // "/"
  void DropEmptyLines();        // "%"
  void Spaces(int n);           // "x": n blanks, or a new line when they do not fit
  void Column(int n);           // "c": moves to column n (from 1), on a new line if past it
  // At the start of a line, pads it with `first` blanks; indents wrapped
  // lines by `rest`.
  void BeginIndent(int first, int rest);
  void EndIndent() { indent_ = 0; }
  void SetNewline(std::string_view newline) { newline_ = newline; }
  void SetLineWidth(int width) { line_width_ = width; }

  size_t column() const { return buf_.size() - line_start_; }
  size_t size() const { return buf_.size(); }
  bool full() const { return full_; }
  // Cuts the text back to `size` bytes (a repeatable group's last, empty pass).
  void Truncate(size_t size);

 private:
  void Append(std::string_view text);
  void Wrap();
  void FindLineStart();

  std::string& buf_;
  size_t limit_;
  std::string newline_;
  int line_width_;
  size_t line_start_ = 0;
  int indent_ = 0;
  bool full_ = false;
};

}  // namespace isis::pft
