#include "ui/qt/document_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/qt/cp1252.h"
#include "ui/qt/rich_text_document.h"

namespace ui::qt {
namespace {

using platform::Margins;
using platform::PrintStatus;

// Plain text keeps clear of the paper's edge by half an inch.
constexpr Margins kTextMargins{720, 720, 720, 720};
constexpr double kTwipsPerInch = 1440.0;

void FillPlain(QTextDocument& doc, std::string_view text) {
  QString plain = FromCp1252(text);
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(10);
  doc.setDefaultFont(font);
  doc.setPlainText(plain);
}

// The area inside the margins, in device pixels of the paper. Margins that
// leave no room are dropped rather than printing nothing.
QRectF BodyRect(const QPrinter& printer, const Margins& m) {
  const double scale = printer.resolution() / kTwipsPerInch;
  QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  QRectF body(m.left * scale, m.top * scale, paper.width() - (m.left + m.right) * scale,
              paper.height() - (m.top + m.bottom) * scale);
  if (body.width() < 1 || body.height() < 1) return QRectF(QPointF(0, 0), paper.size());
  return body;
}

// The page (from 0) a line of the laid-out document belongs to. The layout
// moves a line that would cross a page's end to the next page; the small
// tolerance absorbs its rounding.
int PageOf(double line_top, double page_height) {
  return static_cast<int>((line_top + 0.5) / page_height);
}

// Draws the lines of page `page`, each exactly once: drawing whole blocks
// under a clip would put a paragraph that runs over two pages into both,
// clipped from sight but still in the file's text.
void DrawPage(QPainter& painter, QTextDocument& doc, double page_height, int page) {
  QAbstractTextDocumentLayout* layout = doc.documentLayout();
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    QTextLayout* lines = block.layout();
    const QPointF origin = layout->blockBoundingRect(block).topLeft();
    for (int i = 0; i < lines->lineCount(); ++i) {
      QTextLine line = lines->lineAt(i);
      if (PageOf(origin.y() + line.y(), page_height) == page) line.draw(&painter, origin);
    }
  }
}

// Lays the document out in pages of the body's size and draws each page
// into its place on the paper. Returns whether the printer took every page.
bool PrintPages(QPainter& painter, QPrinter& printer, QTextDocument& doc, const QRectF& body,
                bool& first_page) {
  doc.documentLayout()->setPaintDevice(&printer);
  doc.setDocumentMargin(0);
  doc.setPageSize(body.size());
  const int pages = doc.pageCount();
  for (int page = 0; page < pages; ++page) {
    if (!first_page && !printer.newPage()) return false;
    first_page = false;
    painter.save();
    painter.translate(body.left(), body.top() - page * body.height());
    painter.setPen(Qt::black);
    DrawPage(painter, doc, body.height(), page);
    painter.restore();
  }
  return true;
}

// Draws a page of fixed marks and lines of text.
bool DrawFixedPage(QPainter& painter, QPrinter& printer, const platform::Drawing& drawing,
              bool& first_page) {
  if (!first_page && !printer.newPage()) return false;
  first_page = false;
  const double scale = printer.resolution() / kTwipsPerInch;
  for (const platform::Drawing::Rectangle& r : drawing.rectangles) {
    painter.fillRect(QRectF(r.left * scale, r.top * scale, r.width * scale, r.height * scale),
                     Qt::black);
  }
  painter.setPen(Qt::black);
  for (const platform::Drawing::Text& t : drawing.texts) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(t.points);
    font.setBold(t.bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    painter.drawText(QPointF(t.left * scale, t.top * scale + metrics.ascent()), FromCp1252(t.text));
  }
  return true;
}

}  // namespace

DocumentPrinter::DocumentPrinter(std::string name, std::function<void(QPrinter&)> configure)
    : name_(std::move(name)), configure_(std::move(configure)) {}

void DocumentPrinter::PrintText(std::string_view text) {
  // Texts sent one after another run on as one text, as on a line printer.
  if (!items_.empty() && !items_.back().rich) {
    items_.back().text += text;
  } else {
    items_.push_back({false, std::string(text), kTextMargins, nullptr});
  }
}

void DocumentPrinter::PrintRichText(std::string_view rtf, const Margins& margins) {
  items_.push_back({true, std::string(rtf), margins, nullptr});
}

void DocumentPrinter::PrintDrawing(const platform::Drawing& drawing) {
  drawings_.push_back(std::make_unique<platform::Drawing>(drawing));
  items_.push_back({false, "", {}, drawings_.back().get()});
}

PrintStatus DocumentPrinter::EndDoc() {
  if (items_.empty()) return {};
  std::vector<Item> items = std::move(items_);
  items_.clear();
  std::vector<std::unique_ptr<platform::Drawing>> drawings = std::move(drawings_);
  drawings_.clear();
  QPrinter printer(QPrinter::HighResolution);
  configure_(printer);
  printer.setFullPage(true);  // margins count from the paper's edge
  printer.setDocName(QStringLiteral("Quillor"));
  QPainter painter;
  if (!painter.begin(&printer)) return {false, "No se pudo abrir la impresora " + name_};
  bool first_page = true;
  bool ok = true;
  for (const Item& item : items) {
    if (item.drawing) {
      ok = ok && DrawFixedPage(painter, printer, *item.drawing, first_page);
      continue;
    }
    QTextDocument doc;
    if (item.rich) {
      FillFromRtf(doc, item.text, printer.resolution());
    } else {
      FillPlain(doc, item.text);
    }
    ok = ok && PrintPages(painter, printer, doc, BodyRect(printer, item.margins), first_page);
  }
  ok = painter.end() && ok && printer.printerState() != QPrinter::Error;
  if (!ok) return {false, "No se pudo imprimir en " + name_};
  return {};
}

std::unique_ptr<platform::Printer> MakeDocumentPrinter(std::string name,
                                                       std::function<void(QPrinter&)> configure) {
  return std::make_unique<DocumentPrinter>(std::move(name), std::move(configure));
}

std::unique_ptr<platform::Printer> OpenPdfPrinter(const std::string& pdf_path) {
  return std::make_unique<DocumentPrinter>(pdf_path, [pdf_path](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf_path));
    printer.setPageSize(QPageSize(QPageSize::A4));
  });
}

}  // namespace ui::qt
