#include "ui/richtext.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/form.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

// The deleted-record banners of the search tab, as the system writes them.
const char kBanner[] =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss MS Sans "
    "Serif;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
    "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\deflang1034\\pard\\plain\\f2\\fs17\\parfc3 "
    "{ \\fs24 \\cf3 REGISTRO BORRADO}}";
const char kBannerAfterFormat[] =
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans "
    "Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}{\\f2\\fswiss MS Sans "
    "Serif;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
    "\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\\deflang1034\\pard\\plain\\f2\\fs17\\parfc3 "
    " "
    "\\cf3 REGISTRO BORRADO}";

TEST(RtfReader, DeletedBannersShowTheirWordsInColourThree) {
  for (const char* banner : {kBanner, kBannerAfterFormat}) {
    RichText doc = ParseRtf(banner);
    EXPECT_EQ(doc.text(), " REGISTRO BORRADO") << banner;
    CharFormat f = doc.FormatAt(5);
    EXPECT_EQ(f.color, Rgb(255, 0, 0));
    EXPECT_EQ(f.font, "MS Sans Serif");
  }
  EXPECT_EQ(ParseRtf(kBanner).FormatAt(5).size, 12);
  EXPECT_EQ(ParseRtf(kBannerAfterFormat).FormatAt(5).size, 8.5);
}

TEST(RtfReader, ListingWithIndentsBoldKeysAndAccents) {
  RichText doc = ParseRtf(
      "{\\rtf1\\ansi\\par {\\fs28 LISTADO DE INVENTARIO DEL 12/04/2004}\\par\\par "
      "\\li1000\\fi-1000 {\\b 0001234}  - Cuentos de la selva / Horacio Quiroga. -- "
      "Buenos Aires\\par \\li1000\\fi-1000 {\\b 0001235}  - T\\'edtulo\\par }");
  EXPECT_EQ(doc.text(),
            "\r\nLISTADO DE INVENTARIO DEL 12/04/2004\r\n\r\n0001234  - Cuentos de la selva / "
            "Horacio Quiroga. -- Buenos Aires\r\n0001235  - T\xedtulo\r\n");
  EXPECT_EQ(doc.FormatAt(3).size, 14);
  size_t key = doc.text().find("0001234");
  EXPECT_TRUE(doc.FormatAt(static_cast<int>(key)).bold);
  EXPECT_FALSE(doc.FormatAt(static_cast<int>(key) + 9).bold);
  ParaFormat entry = doc.ParagraphAt(static_cast<int>(key));
  EXPECT_EQ(entry.left_indent, 1000);
  EXPECT_EQ(entry.first_line_indent, -1000);
  EXPECT_EQ(doc.ParagraphAt(3).left_indent, 0);
}

TEST(RtfReader, RecordDisplayWithCopyLinesAndSurplusBraces) {
  // A labelled display whose format left groups open, then the copy lines and the closing
  // braces the system appends (more than needed).
  RichText doc = ParseRtf(
      "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue128;\\red255\\green0\\blue0;}{\\b Autor:} "
      "Quiroga, Horacio{\\ul www.example.org}\\par ACCESO: \\tab {\\b  \\cf2 000123}-\\tab 863 "
      "QUI\\tab{\\cf2 Prestado hasta 20/04/2004}}}}}}}}}}}}}}");
  EXPECT_EQ(doc.text(),
            "Autor: Quiroga, Horaciowww.example.org\r\nACCESO: \t 000123-\t863 QUI\tPrestado "
            "hasta 20/04/2004");
  int inventory = static_cast<int>(doc.text().find("000123"));
  EXPECT_EQ(doc.FormatAt(inventory).color, Rgb(255, 0, 0));
  int link = static_cast<int>(doc.text().find("www"));
  EXPECT_TRUE(doc.FormatAt(link + 2).underline);
  EXPECT_FALSE(doc.FormatAt(link - 2).underline);
}

