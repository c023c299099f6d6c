#include "quillor/opac/opac_frame.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>

#include "common/text.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/install/installer.h"
#include "quillor/opac/opac_search.h"
#include "quillor/search/search_tab.h"

namespace quillor::opac {
namespace {

namespace fs = std::filesystem;
using catalog::testing::CatalogTest;
using catalog::testing::Stored;

// What mx finds for `expression` in the database at `db`: the number on its "Hits=" line.
int MxHits(const fs::path& db, const std::string& expression) {
  const std::string command =
      std::string(MX_BINARY) + " '" + db.string() + "' 'bool=" + expression + "' count=0";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[256] = {};
  const bool read = fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  int hits = -1;
  if (read) sscanf(line, "Hits=%d", &hits);
  return hits;
}

// The first `limit` "P:" terms from `key` on, as mx lists the dictionary, without the prefix.
std::vector<std::string> MxDictionary(const fs::path& db, const std::string& key, size_t limit) {
  const std::string command =
      std::string(MX_BINARY) + " dict='" + db.string() + "' 'k1=" + key + "'";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<std::string> terms;
  char line[256];
  while (pipe != nullptr && fgets(line, sizeof line, pipe) != nullptr) {
    std::string term(line);
    term = term.substr(0, term.rfind(' '));  // the posting count follows the term
    if (term.rfind("P:", 0) != 0 || terms.size() == limit) break;
    terms.push_back(term.substr(2));
  }
  if (pipe != nullptr) pclose(pipe);
  return terms;
}

// The main window of a demo library in the public-catalogue mode.
class OpacTest : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    d.ClickMenu("mnuOpac");
    d.ClearMessages();
  }
  ui::Control& Get(const char* name) { return *w->Find(name); }
  OpacFrame& opac() { return w->opac(); }
  fs::path Db() const { return home_path() / "marc" / "marc"; }
  // A press of the left button at `x` twips from the strip's left edge.
  void PressStrip(int x) {
    Get("ImgTipos").UserMouseDown(ui::MouseEvent{ui::kLeftButton, 0, x, 600});
  }
  void Search(const std::string& typed) {
    d.Paste(Get("TxtExpresion"), typed);
    d.Click(Get("botonBuscarOpac"));
  }
  int Marker() { return Get("marco").left() - Get("ImgTipos").left(); }
  // The call number of `mfn`'s first copy, as the reader is told to ask for it.
  std::string AskFor(int32_t mfn) {
    const Stored r = Read(mfn);
    const std::string copy = r(859);
    const auto sub = [&](char code) { return SubfieldValue(copy, code); };
    return std::string(kAskFor) + " " + sub('l') + sub('m') + " " + sub('n');
  }
};

