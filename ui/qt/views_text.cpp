// Labels, text boxes and rich text boxes.
#include <QSignalBlocker>
#include <QTextBlock>

#include "ui/qt/cp1252.h"
#include "ui/qt/rich_text_document.h"
#include "ui/qt/views.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

// The model separates lines by CR LF; Qt's plain text by LF.
QString ToWidgetLines(const std::string& text) {
  QString out = FromCp1252(text);
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return out;
}

std::string ToModelLines(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return ToCp1252(out);
}

}  // namespace

// ---- Label ----

LabelView::LabelView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QLabel(parent)), label_(static_cast<QLabel*>(widget())) {
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LabelView::SyncOwn(ui::Prop what) {
  if (what == ui::Prop::kCaption || what == ui::Prop::kText) {
    label_->setText(FromCp1252(control_.caption()));
  }
}

// ---- Text box ----

TextBoxView::TextBoxView(ui::Control& c, QWidget* parent) : ControlView(c, nullptr) {
  if (c.multi_line()) {
    lines_ = new QPlainTextEdit(parent);
    lines_->setTabChangesFocus(true);
    widget_ = lines_;
    Watch(lines_->viewport());
    QObject::connect(lines_, &QPlainTextEdit::textChanged, this, [this] { PushText(); });
    QObject::connect(lines_, &QPlainTextEdit::cursorPositionChanged, this,
                     [this] { PushSelection(); });
    QObject::connect(lines_, &QPlainTextEdit::selectionChanged, this, [this] { PushSelection(); });
  } else {
    line_ = new QLineEdit(parent);
    widget_ = line_;
    QObject::connect(line_, &QLineEdit::textEdited, this, [this] { PushText(); });
    QObject::connect(line_, &QLineEdit::cursorPositionChanged, this, [this] { PushSelection(); });
    QObject::connect(line_, &QLineEdit::selectionChanged, this, [this] { PushSelection(); });
  }
  Watch(widget_);
}

void TextBoxView::PushText() {
  if (pushing_ || detached()) return;
  {
    PushScope scope(pushing_);
    control_.UserSetText(line_ ? ToCp1252(line_->text()) : ToModelLines(lines_->toPlainText()));
  }
  // A locked box refuses the edit: show the model's text again.
  if (!detached()) SyncOwn(ui::Prop::kText);
}

void TextBoxView::PushSelection() {
  if (pushing_ || detached()) return;
  PushScope scope(pushing_);
  if (line_) {
    int start = line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    control_.UserSelect(start, static_cast<int>(line_->selectedText().size()));
    return;
  }
  QTextCursor cursor = lines_->textCursor();
  const std::string text = control_.text();
  int start = ui::ModelPosFromFlat(text, cursor.selectionStart());
  int end = ui::ModelPosFromFlat(text, cursor.selectionEnd());
  control_.UserSelect(start, end - start);
}

void TextBoxView::SyncOwn(ui::Prop what) {
  switch (what) {
    case ui::Prop::kText: {
      if (pushing_) return;
      QString text = line_ ? FromCp1252(control_.text()) : ToWidgetLines(control_.text());
      QSignalBlocker block(widget_);
      if (line_ && line_->text() != text) line_->setText(text);
      if (lines_ && lines_->toPlainText() != text) lines_->setPlainText(text);
      break;
    }
    case ui::Prop::kLocked:
      if (line_) line_->setReadOnly(control_.locked());
      if (lines_) lines_->setReadOnly(control_.locked());
      break;
    case ui::Prop::kSelection: {
      if (pushing_) return;
      QSignalBlocker block(widget_);
      if (line_) {
        line_->setSelection(control_.sel_start(), control_.sel_length());
        if (control_.sel_length() == 0) line_->setCursorPosition(control_.sel_start());
      } else {
        const std::string text = control_.text();
        QTextCursor cursor = lines_->textCursor();
        cursor.setPosition(ui::FlatPosFromModel(text, control_.sel_start()));
        cursor.setPosition(ui::FlatPosFromModel(text, control_.sel_start() + control_.sel_length()),
                           QTextCursor::KeepAnchor);
        lines_->setTextCursor(cursor);
      }
      break;
    }
    case ui::Prop::kStyle:
      if (line_) {
        line_->setEchoMode(control_.password_char() ? QLineEdit::Password : QLineEdit::Normal);
      }
      break;
    default:
      break;
  }
}

// ---- Rich text box ----

RichTextView::RichTextView(ui::Control& c, QWidget* parent)
    : ControlView(c, new QTextEdit(parent)), edit_(static_cast<QTextEdit*>(widget())) {
  edit_->setAcceptRichText(false);  // pasted text comes in plain, as the model keeps it
  edit_->setTabChangesFocus(true);
  Watch(edit_->viewport());
  QObject::connect(edit_->document(), &QTextDocument::contentsChanged, this,
                   [this] { PushEdit(); });
  QObject::connect(edit_, &QTextEdit::cursorPositionChanged, this, [this] { PushSelection(); });
  QObject::connect(edit_, &QTextEdit::selectionChanged, this, [this] { PushSelection(); });
}

void RichTextView::Rebuild() {
  PushScope scope(pushing_);
  QSignalBlocker block(edit_);
  RichTextDefaults defaults{control_.font(), control_.fore_color()};
  FillDocument(*edit_->document(), control_.rich(), defaults, ScreenDpi());
}

// The document tells only that something changed (its exact ranges are not
// reliable for the first edit); the edit is the span between the common
// start and the common end of the model's text and the widget's.
void RichTextView::PushEdit() {
  if (pushing_ || detached()) return;
  const std::string before = control_.text();
  QTextDocument* doc = edit_->document();
  const std::string after = ModelText(*doc, 0, doc->characterCount() - 1);
  if (before == after) return;
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) {
    ++prefix;
  }
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  bool accepted;
  {
    PushScope scope(pushing_);
    accepted = control_.UserEdit(static_cast<int>(prefix),
                                 static_cast<int>(before.size() - prefix - suffix),
                                 after.substr(prefix, after.size() - prefix - suffix));
  }
  // A refused edit (locked box), or a Change handler that rewrote the text:
  // show the model's content again.
  if (detached()) return;
  if (!accepted || control_.text() != ModelText(*doc, 0, doc->characterCount() - 1)) {
    QTextCursor keep = edit_->textCursor();
    Rebuild();
    edit_->setTextCursor(keep);
  }
}

