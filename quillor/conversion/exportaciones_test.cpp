// The frame "Conversiones y migraciones" on the headless driver: its controls,
// questions and messages, over temporary libraries.
#include "quillor/conversion/exportaciones.h"

#include <gtest/gtest.h>

#include "common/codepage.h"
#include "engine/work_area.h"
#include "quillor/conversion/conversion_test_fixture.h"
#include "quillor/conversion/library.h"
#include "ui/testing/driver.h"

namespace quillor::conversion {
namespace {

using testing::ReadDatabase;
using testing::ReadIso;
using testing::Values;
using ui::MsgAnswer;

// A window holding the frame as the main window's "Utilitarios" tab does.
class Utilitarios : public ui::Form {
 public:
  // Add returns references that the two members keep, and they are initialised in their declared
  // order; the frame gets its place and caption here, before Exportaciones builds its own controls
  // inside it.
  Utilitarios()
      : ui::Form("Form1"),
        FrameConversiones(Add(ui::ControlKind::kFrame, "FrameConversiones")),
        ComboMigracion(Add(ui::ControlKind::kComboBox, "ComboMigracion")) {
    FrameConversiones.Move(120, 3200, 5500, 1800).SetCaption("Conversiones y migraciones");
    ComboMigracion.SetListOnly(true);
  }
  ui::Control& FrameConversiones;
  ui::Control& ComboMigracion;
};

// Each test calls Open on a library, then drives the window through d_ with clicks, pastes, queued
// file choices and queued answers, and reads back the messages shown.
class FrameTest : public testing::ConversionTest {
 protected:
  // The window on library `home`, whose bibliographic database is open.
  void Open(const std::string& home) {
    // ASSERT_TRUE leaves Open at once when the library does not open, so no frame is built over a
    // closed database, and the failure reports the library's own message.
    library_ = std::make_unique<Library>(home);
    std::string message;
    ASSERT_TRUE(library_->Open(&message)) << message;
    ConversionHooks hooks;
    // The program folder is the library home, so conversion formats are looked up as
    // <home>/marc/m2cepal.pft and the like.
    hooks.program_folder = [home] { return home; };
    hooks.institution = [] {
      return Institution{testing::kInstitutionCode, testing::kInstitutionLocation};
    };
    // Both lambdas read hits_ on every call, so a test may set the hits after Open, as the export
    // test does with {115, 30, 32}.
    hooks.last_search.exists = [this] { return !hits_.empty(); };
    hooks.last_search.mfns = [this] { return hits_; };
    // The help text lands in help_ instead of a window, so a test can compare it.
    hooks.show_help = [this](const std::string& text) { help_ = text; };
    frame_ = std::make_unique<Exportaciones>(window_, window_.FrameConversiones,
                                             window_.ComboMigracion, std::move(hooks));
    window_.Show();
  }
  void TearDown() override {
    frame_.reset();
    library_.reset();
  }

