#include "ui/qt/rich_text_document.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>

namespace ui::qt {
namespace {

QTextCharFormat FormatAt(QTextDocument& doc, int flat_pos) {
  QTextCursor cursor(&doc);
  cursor.setPosition(flat_pos + 1);  // the format of the character before the cursor
  return cursor.charFormat();
}

TEST(RichTextDocumentTest, ShowsRunsAndParagraphsWithTheirStyles) {
  const char* rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;}"
      "\\pard\\li720\\fi-360 Plain \\b bold\\b0  \\ul link\\ul0\\par"
      "\\pard\\qc\\cf1\\fs40 Rojo \\i it\\i0\\par"
      "\\pard\\f1 Pe\\'f1a\\tab x}";
  QTextDocument doc;
  FillFromRtf(doc, rtf, 96);
  ASSERT_EQ(doc.blockCount(), 3);
  EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("Plain bold link\nRojo it\nPeña\tx"));

  QTextBlock first = doc.firstBlock();
  EXPECT_DOUBLE_EQ(first.blockFormat().leftMargin(), 48);   // 720 twips at 96 DPI
  EXPECT_DOUBLE_EQ(first.blockFormat().textIndent(), -24);  // -360 twips
  EXPECT_FALSE(FormatAt(doc, 0).font().bold());
  EXPECT_TRUE(FormatAt(doc, 6).font().bold());        // "bold"
  EXPECT_TRUE(FormatAt(doc, 11).font().underline());  // "link"
  EXPECT_FALSE(FormatAt(doc, 10).font().underline());

  QTextBlock second = first.next();
  EXPECT_EQ(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const int rojo = second.position();
  EXPECT_EQ(FormatAt(doc, rojo).foreground().color(), QColor(255, 0, 0));
  EXPECT_DOUBLE_EQ(FormatAt(doc, rojo).font().pointSizeF(), 20);
  EXPECT_TRUE(FormatAt(doc, rojo + 5).font().italic());

  EXPECT_TRUE(FormatAt(doc, second.next().position()).font().families().contains("Courier New"));
}

TEST(RichTextDocumentTest, PositionsAndTextMatchTheModel) {
  ui::RichText rich;
  rich.SetPlainText("uno\r\ndos\r\n\r\ntres\nsolo");
  QTextDocument doc;
  FillDocument(doc, rich, {}, 96);
  const std::string& text = rich.text();
  // Every model position maps to the Qt position that holds the same character.
  EXPECT_EQ(ModelText(doc, 0, doc.characterCount() - 1), text);
  for (int model : {0, 3, 5, 8, 10, 12, 16, 17}) {
    int flat = ui::FlatPosFromModel(text, model);
    EXPECT_EQ(ModelText(doc, flat, 1), text.substr(model, text[model] == '\r' ? 2 : 1)) << model;
  }
  EXPECT_EQ(ModelText(doc, ui::FlatPosFromModel(text, 5), 5), "dos\r\n\r\n");
}

TEST(RichTextDocumentTest, UnreadableRtfStillShowsText) {
  QTextDocument doc;
  FillFromRtf(doc, "{\\rtf1 a}}}}{\\b b", 96);
  EXPECT_FALSE(doc.toPlainText().isEmpty());
  FillFromRtf(doc, "sin formato", 96);
  EXPECT_EQ(doc.toPlainText(), "sin formato");
}

}  // namespace
}  // namespace ui::qt
