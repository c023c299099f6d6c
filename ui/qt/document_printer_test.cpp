// Documents printed to PDF, read back with pdftotext (poppler-utils): the
// pages, the text and where the text sits on the paper.
#include "ui/qt/document_printer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <regex>

#include "platform/process.h"
#include "testing/testsupport.h"

namespace ui::qt {
namespace {

using platform::Printer;
using platform::PrintStatus;
using platform::RunProgram;
using platform::Wait;

class PdfPrintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ui_qt_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    QUILLOR_NEEDS(testsupport::ProgramInstalled("pdftotext"),
                  "pdftotext (poppler-utils) is not installed");
  }
  // The text of the PDF, pages separated by form feeds; with bbox=true the
  // words with their boxes in points, as pdftotext -bbox writes them.
  std::string PdfText(const std::string& pdf, bool bbox = false) {
    std::string out = tmp_.file(bbox ? "bbox.html" : "text.txt");
    std::vector<std::string> argv = {"pdftotext", "-enc", "UTF-8"};
    if (bbox) argv.push_back("-bbox");
    argv.insert(argv.end(), {pdf, out});
    EXPECT_TRUE(RunProgram(argv, Wait::kYes).ok());
    return testsupport::ReadFileBytes(out);
  }
  static int Pages(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\f'));
  }
  testsupport::TempDir tmp_;
};

TEST_F(PdfPrintingTest, PlainTextComesOutInOneJobWithItsLines) {
  const std::string pdf = tmp_.file("boleta.pdf");
  std::unique_ptr<Printer> printer = OpenPdfPrinter(pdf);
  printer->PrintText("\r\n\r\nBiblioteca Escolar\r\nFecha: 05/03/04\r\nAna P\xE9rez\r\n");
  printer->PrintText(" lleva en pr\xE9stamo El t\xFAnel");
  PrintStatus status = printer->EndDoc();
  ASSERT_TRUE(status.ok) << status.error;
  std::string text = PdfText(pdf);
  EXPECT_EQ(Pages(text), 1);
  // pdftotext drops the blank that begins the last line.
  EXPECT_NE(text.find("Biblioteca Escolar\nFecha: 05/03/04\nAna Pérez\nlleva en préstamo El túnel"),
            std::string::npos)
      << text;
}

TEST_F(PdfPrintingTest, RichTextFillsPagesWithinTheMargins) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
  for (int i = 1; i <= 120; ++i) {
    rtf += "\\b Registro " + std::to_string(i) + "\\b0  autor, t\\'edtulo y pie de imprenta\\par ";
  }
  rtf += "}";
  const std::string pdf = tmp_.file("registros.pdf");
  std::unique_ptr<Printer> printer = OpenPdfPrinter(pdf);
  // The narrow column of a record printed in ISBD: 1800 twips left, 6000 right.
  printer->PrintRichText(rtf, {1800, 1000, 6000, 1000});
  ASSERT_TRUE(printer->EndDoc().ok);

  std::string text = PdfText(pdf);
  EXPECT_GT(Pages(text), 1);
  size_t at = 0;
  for (int i = 1; i <= 120; ++i) {  // every record, in order
    at = text.find("Registro " + std::to_string(i) + " ", at);
    ASSERT_NE(at, std::string::npos) << "Registro " << i;
  }
  EXPECT_NE(text.find("título"), std::string::npos);

  // Margins in points (20 twips each) on an A4 page of 595 x 842 points.
  std::string boxes = PdfText(pdf, true);
  std::regex word(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
  double min_x = 1e9, min_y = 1e9, max_x = 0, max_y = 0;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
       it != std::sregex_iterator(); ++it) {
    min_x = std::min(min_x, std::stod((*it)[1]));
    min_y = std::min(min_y, std::stod((*it)[2]));
    max_x = std::max(max_x, std::stod((*it)[3]));
    max_y = std::max(max_y, std::stod((*it)[4]));
  }
  EXPECT_NEAR(min_x, 90, 2);          // left margin 1800 twips
  EXPECT_GE(min_y, 50 - 1);           // top margin 1000 twips
  EXPECT_LE(max_x, 595.3 - 300 + 1);  // right margin 6000 twips
  EXPECT_LE(max_y, 841.9 - 50 + 1);   // bottom margin 1000 twips
}

