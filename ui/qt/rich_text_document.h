// The rich text model shown with Qt: a ui::RichText written into a
// QTextDocument, and a QTextDocument's text read back in the model's form.
#pragma once

#include <QTextDocument>
#include <optional>
#include <string>
#include <string_view>

#include "ui/richtext.h"
#include "ui/types.h"

namespace ui::qt {

// The box's font and colour, used where the text states none.
struct RichTextDefaults {
  ui::Font font;
  std::optional<ui::Color> fore_color;
};

// Replaces the document's content by `rich`: one block per paragraph (CR LF),
// each run with its font, size, bold, italic, underline and colour, each
// paragraph with its alignment and indents. Indents in twips become pixels
// of a device of `dpi` dots per inch (the screen's, or the printer's when the
// document is laid out on a printer). Qt positions then equal the model's
// positions counted with CR LF as one character (ui::FlatPosFromModel).
void FillDocument(QTextDocument& doc, const ui::RichText& rich, const RichTextDefaults& defaults,
                  double dpi);

// The same from RTF (plain text when it does not start with "{\rtf").
void FillFromRtf(QTextDocument& doc, std::string_view rtf, double dpi);

// Text of doc[position, position + length) in the model's form: paragraph
// breaks as CR LF, CP1252.
std::string ModelText(const QTextDocument& doc, int position, int length);

}  // namespace ui::qt
