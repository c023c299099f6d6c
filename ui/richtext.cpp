#include "ui/richtext.h"

#include <algorithm>

namespace ui {
namespace {

int CountBreaks(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      ++n;
      ++i;
    }
  }
  return n;
}

}  // namespace

void RichText::SetPlainText(std::string_view text) {
  text_ = text;
  runs_.clear();
  if (!text_.empty()) runs_.push_back(TextRun{0, length(), CharFormat{}});
  paragraphs_.assign(CountBreaks(text_) + 1, ParaFormat{});
}

void RichText::SetRtf(std::string_view rtf) { *this = ParseRtf(rtf); }

std::string RichText::Rtf() const { return WriteRtf(*this); }

void RichText::Assign(std::string text, std::vector<TextRun> runs,
                      std::vector<ParaFormat> paragraphs) {
  text_ = std::move(text);
  runs_ = std::move(runs);
  paragraphs_ = std::move(paragraphs);
  Normalize();
}

CharFormat RichText::FormatAt(int pos) const {
  if (runs_.empty()) return CharFormat{};
  pos = std::clamp(pos, 0, length() - 1);
  auto it = std::upper_bound(runs_.begin(), runs_.end(), pos,
                             [](int p, const TextRun& r) { return p < r.start; });
  return it == runs_.begin() ? runs_.front().format : std::prev(it)->format;
}

CharFormat RichText::CaretFormat(int caret) const { return FormatAt(caret > 0 ? caret - 1 : 0); }

ParaFormat RichText::ParagraphAt(int pos) const {
  pos = std::clamp(pos, 0, length());
  int index = CountBreaks(std::string_view(text_).substr(0, pos));
  return paragraphs_[std::min<size_t>(index, paragraphs_.size() - 1)];
}

void RichText::SplitRunAt(int pos) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    TextRun& r = runs_[i];
    if (r.start < pos && pos < r.start + r.length) {
      TextRun tail{pos, r.start + r.length - pos, r.format};
      r.length = pos - r.start;
      runs_.insert(runs_.begin() + i + 1, tail);
      return;
    }
  }
}

void RichText::Replace(int start, int removed, std::string_view inserted,
                       const CharFormat& format) {
  start = std::clamp(start, 0, length());
  removed = std::clamp(removed, 0, length() - start);
  int end = start + removed;
  int delta = static_cast<int>(inserted.size()) - removed;

  // Paragraphs: those whose breaks are removed go, those of inserted breaks copy the format
  // of the paragraph where the edit starts.
  int first = CountBreaks(std::string_view(text_).substr(0, start));
  int gone = CountBreaks(std::string_view(text_).substr(start, removed));
  ParaFormat here = paragraphs_[std::min<size_t>(first, paragraphs_.size() - 1)];
  auto from = paragraphs_.begin() + std::min<size_t>(first + 1, paragraphs_.size());
  auto to = from + std::min<ptrdiff_t>(gone, paragraphs_.end() - from);
  from = paragraphs_.erase(from, to);
  paragraphs_.insert(from, CountBreaks(inserted), here);

  SplitRunAt(start);
  SplitRunAt(end);
  std::vector<TextRun> runs;
  runs.reserve(runs_.size() + 1);
  bool placed = false;
  for (TextRun& r : runs_) {
    if (r.start + r.length <= start) {
      runs.push_back(r);
    } else if (r.start >= end) {
      if (!placed) {
        runs.push_back(TextRun{start, static_cast<int>(inserted.size()), format});
        placed = true;
      }
      r.start += delta;
      runs.push_back(r);
    }
  }
  if (!placed) runs.push_back(TextRun{start, static_cast<int>(inserted.size()), format});
  runs_ = std::move(runs);
  text_.replace(start, removed, inserted);
  Normalize();
}

void RichText::SetParagraphFormat(int start, int length, const ParaFormat& format) {
  start = std::clamp(start, 0, this->length());
  int end = std::clamp(start + std::max(length, 0), start, this->length());
  int first = CountBreaks(std::string_view(text_).substr(0, start));
  int last = CountBreaks(std::string_view(text_).substr(0, end));
  for (int i = first; i <= last && i < static_cast<int>(paragraphs_.size()); ++i) {
    paragraphs_[i] = format;
  }
}

void RichText::Normalize() {
  std::vector<TextRun> merged;
  merged.reserve(runs_.size());
  for (const TextRun& r : runs_) {
    if (r.length <= 0) continue;
    if (!merged.empty() && merged.back().format == r.format &&
        merged.back().start + merged.back().length == r.start) {
      merged.back().length += r.length;
    } else {
      merged.push_back(r);
    }
  }
  runs_ = std::move(merged);
  size_t paragraphs = static_cast<size_t>(CountBreaks(text_)) + 1;
  if (paragraphs_.size() != paragraphs) {
    ParaFormat last = paragraphs_.empty() ? ParaFormat{} : paragraphs_.back();
    paragraphs_.resize(paragraphs, last);
  }
}

bool operator==(const RichText& a, const RichText& b) {
  if (a.text_ != b.text_ || a.paragraphs_ != b.paragraphs_ || a.runs_.size() != b.runs_.size()) {
    return false;
  }
  for (size_t i = 0; i < a.runs_.size(); ++i) {
    const TextRun& x = a.runs_[i];
    const TextRun& y = b.runs_[i];
    if (x.start != y.start || x.length != y.length || !(x.format == y.format)) return false;
  }
  return true;
}

std::string RtfToText(std::string_view rtf) { return ParseRtf(rtf).text(); }

int ModelPosFromFlat(std::string_view text, int flat) {
  int model = 0;
  int n = static_cast<int>(text.size());
  for (int f = 0; f < flat && model < n; ++f) {
    model += (text[model] == '\r' && model + 1 < n && text[model + 1] == '\n') ? 2 : 1;
  }
  return model;
}

int FlatPosFromModel(std::string_view text, int model) {
  model = std::clamp(model, 0, static_cast<int>(text.size()));
  return model - CountBreaks(text.substr(0, model));
}

}  // namespace ui