void RichTextView::PushSelection() {
  if (pushing_ || detached()) return;
  PushScope scope(pushing_);
  QTextCursor cursor = edit_->textCursor();
  const std::string text = control_.text();
  int start = ui::ModelPosFromFlat(text, cursor.selectionStart());
  int end = ui::ModelPosFromFlat(text, cursor.selectionEnd());
  control_.UserSelect(start, end - start);
}

// A box about one line high (a worksheet's subfield) has no room for a
// scroll bar's arrows: it scrolls with the caret, as a text box does, and
// keeps a narrow margin so that its line is not clipped.
void RichTextView::FitToHeight() {
  const int line = QFontMetrics(ToQFont(control_.font())).lineSpacing();
  const bool one_line = edit_->height() < 2 * line + 2 * edit_->frameWidth();
  edit_->setVerticalScrollBarPolicy(one_line ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  edit_->document()->setDocumentMargin(one_line ? 1 : 4);
}

void RichTextView::SyncOwn(ui::Prop what) {
  switch (what) {
    case ui::Prop::kBounds:
      FitToHeight();
      break;
    case ui::Prop::kText:
    case ui::Prop::kFont:
    case ui::Prop::kColors:
      if (pushing_) return;
      Rebuild();
      SyncOwn(ui::Prop::kSelection);
      if (what == ui::Prop::kFont) FitToHeight();
      break;
    case ui::Prop::kLocked:
      edit_->setReadOnly(control_.locked());
      break;
    case ui::Prop::kSelection: {
      if (pushing_) return;
      PushScope scope(pushing_);
      const std::string& text = control_.rich().text();
      QTextCursor cursor = edit_->textCursor();
      cursor.setPosition(ui::FlatPosFromModel(text, control_.sel_start()));
      cursor.setPosition(ui::FlatPosFromModel(text, control_.sel_start() + control_.sel_length()),
                         QTextCursor::KeepAnchor);
      edit_->setTextCursor(cursor);
      break;
    }
    default:
      break;
  }
}

}  // namespace ui::qt
