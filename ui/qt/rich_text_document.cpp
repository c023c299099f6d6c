#include "ui/qt/rich_text_document.h"

#include <QTextBlock>
#include <QTextCursor>

#include "ui/qt/cp1252.h"
#include "ui/qt/widget_look.h"

namespace ui::qt {
namespace {

constexpr double kTwipsPerInch = 1440.0;

QTextCharFormat CharFormatOf(const ui::CharFormat& f, const RichTextDefaults& defaults) {
  QTextCharFormat out;
  QFont font = ToQFont(defaults.font);
  if (!f.font.empty()) font.setFamilies({FromCp1252(f.font)});
  if (f.size > 0) font.setPointSizeF(f.size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  out.setFont(font);
  std::optional<ui::Color> color = f.color ? f.color : defaults.fore_color;
  if (color) out.setForeground(ToQColor(*color));
  return out;
}

QTextBlockFormat BlockFormatOf(const ui::ParaFormat& p, double dpi) {
  QTextBlockFormat out;
  out.setLeftMargin(p.left_indent * dpi / kTwipsPerInch);
  out.setTextIndent(p.first_line_indent * dpi / kTwipsPerInch);
  switch (p.alignment) {
    case ui::Alignment::kLeft:
      out.setAlignment(Qt::AlignLeft);
      break;
    case ui::Alignment::kCenter:
      out.setAlignment(Qt::AlignHCenter);
      break;
    case ui::Alignment::kRight:
      out.setAlignment(Qt::AlignRight);
      break;
    case ui::Alignment::kJustify:
      out.setAlignment(Qt::AlignJustify);
      break;
  }
  return out;
}

// A lone CR or LF is one character in the model but would start a block in
// Qt; a line separator keeps the positions in step.
QString RunText(std::string_view piece) {
  QString text = FromCp1252(piece);
  for (QChar& ch : text) {
    if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QChar::LineSeparator;
  }
  return text;
}

}  // namespace

void FillDocument(QTextDocument& doc, const ui::RichText& rich, const RichTextDefaults& defaults,
                  double dpi) {
  doc.clear();
  doc.setDefaultFont(ToQFont(defaults.font));
  const std::vector<ui::ParaFormat>& paragraphs = rich.paragraphs();
  auto para = [&](size_t i) {
    return BlockFormatOf(i < paragraphs.size() ? paragraphs[i] : ui::ParaFormat{}, dpi);
  };
  QTextCursor cursor(&doc);
  cursor.beginEditBlock();
  cursor.setBlockFormat(para(0));
  cursor.setBlockCharFormat(CharFormatOf({}, defaults));
  size_t paragraph = 0;
  const std::string& text = rich.text();
  for (const ui::TextRun& run : rich.runs()) {
    QTextCharFormat format = CharFormatOf(run.format, defaults);
    std::string_view rest(text.data() + run.start, run.length);
    for (size_t brk; (brk = rest.find("\r\n")) != std::string_view::npos;) {
      cursor.insertText(RunText(rest.substr(0, brk)), format);
      cursor.insertBlock(para(++paragraph), format);
      rest.remove_prefix(brk + 2);
    }
    cursor.insertText(RunText(rest), format);
  }
  cursor.endEditBlock();
}

void FillFromRtf(QTextDocument& doc, std::string_view rtf, double dpi) {
  ui::RichText rich;
  rich.SetRtf(rtf);
  RichTextDefaults defaults;
  defaults.font.name = "Times New Roman";  // the rich text box's usual font
  defaults.font.size = 12;
  FillDocument(doc, rich, defaults, dpi);
}

std::string ModelText(const QTextDocument& doc, int position, int length) {
  QTextCursor cursor(const_cast<QTextDocument*>(&doc));
  cursor.setPosition(position);
  cursor.setPosition(position + length, QTextCursor::KeepAnchor);
  QString text = cursor.selectedText();
  text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return ToCp1252(text);
}

}  // namespace ui::qt