TEST_F(PdfPrintingTest, EachKindOfTextStartsItsOwnPages) {
  const std::string pdf = tmp_.file("mixto.pdf");
  std::unique_ptr<Printer> printer = OpenPdfPrinter(pdf);
  printer->PrintRichText("{\\rtf1 uno}", {1000, 1000, 1000, 1000});
  printer->PrintRichText("{\\rtf1 dos}", {1000, 1000, 1000, 1000});
  printer->PrintText("tres");
  ASSERT_TRUE(printer->EndDoc().ok);
  std::string text = PdfText(pdf);
  EXPECT_EQ(Pages(text), 3);
  EXPECT_LT(text.find("uno"), text.find("dos"));
  EXPECT_LT(text.find("dos"), text.find("tres"));
}

// A drawn page: its own page, marks and texts where the twips put them.
TEST_F(PdfPrintingTest, DrawnPagesPutMarksAndTextsAtTheirPlaces) {
  QUILLOR_NEEDS(testsupport::ProgramInstalled("pdftoppm"), "pdftoppm is not installed");
  const std::string pdf = tmp_.file("dibujo.pdf");
  std::unique_ptr<Printer> printer = OpenPdfPrinter(pdf);
  printer->PrintText("antes");
  platform::Drawing page;
  page.rectangles.push_back({1440, 1440, 1440, 720});  // 1 x 0.5 inch at (1, 1) inch
  page.texts.push_back({1440, 2880, "DNI: 30111222", 10, true});
  printer->PrintDrawing(page);
  ASSERT_TRUE(printer->EndDoc().ok);
  const std::string text = PdfText(pdf, true);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>DNI:)re")));
  EXPECT_NEAR(std::stod(m[1]), 72, 2);   // 1440 twips = 72 points
  EXPECT_NEAR(std::stod(m[2]), 144, 3);  // the line's top at 2 inches
  // Page 2 at 72 dpi, grey: inside the rectangle black, beside it white.
  const std::string prefix = tmp_.file("pagina");
  ASSERT_TRUE(RunProgram({"pdftoppm", "-r", "72", "-gray", "-f", "2", "-l", "2", pdf, prefix},
                         Wait::kYes)
                  .ok());
  const std::string pgm = testsupport::ReadFileBytes(prefix + "-2.pgm");
  ASSERT_EQ(pgm.rfind("P5\n595 842\n255\n", 0), 0u) << pgm.substr(0, 20);
  const size_t header = std::string("P5\n595 842\n255\n").size();
  auto pixel = [&](int x, int y) { return static_cast<unsigned char>(pgm[header + y * 595 + x]); };
  EXPECT_LT(pixel(100, 90), 64);    // inside (72..144, 72..108)
  EXPECT_GT(pixel(160, 90), 192);   // right of it
  EXPECT_GT(pixel(100, 120), 192);  // below it
}

TEST_F(PdfPrintingTest, KilledDocumentsPrintNothingAndFailuresAreReported) {
  const std::string pdf = tmp_.file("cancelado.pdf");
  std::unique_ptr<Printer> printer = OpenPdfPrinter(pdf);
  printer->PrintText("cancelado");
  printer->KillDoc();
  EXPECT_TRUE(printer->EndDoc().ok);
  EXPECT_FALSE(std::filesystem::exists(pdf));

  std::unique_ptr<Printer> nowhere = OpenPdfPrinter(tmp_.file("no/existe/x.pdf"));
  nowhere->PrintText("x");
  PrintStatus status = nowhere->EndDoc();
  EXPECT_FALSE(status.ok);
  EXPECT_FALSE(status.error.empty());
}

}  // namespace
}  // namespace ui::qt