  // d_ is declared before window_, so the driver exists while the window is built and is destroyed
  // after every member declared below it.
  ui::testing::Driver d_;
  Utilitarios window_;
  std::unique_ptr<Library> library_;
  std::unique_ptr<Exportaciones> frame_;
  std::vector<int32_t> hits_;
  std::string help_;
};

// The format sequence 4, 2, 4, 1, 3 turns BtnImportar off and on again and covers every option:
// only 4 (Bibun) disables it. The scope sequence 2, 0, 2, 1 shows the range frame for option 2
// only and hides it again on each other option.
TEST_F(FrameTest, ControlsFollowTheChoices) {
  Open(home());
  EXPECT_EQ(window_.ComboMigracion.list_index(), 0);
  EXPECT_EQ(window_.ComboMigracion.list(1), "Archivo ISO");
  EXPECT_TRUE(window_.Find("LabelCepal")->font().bold);
  const struct {
    int option;
    bool import_enabled;
  } formats[] = {{4, false}, {2, true}, {4, false}, {1, true}, {3, true}};
  for (const auto& f : formats) {
    d_.Click("OptionFormatoBase", f.option);
    EXPECT_EQ(window_.Find("BtnImportar")->enabled(), f.import_enabled) << f.option;
  }
  for (int scope : {2, 0, 2, 1}) {
    d_.Click("OptionQueExporto", scope);
    EXPECT_EQ(window_.Find("FrameRangoExportacion")->visible(), scope == 2) << scope;
  }
  d_.Click("HelpUti");
  // The help text carries the location that the institution hook returns.
  EXPECT_EQ(help_, std::string("  Si tilda esta opci\xF3n, Quillor exportar\xE1 en todos los registros "
                               "el campo 852 con el contenido: {") +
                       testing::kInstitutionLocation +
                       ".} De lo contrario, mantendr\xE1 la informaci\xF3n del 852 presente en "
                       "cada registro");
}

// The combo starts on index 0, a database, so the dialog filters *.mst. The single queued Yes
// answers the question, which gives the record count and the code page found. The closing message
// then names MFNs 1 to 3225, and LabelCepal ends at 3225.
TEST_F(FrameTest, ImportAsksNamingCountAndCodePageThenCloses) {
  const std::string lilacs =
      testsupport::CopyTestData("isis/lilacs", tmp_.path()).string() + "/lilacs.mst";
  Open(home());
  d_.Click("OptionFormatoBase", 2);
  d_.FileNext(lilacs);
  d_.AnswerNext(MsgAnswer::kYes);
  d_.Click("BtnImportar");
  const std::vector<std::string> messages = d_.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "\xBF" "Desea incorporar los registros de la base " + lilacs +
                             " a Quillor?\r\n(3225 registros, c\xF3" "digo de caracteres ISO-8859-1)");
  EXPECT_EQ(messages[1], "Importaci\xF3n completa\r\nRegistros grabados: MFN 1 a 3225.");
  EXPECT_EQ(window_.Find("LabelCepal")->caption(), "3225");
  EXPECT_EQ(d_.backend().file_dialogs()[0].filters[0].patterns[0], "*.mst");
}

// Source 0 is a database and source 1 an ISO file ("Archivo ISO" is list entry 1). The cases cover
// cancelled dialogs, missing files and the catalogue itself chosen as a source. After all of them
// the bibliographic database must still be empty.
TEST_F(FrameTest, CancelledOrRefusedImportsWriteNothing) {
  Open(home());
  const struct {
    int format;
    int source;
    std::string file;  // "" cancels the dialog
    std::vector<std::string> messages;
  } cases[] = {
      // The CEPAL and BIBES file import still asks after a cancelled choice.
      {2, 1, "", {"\xBF" "Desea incorporar los registros del archivo ISO  a Quillor?"}},
      {3, 1, "", {"\xBF" "Desea incorporar los registros del archivo ISO  a Quillor?"}},
      {1, 1, "", {}},
      {2, 0, "", {}},
      {1, 1, file("missing.iso"), {kIsoNotFound}},
      {2, 0, file("missing.mst"), {"No existe la base de datos " + file("missing.mst")}},
      {1, 0, bib() + ".mst", {kSameDatabaseImport}},
  };
  for (const auto& c : cases) {
    d_.ClearMessages();
    d_.Click("OptionFormatoBase", c.format);
    window_.ComboMigracion.SetListIndex(c.source);
    d_.FileNext(c.file);
    // Only a case whose expected first message is a question gets a queued Yes.
    if (!c.messages.empty() && c.messages[0][0] == '\xBF') d_.AnswerNext(MsgAnswer::kYes);
    d_.Click("BtnImportar");
    EXPECT_EQ(d_.Messages(), c.messages) << c.format << " " << c.source << " " << c.file;
    d_.backend().ClearRecords();
  }
  EXPECT_EQ(ReadDatabase(bib()).size(), 0u);
}

// Exports in CEPAL to out.iso and reads CEPAL field 2 of each record written. The last search
// comes out in hit order, not MFN order. The range 10 to 12 gives three records, and 12 to 10
// gives none but still ends with the completion message. A non-numeric "del" value gives -1 and
// only the range message.
TEST_F(FrameTest, ExportOfTheLastSearchOrARangeToAFileAskedWithASaveDialog) {
  Open(demo());
  hits_ = {115, 30, 32};
  const struct {
    int scope;
    const char* from;
    const char* to;
    std::vector<std::string> ids;  // CEPAL field 2 of the records written, in order
  } cases[] = {
      {1, "", "", {"115", "30", "32"}},
      {2, "10", "12", {"10", "11", "12"}},
      {2, "12", "10", {}},
  };
  for (const auto& c : cases) {
    d_.Click("OptionFormatoBase", 2);
    d_.Click("OptionQueExporto", c.scope);
    if (c.scope == 2) {
      d_.Paste("ExportaDesdeMfn", c.from);
      d_.Paste("ExportaHastaMfn", c.to);
    }
    // CuentaAExportar must agree with the number of records later found in the file.
    EXPECT_EQ(frame_->CuentaAExportar(), static_cast<int64_t>(c.ids.size()));
    window_.ComboMigracion.SetListIndex(1);
    d_.FileNext(file("out.iso"));
    d_.AnswerNext(MsgAnswer::kYes);
    d_.Click("BtnExporta");
    EXPECT_TRUE(d_.backend().file_dialogs().back().save);
    EXPECT_EQ(d_.Messages().front(), "\xBF" "Desea exportar al archivo ISO " + file("out.iso") + " desde Quillor?");
    // The first 22 characters are the whole closing phrase; the MFN and left-out lines that may
    // follow are ignored.
    EXPECT_EQ(d_.LastMessage().substr(0, 22), "Exportaci\xF3n completada");
    std::vector<std::string> ids;
    for (const isis::Record& r : ReadIso(file("out.iso"))) ids.push_back(Values(r, 2)[0]);
    EXPECT_EQ(ids, c.ids);
    d_.backend().ClearRecords();
  }
  // The range frame is still selected from the last case, so a non-numeric "del" alone is enough
  // to give -1.
  d_.Paste("ExportaDesdeMfn", "diez");
  EXPECT_EQ(frame_->CuentaAExportar(), -1);
  d_.Click("BtnExporta");
  EXPECT_EQ(d_.Messages(), std::vector<std::string>{Exportaciones::kRangeNotNumbers});
}

// The target database is created beforehand, since the export goes into an existing database. With
// CheckNormalizaInst ticked, each exported record holds exactly one 852 value: "##" plus the
// location, converted by AnsiToOem as Exporter::Exported does. The catalogue's records must dump
// the same before and after, and LabelCepal ends at 204.
TEST_F(FrameTest, DatabaseExportWithTheInstitutionLeavesTheCatalogueAlone) {
  testing::CreateDatabase(file("target"));
  Open(demo());
  const std::vector<isis::Record> before = ReadDatabase(demo_bib());
  d_.Click("CheckNormalizaInst");
  d_.FileNext(file("target.mst"));
  d_.AnswerNext(MsgAnswer::kYes);
  d_.Click("BtnExporta");
  EXPECT_EQ(d_.Messages(), std::vector<std::string>{"\xBF" "Desea exportar a la base " +
                                                    file("target.mst") + " desde Quillor?"});
  const std::vector<isis::Record> exported = ReadDatabase(file("target"));
  ASSERT_EQ(exported.size(), before.size());
  for (const isis::Record& r : exported)
    EXPECT_EQ(Values(r, 852), std::vector{AnsiToOem(std::string("##") + testing::kInstitutionLocation)});
  const std::vector<isis::Record> after = ReadDatabase(demo_bib());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(testing::Dump(after[i]), testing::Dump(before[i]));
  EXPECT_EQ(window_.Find("LabelCepal")->caption(), "204");

  d_.backend().ClearRecords();
  // Choosing the catalogue's own .mst as the target gives kSameDatabaseExport alone, with no
  // question asked.
  d_.FileNext(demo_bib() + ".mst");
  d_.Click("BtnExporta");
  EXPECT_EQ(d_.Messages(), std::vector<std::string>{kSameDatabaseExport});
}

}  // namespace
}  // namespace quillor::conversion