TEST(RtfReader, SymbolsUnicodeAndSkippedDestinations) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 a\\{b\\}c\\\\d}", "a{b}c\\d"},
      {"{\\rtf1 \\'e1\\'F1}", "\xe1\xf1"},
      {"{\\rtf1 \\u8364?\\u233?}", "\x80\xe9"},
      {"{\\rtf1\\uc2 \\u-3913xy z}", "? z"},
      {"{\\rtf1 \\bullet\\ldblquote x\\rdblquote\\emdash}", "\x95\x93x\x94\x97"},
      {"{\\rtf1{\\*\\generator Writer;}{\\info{\\title secret}}{\\stylesheet{\\s0 Normal;}}ok}",
       "ok"},
      {"{\\rtf1{\\*\\unknowndest hidden {nested} text}shown}", "shown"},
      {"{\\rtf1{\\pict\\bin6 }}}}}}}after}", "after"},
      {"{\\rtf1 line1\\line line2\\tab x\\~y}", "line1\r\nline2\tx\xa0y"},
      {"{\\rtf1\n{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}}}", "link"},
      {"plain text, not RTF", "plain text, not RTF"},
  };
  for (const Case& c : cases) EXPECT_EQ(RtfToText(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, MalformedInputGivesSomeTextAndNeverCrashes) {
  struct Case {
    std::string rtf;
    std::string text;
  };
  const Case cases[] = {
      {"{\\rtf1 {\\b open", "open"},
      {"{\\rtf1 x}}}}}}}}} y", "x y"},
      {"{\\rtf1 \\'z1\\'4", "z14"},  // bad escapes show as text
      {"{\\rtf1 \\", ""},
      {"{\\rtf1 \\" + std::string(500, 'a') + "99999999999999999 t}", "t"},
      {"{\\rtf1 \\fs-999999999 \\cf99999 \\f77 big}", "big"},
      {"{\\rtf1{\\colortbl\\red999;;}\\cf1 c}", "c"},
      {"{\\rtf1 \\bin999999999", ""},
      {"{\\rtf1 " + std::string(100000, '{') + "deep" + std::string(100000, '}') + " end}", " end"},
      {"{\\rtf1 " + std::string(kMaxRtfDepth - 2, '{') + "kept}", "kept"},
      {std::string("{\\rtf1 a\0b}", 11), "ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RtfToText(c.rtf), c.text) << c.rtf.substr(0, 60);
  }
  // Control characters inside a font name are dropped, as the writer could not write them.
  const char kNulInName[] = "{\\rtf1{\\fonttbl{\\f0 Ari\0al;}}\\f0 x}";
  RichText font = ParseRtf(std::string(kNulInName, sizeof kNulInName - 1));
  EXPECT_EQ(font.FormatAt(0).font, "Arial");
  EXPECT_TRUE(ParseRtf(WriteRtf(font)) == font);
  // The colour table entry beyond 255 is clamped, not wrapped.
  EXPECT_EQ(ParseRtf("{\\rtf1{\\colortbl\\red999;}\\cf0 c}").FormatAt(0).color, Rgb(255, 0, 0));
}

TEST(RtfWriter, RoundTripKeepsTextAndFormats) {
  RichText doc;
  doc.SetPlainText("Autor:\tP\xe9rez {Juan} \\ 100%\r\nT\xedtulo largo\r\n\r\nfin");
  doc.ChangeFormat(0, 6, [](CharFormat& f) { f.bold = true; });
  doc.ChangeFormat(7, 5, [](CharFormat& f) {
    f.italic = true;
    f.color = Rgb(255, 0, 0);
    f.font = "Arial";
  });
  doc.ChangeFormat(14, 6, [](CharFormat& f) {
    f.underline = true;
    f.size = 14.5;
  });
  doc.SetParagraphFormat(30, 1, ParaFormat{1000, -1000, Alignment::kLeft});
  doc.SetParagraphFormat(doc.length(), 0, ParaFormat{0, 0, Alignment::kCenter});

  std::string rtf = WriteRtf(doc);
  RichText back = ParseRtf(rtf);
  EXPECT_EQ(back.text(), doc.text());
  EXPECT_TRUE(back == doc) << rtf;
  EXPECT_EQ(WriteRtf(back), rtf);

  for (const char* banner : {kBanner, kBannerAfterFormat}) {
    RichText parsed = ParseRtf(banner);
    EXPECT_TRUE(ParseRtf(WriteRtf(parsed)) == parsed);
  }
  RichText empty;
  EXPECT_TRUE(ParseRtf(WriteRtf(empty)) == empty);
}

// Runs cover the text without gaps or empty runs; one paragraph format per paragraph.
void ExpectConsistent(const RichText& doc) {
  int at = 0;
  for (const TextRun& r : doc.runs()) {
    ASSERT_EQ(r.start, at);
    ASSERT_GT(r.length, 0);
    at += r.length;
  }
  ASSERT_EQ(at, doc.length());
  size_t breaks = 0;
  for (size_t i = doc.text().find("\r\n"); i != std::string::npos;
       i = doc.text().find("\r\n", i + 2)) {
    ++breaks;
  }
  ASSERT_EQ(doc.paragraphs().size(), breaks + 1);
}

// Random RTF-like input, then random edits: whatever the document holds, it stays
// consistent and the writer expresses it exactly.
TEST(RtfWriter, RoundTripOfWhateverTheReaderMakesOfRandomInput) {
  const char* const pieces[] = {
      "{",         "}",      "\\b ",    "\\b0 ",    "\\i ",    "\\ul ",      "\\ulnone ",
      "\\par ",    "\\tab ", "\\cf1 ",  "\\cf2 ",   "\\fs30 ", "\\f1 ",      "\\li720 ",
      "\\fi-360 ", "\\qc ",  "\\pard ", "\\plain ", "\\'e9",   "\\{",        "\\\\",
      "a",         "b c",    "\t",      "\r\n",     ";",       "{\\*\\x y}", "\\u8364?"};
  const std::string header =
      "{\\rtf1{\\fonttbl{\\f1 Arial;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\"
      "blue128;}";
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string rtf = header;
    int n = static_cast<int>(next() % 40);
    for (int i = 0; i < n; ++i) rtf += pieces[next() % std::size(pieces)];
    RichText doc = ParseRtf(rtf);
    ExpectConsistent(doc);
    for (int edit = 0; edit < 3; ++edit) {
      // Edits start and end on character boundaries, never inside a CR LF pair.
      auto boundary = [&] {
        int pos = doc.length() == 0 ? 0 : static_cast<int>(next() % (doc.length() + 1));
        return pos > 0 && doc.text()[pos - 1] == '\r' ? pos - 1 : pos;
      };
      int from = boundary();
      int to = std::max(from, boundary());
      if (next() % 2 == 0) {
        const char* inserted[] = {"", "x", "\r\nnew", "\t{\\}"};
        CharFormat f;
        f.bold = next() % 2 == 0;
        doc.Replace(from, to - from, inserted[next() % 4], f);
      } else {
        doc.ChangeFormat(from, to - from, [](CharFormat& f) { f.underline = !f.underline; });
      }
      ExpectConsistent(doc);
    }
    std::string written = WriteRtf(doc);
    ASSERT_TRUE(ParseRtf(written) == doc) << rtf << "\n" << written;
  }
}

TEST(RichText, EditsKeepFormatsAndParagraphs) {
  RichText doc = ParseRtf("{\\rtf1 {\\b bold}plain\\par \\li500 second}");
  doc.Replace(4, 0, "er", doc.CaretFormat(4));  // typed after "bold": bold too
  EXPECT_EQ(doc.text(), "bolderplain\r\nsecond");
  EXPECT_TRUE(doc.FormatAt(5).bold);
  EXPECT_FALSE(doc.FormatAt(6).bold);
  doc.Replace(11, 2, "", CharFormat{});  // joins the paragraphs
  EXPECT_EQ(doc.text(), "bolderplainsecond");
  EXPECT_EQ(doc.paragraphs().size(), 1u);
  doc.Replace(0, 0, "a\r\nb\r\n", CharFormat{});
  EXPECT_EQ(doc.paragraphs().size(), 3u);

  EXPECT_EQ(ModelPosFromFlat("ab\r\ncd", 3), 4);
  EXPECT_EQ(FlatPosFromModel("ab\r\ncd", 4), 3);
  EXPECT_EQ(ModelPosFromFlat("ab", 9), 2);
}

TEST(RichTextBox, CaretUnderlineFontSizeAndTyping) {
  testing::Driver d;
  Form f("f");
  Control& box = f.Add(ControlKind::kRichTextBox, "RichDisplay").SetFontSize(10);
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  f.Show();
  box.SetTextRtf("{\\rtf1 Ver {\\ul www.example.org} o {\\fs28 nada}}");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.text(), "Ver www.example.org o nada");

  // The caret's format is that of the character before it, as rich edit controls give it.
  box.SetSelStart(8);
  EXPECT_TRUE(box.sel_underline());
  box.SetSelStart(4);
  EXPECT_FALSE(box.sel_underline());
  box.SetSelection(4, 15);
  EXPECT_TRUE(box.sel_underline());
  box.SetSelection(2, 5);
  EXPECT_FALSE(box.sel_underline());

  // Text without its own size follows the box's font; stated sizes stay.
  box.SetSelStart(1);
  EXPECT_EQ(box.sel_font_size(), 10);
  box.SetFontSize(12);
  EXPECT_EQ(box.sel_font_size(), 12);
  box.SetSelStart(static_cast<int>(box.text().size()));
  EXPECT_EQ(box.sel_font_size(), 14);
  box.SetSelection(0, 3);
  box.SetSelFontSize(20);
  box.SetSelStart(2);
  EXPECT_EQ(box.sel_font_size(), 20);

  // Typing inside the link continues the link; the formats around stay.
  box.SetSelStart(10);
  d.Type(box, "X");
  EXPECT_EQ(box.text(), "Ver www.exXample.org o nada");
  EXPECT_TRUE(box.rich().FormatAt(10).underline);
  EXPECT_TRUE(ParseRtf(box.text_rtf()) == box.rich());
}

}  // namespace
}  // namespace ui
