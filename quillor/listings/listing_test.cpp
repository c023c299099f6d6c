#include "quillor/listings/listing.h"

#include <gtest/gtest.h>

#include "quillor/listings/listing_test_fixture.h"

namespace quillor::listings {
namespace {

using testing::EntriesIn;
using testing::FilePdfPrinter;
using testing::GroupsBalanced;
using testing::ListingTest;
using testing::Paragraphs;
using testing::TodayShown;

constexpr ListingType kAll[] = {ListingType::kInventario, ListingType::kTitulos,
                                ListingType::kAutores, ListingType::kTopografico};

class BuildListingTest : public ListingTest {
 protected:
  // Three records found by "T:ZORZAL$": the first with two copies (inventory numbers longer
  // than the whole-database key, a call number longer than its key), the second with one,
  // the third without copies or author.
  void StoreZorzales() {
    const std::string copy = "^m823 ZOR 1234567890123^nAUT^ddomicilio";
    zorzales_ = {Store({{100, "1#^aAutora, Ana"},
                        {245, "10^aZorzal primero^cAna Autora"},
                        {260, "##^aRosario^bEditorial del Sur^c2020"},
                        {859, "^a9000012345" + copy},
                        {859, "^a9000012346" + copy}}),
                 Store({{245, "10^aZorzal segundo"}, {859, "^a9000012347^m823 ZOR 9^nBBB"}}),
                 Store({{245, "10^aZorzal tercero"}})};
  }
  std::vector<int32_t> SearchZorzales() {
    std::string expression = "T:ZORZAL$";
    EXPECT_EQ(engine::SearchMfns(engine::BibArea, expression), 3);
    return engine::HitMfns;
  }
  std::vector<int32_t> zorzales_;
};

// The four types over the whole demo catalogue: heading, first entry, and one entry per
// posting of the type's index (the demo's 373 inventory numbers).
TEST_F(BuildListingTest, WholeDatabaseHasOneEntryPerPostingOfTheIndex) {
  const struct {
    ListingType type;
    const char* heading;
    const char* first_entry;  // as the RTF writes it
    int entries;              // 0: the postings of the prefix, counted by the test
  } cases[] = {
      {ListingType::kInventario, "LISTADO DE INVENTARIO DEL ",
       "\\li1000\\fi-1000 {\\b 000001}  - Cuentos de la selva / Horacio Quiroga ; ilustraciones "
       "de Carlos Nine. -- Buenos Aires : Losada, 2008\\par ",
       373},
      {ListingType::kTitulos, "LISTADO BIBLIOGRAFICO DEL ",
       "\\li1000\\fi-1000 {\\i Abran cancha, que aqu\xED viene don Quijote de la Mancha}  / "
       "Adela Basch. Buenos Aires : Colihue, 2013\\par ",
       0},
      {ListingType::kAutores, "REPORTE DEL ",
       "\\li1000\\fi-1000 Agresti, Alejandro. {\\i Valent\xEDn}  / Alejandro Agresti. Buenos "
       "Aires : Transeuropa, 2003\\par \\tab V791.43(82) AGR; \\par ",
       0},
      {ListingType::kTopografico, "LISTADO TOPOGRAFICO DEL ",
       "\\li1000\\fi-1000 {\\b 001.8 GOL}  - Golombek, Diego. {\\i Demoliendo papers}  / Diego "
       "Golombek. Buenos Aires : Siglo Veintiuno, 2005\\par ",
       0},
  };
  for (const auto& c : cases) {
    const ListingKind& kind = KindOf(c.type);
    SCOPED_TRACE(kind.item);
    const ListingDocument doc = BuildListing(c.type, std::nullopt, LocalDay());
    const std::string start =
        "{\\rtf1\\ansi\\par {\\fs28 " + std::string(c.heading) + TodayShown() + "}\\par\\par ";
    ASSERT_EQ(doc.rtf.substr(0, start.size()), start);
    EXPECT_EQ(doc.rtf.substr(start.size(), std::string(c.first_entry).size()), c.first_entry);
    const int expected = c.entries > 0 ? c.entries : PostingsOf(kind.prefix);
    EXPECT_EQ(doc.entries, expected);
    EXPECT_EQ(EntriesIn(doc.rtf), expected);
    EXPECT_EQ(doc.rtf.back(), '}');
    EXPECT_TRUE(GroupsBalanced(doc.rtf));
    // The heading is the first paragraph, in 14-point type.
    ui::RichText text;
    text.SetRtf(doc.rtf);
    const std::vector<std::string> paragraphs = Paragraphs(doc.rtf);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs[0], c.heading + TodayShown());
    EXPECT_EQ(text.FormatAt(static_cast<int>(text.text().find(c.heading))).size, 14);
  }
}

// The same types limited to the hits of a search: only those records, once per posting (the
// record with two copies twice under inventory and call number), keys cut to the longer
// lengths of the hits and their separators.
TEST_F(BuildListingTest, HitsOfASearchCutKeysToTheirOwnLengths) {
  StoreZorzales();
  const std::vector<int32_t> hits = SearchZorzales();
  const struct {
    ListingType type;
    std::vector<std::string> entries;  // paragraphs after the heading
  } cases[] = {
      {ListingType::kInventario,
       {"9000012345 - Zorzal primero / Ana Autora. -- Rosario : Editorial del Sur, 2020",
        "9000012346 - Zorzal primero / Ana Autora. -- Rosario : Editorial del Sur, 2020",
        "9000012347 - Zorzal segundo, "}},
      {ListingType::kTitulos,
       {"Zorzal primero  / Ana Autora. Rosario : Editorial del Sur, 2020", "Zorzal segundo ",
        "Zorzal tercero "}},
      {ListingType::kAutores,
       {"Autora, Ana. Zorzal primero  / Ana Autora. Rosario : Editorial del Sur, 2020",
        "\t823 ZOR 1234567890123 AUT; 823 ZOR 1234567890123 AUT; ", "Zorzal segundo ",
        "\t823 ZOR 9 BBB; ", "Zorzal tercero ", "\t"}},
      {ListingType::kTopografico,
       {"823 ZOR 1234567890123 AUT  - Autora, Ana. Zorzal primero  / Ana Autora. Rosario : "
        "Editorial del Sur, 2020",
        "823 ZOR 1234567890123 AUT  - Autora, Ana. Zorzal primero  / Ana Autora. Rosario : "
        "Editorial del Sur, 2020",
        "823 ZOR 9 BBB  - . Zorzal segundo "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KindOf(c.type).item);
    const ListingDocument doc = BuildListing(c.type, hits, LocalDay());
    std::vector<std::string> paragraphs = Paragraphs(doc.rtf);
    ASSERT_FALSE(paragraphs.empty());
    paragraphs.erase(paragraphs.begin());
    EXPECT_EQ(paragraphs, c.entries);
    EXPECT_TRUE(GroupsBalanced(doc.rtf));
  }
  // The keys in bold, each with the separator of the hits.
  const std::string inventory = BuildListing(ListingType::kInventario, hits, LocalDay()).rtf;
  EXPECT_NE(inventory.find("{\\b 9000012345} - Zorzal primero"), std::string::npos);
}

// Over the whole database the same records show the shorter keys: 7 characters of the
// inventory number, 13 of the call number, with two blanks before the hyphen.
TEST_F(BuildListingTest, WholeDatabaseCutsKeysShorter) {
  StoreZorzales();
  const std::string inventory =
      BuildListing(ListingType::kInventario, std::nullopt, LocalDay()).rtf;
  EXPECT_NE(inventory.find("{\\b 9000012}  - Zorzal primero"), std::string::npos);
  EXPECT_EQ(EntriesIn(inventory), 373 + 3);
  const std::string shelf = BuildListing(ListingType::kTopografico, std::nullopt, LocalDay()).rtf;
  EXPECT_NE(shelf.find("{\\b 823 ZOR 12345}  - Autora, Ana."), std::string::npos);
}

// No hits (a search that is not active): the heading alone.
TEST_F(BuildListingTest, EmptyHitsGiveTheHeadingAlone) {
  for (ListingType type : kAll) {
    SCOPED_TRACE(KindOf(type).item);
    const ListingDocument doc = BuildListing(type, std::vector<int32_t>{}, LocalDay());
    EXPECT_EQ(doc.entries, 0);
    EXPECT_EQ(Paragraphs(doc.rtf).size(), 1u);
    EXPECT_TRUE(GroupsBalanced(doc.rtf));
  }
}

// "{", "}" and "\" in a title, an author and a call number are text: every listing of the
// record reads back with them as typed, and its groups close where the document ends.
TEST_F(BuildListingTest, RecordTextCannotBreakTheRtf) {
  Store({{100, "1#^aBarra\\, Juan"},
         {245, "10^aLlaves {abiertas} y \\barras\\^cpor {alguien}"},
         {859, "^a900099^m8{2}3^nX}^ddomicilio"}});
  std::string expression = "T:LLAVES$";
  ASSERT_EQ(engine::SearchMfns(engine::BibArea, expression), 1);
  const std::vector<int32_t> hits = engine::HitMfns;
  for (ListingType type : kAll) {
    SCOPED_TRACE(KindOf(type).item);
    const ListingDocument doc = BuildListing(type, hits, LocalDay());
    EXPECT_TRUE(GroupsBalanced(doc.rtf)) << doc.rtf;
    const std::vector<std::string> paragraphs = Paragraphs(doc.rtf);
    ASSERT_GE(paragraphs.size(), 2u);
    for (const char* text : {"Llaves {abiertas} y \\barras\\", "/ por {alguien}"})
      EXPECT_NE(paragraphs[1].find(text), std::string::npos) << paragraphs[1];
  }
  EXPECT_EQ(
      Paragraphs(BuildListing(ListingType::kTopografico, hits, LocalDay()).rtf)[1].substr(0, 13),
      "8{2}3 X}  - B");
}

// Index keys may hold bytes that the normalisation of typed keys changes ("ß", "Þ" and "°"
// stay in keys as they are): the walk still goes on from each one, listing each record once.
TEST_F(BuildListingTest, WalkGoesPastKeysThatTypedKeysCannotName) {
  const char* titles[] = {
      "Stra\xDF"
      "e",
      "\xDE\xF3rr", "Grados 90\xB0"};
  for (const char* title : titles) Store({{245, std::string("10^a") + title}});
  const ListingDocument doc = BuildListing(ListingType::kTitulos, std::nullopt, LocalDay());
  EXPECT_EQ(doc.entries, PostingsOf("T:"));
  const std::vector<std::string> paragraphs = Paragraphs(doc.rtf);
  for (const char* title : titles)
    EXPECT_EQ(std::count(paragraphs.begin(), paragraphs.end(), std::string(title) + " "), 1)
        << title;
}

// A listing is written whole or not at all: RTF with its closing CR LF, or PDF through the
// PDF printer, both under a temporary name renamed over the target; a failure leaves the
// target as it was and no temporary file behind.
TEST_F(BuildListingTest, SavingWritesWholeFilesOrLeavesTheTargetAlone) {
  const std::string rtf = "{\\rtf1\\ansi listado}";
  FilePdfPrinter::Log log;
  const loanlists::PdfPrinterOpener pdf = FilePdfPrinter::Opener(log);
  std::filesystem::create_directories(Out("carpeta.rtf"));
  const struct {
    const char* name;
    bool with_opener;
    bool pdf_fails;
    bool saved;
    const char* content;  // of the target afterwards ("" when it is not a file)
  } cases[] = {
      {"listado.rtf", true, false, true, "{\\rtf1\\ansi listado}\r\n"},
      {"listado.PDF", true, false, true, "%PDF-1.4 listado"},
      {"viejo.pdf", true, true, false, "anterior"},
      {"sinpdf.pdf", false, false, false, "anterior"},
      {"carpeta.rtf", true, false, false, ""},
      {"no/existe/listado.rtf", true, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Out(c.name);
    if (std::string(c.content) == "anterior") testsupport::WriteFileBytes(path, "anterior");
    log = {};
    log.fail = c.pdf_fails;
    EXPECT_EQ(SaveListing(path, rtf, c.with_opener ? pdf : loanlists::PdfPrinterOpener{}), c.saved);
    if (*c.content) {
      EXPECT_EQ(testsupport::ReadFileBytes(path), c.content);
    }
    if (IsPdfPath(path) && c.with_opener) {
      EXPECT_EQ(log.rich, std::vector<std::string>{rtf});
      ASSERT_EQ(log.margins.size(), 1u);
      EXPECT_EQ(log.margins[0].left, kPdfMargin);
      EXPECT_EQ(log.margins[0].bottom, kPdfMargin);
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(home_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace quillor::listings
