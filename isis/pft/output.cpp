#include "isis/pft/output.h"

#include <algorithm>

namespace isis::pft {

Output::Output(std::string& buf, size_t limit, std::string_view newline, int line_width)
    : buf_(buf), limit_(limit), newline_(newline), line_width_(line_width) {
  FindLineStart();
  full_ = buf_.size() >= limit_;
}

void Output::FindLineStart() {
  size_t nl = buf_.rfind('\n');
  line_start_ = nl == std::string::npos ? 0 : nl + 1;
}

void Output::Append(std::string_view text) {
  if (full_) return;
  size_t room = limit_ - buf_.size();
  if (text.size() >= room) {
    text = text.substr(0, room);
    full_ = true;
  }
  buf_.append(text);
}

void Output::Write(std::string_view text) {
  if (text.empty()) return;
  Append(text);
  if (text.find('\n') != std::string_view::npos) FindLineStart();
  if (line_width_ > 0) Wrap();
}

// Breaks the current line at its last blank within the width (or at the
// width when it has none), indenting the continuation by the current indent.
void Output::Wrap() {
  const size_t width = static_cast<size_t>(line_width_);
  while (buf_.size() - line_start_ > width) {
    size_t limit_pos = line_start_ + width;
    size_t first = line_start_ + static_cast<size_t>(indent_) + 1;
    size_t cut = std::string::npos;
    for (size_t p = limit_pos; p >= first && p > line_start_; --p) {
      if (buf_[p] == ' ') {
        cut = p;
        break;
      }
    }
    std::string breaker(newline_);
    breaker.append(static_cast<size_t>(std::min(indent_, line_width_ - 1)), ' ');
    if (cut != std::string::npos) {
      // The blanks at the break go with it, so no line starts with one.
      size_t blanks_end = cut;
      while (blanks_end < buf_.size() && buf_[blanks_end] == ' ') ++blanks_end;
      buf_.replace(cut, blanks_end - cut, breaker);
    } else {
      buf_.insert(limit_pos, breaker);
      cut = limit_pos;
    }
    line_start_ = cut + newline_.size();
    if (buf_.size() > limit_) {
      buf_.resize(limit_);
      full_ = true;
      FindLineStart();
      return;
    }
  }
}

void Output::Newline() {
  Append(newline_);
  line_start_ = buf_.size();
}

void Output::NewlineUnlessAtStart() {
  if (column() > 0) Newline();
}

void Output::DropEmptyLines() {
  const size_t n = newline_.size();
  if (n == 0) return;
  auto ends_with_nl = [&](size_t end) {
    return end >= n && std::string_view(buf_).substr(end - n, n) == newline_;
  };
  while (ends_with_nl(buf_.size()) && ends_with_nl(buf_.size() - n)) buf_.resize(buf_.size() - n);
  FindLineStart();
}

void Output::Spaces(int n) {
  if (n <= 0) return;
  if (line_width_ > 0 && column() + static_cast<size_t>(n) > static_cast<size_t>(line_width_)) {
    Newline();
    return;
  }
  Append(std::string(static_cast<size_t>(n), ' '));
}

void Output::Column(int n) {
  size_t target = n > 0 ? static_cast<size_t>(n - 1) : 0;
  if (column() > target) Newline();
  Append(std::string(target - column(), ' '));
}

void Output::BeginIndent(int first, int rest) {
  if (first > 0 && column() == 0) {
    Append(std::string(static_cast<size_t>(first) - column(), ' '));
  }
  indent_ = rest;
}

void Output::Truncate(size_t size) {
  if (size < buf_.size()) {
    buf_.resize(size);
    full_ = buf_.size() >= limit_;
  }
  FindLineStart();
}

}  // namespace isis::pft
