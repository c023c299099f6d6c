// Control: selection and rich text.
#include "ui/control.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/form.h"
#include "ui/internal.h"

namespace ui {

using detail::Clamp;
using detail::IsListKind;

// ---- Selection ----

void Control::ClampSelection() {
  int len = static_cast<int>(text().size());
  sel_start_ = Clamp(sel_start_, 0, len);
  sel_length_ = Clamp(sel_length_, 0, len - sel_start_);
}

std::string Control::sel_text() const {
  std::string t = text();
  int start = Clamp(sel_start_, 0, static_cast<int>(t.size()));
  return t.substr(start, sel_length_);
}

Control& Control::SetSelStart(int pos) { return SetSelection(pos, 0); }

Control& Control::SetSelLength(int len) { return SetSelection(sel_start_, len); }

Control& Control::SetSelection(int start, int length) {
  int old_start = sel_start_, old_length = sel_length_;
  sel_start_ = start;
  sel_length_ = length;
  ClampSelection();
  if (sel_start_ != old_start || sel_length_ != old_length) Changed(Prop::kSelection);
  return *this;
}

Control& Control::SetSelText(std::string_view text) {
  if (!TakesText()) return *this;
  ClampSelection();
  int start = sel_start_;
  int removed = sel_length_;
  if (removed == 0 && text.empty()) return *this;
  if (kind_ == ControlKind::kRichTextBox) {
    rich_->Replace(start, removed, text, rich_->CaretFormat(start));
  } else {
    text_.replace(start, removed, text);
  }
  sel_start_ = start + static_cast<int>(text.size());
  sel_length_ = 0;
  Changed(Prop::kText);
  Changed(Prop::kSelection);
  RaiseChange();
  return *this;
}

// ---- Rich text ----

std::string Control::text_rtf() const { return rich_->Rtf(); }

Control& Control::SetTextRtf(std::string_view rtf) {
  RichText doc;
  doc.SetRtf(rtf);
  if (doc == *rich_) return *this;
  *rich_ = std::move(doc);
  sel_start_ = 0;
  sel_length_ = 0;
  Changed(Prop::kText);
  Changed(Prop::kSelection);
  RaiseChange();
  return *this;
}

CharFormat Control::sel_format() const {
  return sel_length_ > 0 ? rich_->FormatAt(sel_start_) : rich_->CaretFormat(sel_start_);
}

bool Control::sel_underline() const {
  if (sel_length_ == 0) return rich_->CaretFormat(sel_start_).underline;
  int end = sel_start_ + sel_length_;
  for (const TextRun& run : rich_->runs()) {
    if (run.start < end && run.start + run.length > sel_start_ && !run.format.underline) {
      return false;
    }
  }
  return true;
}

bool Control::sel_bold() const { return sel_format().bold; }

double Control::sel_font_size() const {
  double size = sel_format().size;
  return size > 0 ? size : font_.size;
}

Control& Control::SetSelFontSize(double points) {
  rich_->ChangeFormat(sel_start_, sel_length_, [points](CharFormat& f) { f.size = points; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelBold(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.bold = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelItalic(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.italic = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelUnderline(bool v) {
  rich_->ChangeFormat(sel_start_, sel_length_, [v](CharFormat& f) { f.underline = v; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelColor(std::optional<Color> c) {
  rich_->ChangeFormat(sel_start_, sel_length_, [c](CharFormat& f) { f.color = c; });
  Changed(Prop::kText);
  return *this;
}

Control& Control::SetSelIndent(int left_indent, int first_line_indent) {
  ParaFormat p = rich_->ParagraphAt(sel_start_);
  p.left_indent = left_indent;
  p.first_line_indent = first_line_indent;
  rich_->SetParagraphFormat(sel_start_, sel_length_, p);
  Changed(Prop::kText);
  return *this;
}

}  // namespace ui
