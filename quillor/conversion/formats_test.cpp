// Pure parts of the conversion: auxiliary paths in formats, code pages,
// ranges and the closing message.
#include <gtest/gtest.h>

#include "quillor/conversion/code_pages.h"
#include "quillor/conversion/formats.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {
namespace {

// The folder /home/PAIS/ROLES comes through intact because the output is never rescanned. Names
// inside longer words stay, while names separated by commas or spaces are each replaced.
TEST(AuxiliaryPaths, WholeNamesReplacedOnceEach) {
  const struct {
    const char* format;
    const char* folder;
    const char* expected;
  } cases[] = {
      {"ref(['PAIS']l(['PAIS']v67),v2)", "/q",
       "ref(['/q/auxiliares/pais']l(['/q/auxiliares/pais']v67),v2)"},
      // A program folder holding the names is never searched again.
      {"l(['IDIO']v40)", "/home/PAIS/ROLES", "l(['/home/PAIS/ROLES/auxiliares/idio']v40)"},
      // Names inside longer words stay.
      {"'PAISES IDIOMA XROLES DIGITOS2'", "/q", "'PAISES IDIOMA XROLES DIGITOS2'"},
      {"DIGITOS,JURISD UNIFORME PREFST", "/q",
       "/q/auxiliares/digitos,/q/auxiliares/jurisd /q/auxiliares/uniforme "
       "/q/auxiliares/prefst"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceAuxiliaryPaths(c.format, c.folder), c.expected);
}

// Each text goes to a fresh detector, so no guess carries over. Text with no byte above 127 comes
// out Cp850.
TEST(CodePages, GuessedFromTheBytes) {
  const struct {
    const char* text;
    CodePage page;
  } cases[] = {
      {"Caracter\xEDsticas de la poblaci\xF3n", CodePage::Latin1},  // ISO-8859-1
      {"Caracter\xA1sticas de la poblaci\xA2n", CodePage::Cp850},
      {"Caracter\xC3\xADsticas de la poblaci\xC3\xB3n", CodePage::Utf8},
      {"plain text", CodePage::Cp850},
  };
  for (const auto& c : cases) {
    CodePageDetector detector;
    detector.Add(c.text);
    EXPECT_EQ(detector.Guess(), c.page) << c.text;
  }
}

// The range 12..10 is reversed and gives nothing, as does an empty database (last 0). The range
// 202..999 stops at MFN 204.
TEST(Ranges, ClampedToTheDatabase) {
  const struct {
    int64_t from, to;
    int32_t last;
    std::vector<int32_t> mfns;
  } cases[] = {
      {10, 12, 204, {10, 11, 12}},
      {12, 10, 204, {}},
      {-5, 2, 204, {1, 2}},
      {202, 999, 204, {202, 203, 204}},
      {1, 5, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RangeMfns(c.from, c.to, c.last), c.mfns);
}

// An empty report gives the closing phrase alone. With first_mfn set, an MFN line follows, then
// the count of left-out records and each entry.
TEST(ClosingMessage, NamesTheMfnsAndTheRecordsLeftOut) {
  TransferReport report;
  EXPECT_EQ(ClosingMessage("Importaci\xF3n completa", report), "Importaci\xF3n completa");
  report.first_mfn = 205;
  report.last_mfn = 207;
  report.left_out = {"registro 2: da\xF1" "ado"};
  EXPECT_EQ(ClosingMessage("Importaci\xF3n completa", report),
            "Importaci\xF3n completa\r\nRegistros grabados: MFN 205 a 207.\r\n"
            "Quedaron afuera 1 registros:\r\nregistro 2: da\xF1" "ado");
}

}  // namespace
}  // namespace quillor::conversion