TEST_F(OpacTest, TypedTextsSearchTheirWordsAsMxDoes) {
  const struct {
    const char* typed;
    int picture_x;  // where the strip is pressed first (0: "Todos los materiales")
    const char* expression;
  } cases[] = {
      {"cuentos selva", 0, "P:CUENTOS* P:SELVA"},
      // Stopwords of marc.stw are never terms: they are left out, not searched.
      {"cuentos de la selva", 0, "P:CUENTOS* P:SELVA"},
      {"historia  argentina", 0, "P:HISTORIA* P:ARGENTINA"},
      // Three blanks and a trailing one no longer make an empty term.
      {"  historia   argentina ", 0, "P:HISTORIA* P:ARGENTINA"},
      // Search-language characters are taken out of the words; "$" truncates.
      {"(historia) \"argentina\" +", 0, "P:HISTORIA* P:ARGENTINA"},
      {"histor$", 0, "P:HISTOR$"},
      {"Cort\xE1zar", 0, "P:CORTAZAR"},
      {"historia", 3100, "(P:HISTORIA) * TIPO:VIDEO"},
      {"historia", 5000, "(P:HISTORIA) * TIPO:MAPA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    PressStrip(c.picture_x);
    Search(c.typed);
    EXPECT_EQ(opac().expression(), c.expression);
    const int hits = MxHits(Db(), c.expression);
    ASSERT_GT(hits, 0);
    ASSERT_EQ(opac().busqueda().count, hits);
    EXPECT_EQ(Get("lblHallazgos").caption(),
              std::to_string(hits) + (hits == 1 ? " documento hallado" : " documentos hallados"));
    EXPECT_TRUE(Get("lblHallazgos").visible());
    const int32_t first = opac().busqueda().mfns[0];
    EXPECT_EQ(Get("LabelSolicitar").caption(), AskFor(first));
    EXPECT_TRUE(Get("LabelSolicitar").visible());
    EXPECT_EQ(engine::CurrentMfn, first);
    EXPECT_EQ(Get("ScrollOpac").max(), hits);
    EXPECT_EQ(Get("ScrollOpac").value(), 1);
    EXPECT_TRUE(Get("ScrollOpac").enabled());
    EXPECT_FALSE(Get("ListaDiccionario").visible());
  }
  EXPECT_TRUE(d.Messages().empty());
}

TEST_F(OpacTest, OneHitThenNoneForgetsTheHits) {
  PressStrip(5000);  // "Mapas"
  Search("historia");
  ASSERT_EQ(opac().busqueda().count, 1);
  EXPECT_EQ(Get("lblHallazgos").caption(), "1 documento hallado");
  EXPECT_EQ(Get("ScrollOpac").min(), 1);
  EXPECT_EQ(Get("ScrollOpac").max(), 1);
  EXPECT_NE(Get("MuestraMfnenOpac").text().find("ACCESO:"), std::string::npos);
  EXPECT_EQ(catalog::FormatoActual, "etiq");

  // Words that find nothing, and words that are all stopwords.
  for (const char* typed : {"zzzqqq", "de la"}) {
    SCOPED_TRACE(typed);
    d.ClearMessages();
    Search(typed);
    ASSERT_EQ(d.Messages().size(), 1u);
    const ui::ShownMessage& shown = d.backend().messages().back();
    EXPECT_EQ(shown.request.text, kNoDocuments);
    EXPECT_EQ(shown.request.title, kNoDocumentsTitle);
    EXPECT_EQ(opac().busqueda().count, 0);
    EXPECT_FALSE(Get("ScrollOpac").enabled());
    EXPECT_FALSE(Get("lblHallazgos").visible());
    EXPECT_FALSE(Get("LabelSolicitar").visible());
    EXPECT_EQ(Get("MuestraMfnenOpac").text(), "");
  }
  // An empty box searches nothing and says nothing.
  d.ClearMessages();
  Search("");
  EXPECT_TRUE(d.Messages().empty());
  // A record without copies: the call number is blanks only.
  Store({{245, "10^aZorzalito sin ejemplares"}, {902, "1"}});
  PressStrip(0);
  Search("zorzalito");
  EXPECT_EQ(Get("LabelSolicitar").caption(), std::string(kAskFor) + "  ");
}

TEST_F(OpacTest, EmptyingTheCatalogueForgetsTheHits) {
  Search("cuentos");
  ASSERT_GT(opac().busqueda().count, 1);
  d.ClickMenu("mnuCatalogacion");
  d.SelectTab(w->SolapadeCatalogacion, 2);
  d.Choose(*w->CmbUti()[2],
           "Bibliogr\xE1"
           "fica");
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Click(*w->Find("BtnUti", 2));
  ASSERT_EQ(engine::LastMfn(engine::BibArea), 0);
  d.ClickMenu("mnuOpac");
  EXPECT_EQ(opac().busqueda().count, 0);
  EXPECT_FALSE(Get("ScrollOpac").enabled());
  EXPECT_FALSE(Get("lblHallazgos").visible());
  EXPECT_EQ(Get("MuestraMfnenOpac").text(), "");
}

TEST_F(OpacTest, MaterialPicturesSetCaptionRestrictionAndMarker) {
  const struct {
    int x;
    const char* caption;
    const char* restriction;
    int marker;
  } cases[] = {
      {1600, "Libros", "TIPO:LIBRO", 1545},  // from another picture first
      {0, kAllMaterials, "", 1},
      {1545, kAllMaterials, "", 1},
      {4620, "Videos", "TIPO:VIDEO", 3060},
      {4621, "Mapas", "TIPO:MAPA", 4660},
      {6300, "Mapas", "TIPO:MAPA", 4660},
      {6301, "Recursos electr\xF3nicos", "TIPO:CD", 6300},
      {7860, "Recursos electr\xF3nicos", "TIPO:CD", 6300},
      {7861, "Revistas", "TIPO:REVISTA", 7800},
      {9375, "Partituras y grabaciones", "TIPO:PARTITURAS", 9375},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PressStrip(c.x);
    EXPECT_EQ(Get("lbltipo").caption(), c.caption);
    EXPECT_EQ(opac().RestriccionTipo(), c.restriction);
    EXPECT_EQ(Marker(), c.marker);
  }
  // Beyond the strip nothing changes.
  PressStrip(Get("ImgTipos").width() + 1);
  EXPECT_EQ(Get("lbltipo").caption(), "Partituras y grabaciones");
  // A press on the marker is a press on the picture beneath it.
  PressStrip(4700);
  Get("marco").UserMouseDown(ui::MouseEvent{ui::kLeftButton, 0, 1700, 600});  // 4660 + 1700
  EXPECT_EQ(Get("lbltipo").caption(), "Recursos electr\xF3nicos");
  EXPECT_EQ(Marker(), 6300);
  // Choosing a picture searches nothing.
  EXPECT_EQ(opac().busqueda().count, 0);
}

TEST_F(OpacTest, RestrictionAndHitsOutliveModeSwitchesAndOtherSearches) {
  PressStrip(3100);  // "Videos"
  Search("historia");
  const BusquedaOpac before = opac().busqueda();
  ASSERT_GT(before.count, 1);
  d.ClickMenu("mnuCatalogacion");
  w->search_tab().EfectuaBusqueda("P:CUENTOS");
  d.ClickMenu("mnuCirculacion");
  d.ClickMenu("mnuOpac");
  EXPECT_EQ(opac().RestriccionTipo(), "TIPO:VIDEO");
  EXPECT_EQ(Get("lbltipo").caption(), "Videos");
  EXPECT_EQ(opac().busqueda().mfns, before.mfns);
  d.Scroll(Get("ScrollOpac"), before.count);
  EXPECT_EQ(engine::CurrentMfn, before.mfns.back());
  EXPECT_EQ(engine::RecordMfn(engine::BibArea), before.mfns.back());
  EXPECT_EQ(Get("LabelSolicitar").caption(), AskFor(before.mfns.back()));
  EXPECT_NE(Get("MuestraMfnenOpac").text().find("CDU:"), std::string::npos);
}

TEST_F(OpacTest, TheDictionaryFollowsTheLastWord) {
  ui::Control& box = Get("TxtExpresion");
  ui::Control& list = Get("ListaDiccionario");
  EXPECT_FALSE(list.visible());
  d.Type(box, "histo");
  EXPECT_EQ(box.text(), "HISTO");
  EXPECT_EQ(box.sel_start(), 5);
  ASSERT_TRUE(list.visible());
  std::vector<std::string> entries;
  for (int i = 0; i < list.list_count(); ++i) entries.push_back(list.list(i));
  EXPECT_EQ(entries, MxDictionary(Db(), "P:HISTO", 100));
  EXPECT_EQ(entries.size(), 100u);  // the demo has more words from HISTO on

  d.Type(box, " ar");
  EXPECT_EQ(box.text(), "HISTO AR");
  EXPECT_EQ(list.list(0), MxDictionary(Db(), "P:AR", 1)[0]);
  d.DblClick(list);  // nothing chosen yet: nothing changes
  EXPECT_EQ(box.text(), "HISTO AR");
  d.Choose(list, "ARGENTINA");
  d.DblClick(list);
  EXPECT_EQ(box.text(), "HISTO ARGENTINA");
  EXPECT_TRUE(box.has_focus());
  EXPECT_EQ(box.sel_start(), 15);
  EXPECT_EQ(list.list(0), "ARGENTINA");  // listed again for the new last word

  // A suggestion replaces the last word where it stands, even when an earlier word begins
  // with its letters; Down arrow and Enter choose it from the keyboard.
  d.Paste(box, "cuentos c");
  d.Press(box, ui::key::kDown);
  EXPECT_TRUE(list.has_focus());
  d.Press(ui::key::kDown);
  const std::string first = list.list(0);
  EXPECT_EQ(first.front(), 'C');
  d.Press(ui::key::kReturn);
  EXPECT_EQ(box.text(), "CUENTOS " + first);

  // A text ending in a blank starts a new word: the choice is added after the others.
  d.Paste(box, "cuentos ");
  d.Choose(list, 0);
  d.Press(list, ui::key::kReturn);
  EXPECT_EQ(box.text(), "CUENTOS " + MxDictionary(Db(), "P:", 1)[0]);

  d.Paste(box, "");
  EXPECT_FALSE(list.visible());
  // Enter in the box searches.
  d.Type(box, "cortazar\r");
  EXPECT_FALSE(list.visible());
  EXPECT_EQ(opac().busqueda().count, MxHits(Db(), "P:CORTAZAR"));
}

// The Centro mode: the last picture stands for the standards.
class CentroOpacTest : public OpacTest {
 protected:
  const fs::path& Library() override {
    static const fs::path library = [] {
      const fs::path made = worksheet::testing::MakeLibrary({}, true);
      std::ofstream(made / "centro.soy");
      return made;
    }();
    return library;
  }
};

TEST_F(CentroOpacTest, TheLastPictureIsNormas) {
  PressStrip(9375);
  EXPECT_EQ(Get("lbltipo").caption(), "Normas");
  EXPECT_EQ(opac().RestriccionTipo(), "TIPO:NORMAS");
  EXPECT_EQ(Marker(), 9375);
  PressStrip(3100);
  EXPECT_EQ(Get("lbltipo").caption(), "Videos");
  PressStrip(9400);
  Search("norma$");
  EXPECT_EQ(opac().expression(), "(P:NORMA$) * TIPO:NORMAS");
  EXPECT_EQ(opac().busqueda().count, MxHits(Db(), "(P:NORMA$) * TIPO:NORMAS"));
  EXPECT_GT(opac().busqueda().count, 0);
}

// A catalogue where one word is in 40,000 records: more hits than a 16-bit slider holds.
class ManyHitsOpacTest : public OpacTest {
 protected:
  static constexpr int kRecords = 40000;
  const fs::path& Library() override {
    static testsupport::TempDir* sources = new testsupport::TempDir;  // lives for the binary
    static const fs::path library = [] {
      const fs::path data = sources->path() / "data";
      fs::copy(install::DefaultDataDir(), data, fs::copy_options::recursive);
      std::ofstream catalogue(data / "demo" / "marc.txt", std::ios::trunc);
      for (int n = 1; n <= kRecords; ++n)
        catalogue << "245\t10^aManual n\xC3\xBAmero " << n << "\n902\t1\n859\t^a" << n << "^mR"
                  << n % 7 << "\n\n";
      catalogue.close();
      return worksheet::testing::MakeLibrary(data, true);
    }();
    return library;
  }
};

TEST_F(ManyHitsOpacTest, TheSliderReachesTheLastHit) {
  Search("manual");
  ASSERT_EQ(opac().busqueda().count, kRecords);
  EXPECT_EQ(Get("lblHallazgos").caption(), "40000 documentos hallados");
  ui::Control& slider = Get("ScrollOpac");
  EXPECT_EQ(slider.max(), kRecords);
  for (int position : {32767, 32768, kRecords}) {
    d.Scroll(slider, position);
    const int32_t mfn = opac().busqueda().mfns[position - 1];
    EXPECT_EQ(engine::RecordMfn(engine::BibArea), mfn);
    EXPECT_EQ(Get("LabelSolicitar").caption(), AskFor(mfn));
  }
  EXPECT_NE(Get("MuestraMfnenOpac").text().find("Manual n\xFAmero 40000"), std::string::npos);
}

}  // namespace
}  // namespace quillor::opac
