/*
 * Tests tesmocd's main and configuration windows through the UI test driver. Each test gets a
 * fresh temporary folder holding a demo library as the reference, an empty library as the
 * destination and a home folder for tesmocd.cfg. Start builds Form1 and shows it, which runs Load
 * and the first activation. The configuration and database messages are therefore recorded before
 * a test looks at them. Message boxes and file dialogs are answered ahead with AnswerNext and
 * FileNext, and the reference's files are hashed before and after to show it is never written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/records.h"
#include "engine/terms.h"
#include "quillor/install/installer.h"
#include "tesmocd/main_form.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace tesmocd {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// A demo catalogue as the reference (with a plain-text qrb.pft), an empty
// library as the destination, and a program folder for tesmocd.cfg.
class TesmoCd : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeLibrary(dir_.path() / "ref", true);
    MakeLibrary(dir_.path() / "lib", false);
    fs::create_directories(home_);
    // The reference's qrb.pft becomes plain text, so a shown record compares as a string: the
    // title, " / ", then the author.
    testsupport::WriteFileBytes(dir_.path() / "ref/marc/qrb.pft", "v245^a,' / ',v100^a");
  }

  static void MakeLibrary(const fs::path& target, bool demo) {
    quillor::install::InitOptions options;
    options.target = target;
    options.demo = demo;
    options.images_dir = "/nonexistent";
    ASSERT_TRUE(quillor::install::InitLibrary(options).ok);
  }

  void WriteConfig(const std::string& origin, const std::string& destination) {
    // Writes tesmocd.cfg as WriteConfig does: the origin line, then the destination line, each
    // ended by CR LF.
    testsupport::WriteFileBytes(home_ / kConfigFile, origin + "\r\n" + destination + "\r\n");
  }
  void WriteGoodConfig() { WriteConfig(reference_, destination_); }

  // Every file of the reference folder with a hash of its bytes.
  std::map<std::string, size_t> ReferenceFiles() const {
    std::map<std::string, size_t> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path() / "ref/marc")) {
      // The lock file is left out of the comparison; only the database's own files must keep their
      // bytes.
      if (entry.is_regular_file() && entry.path().filename() != "data.mdb-lock") {
        files[entry.path().string()] =
            std::hash<std::string>{}(testsupport::ReadFileBytes(entry.path()));
      }
    }
    return files;
  }

  std::string ShownText() { return window_->MuestraMfnenOpac.text(); }

  void Start() {
    window_ = std::make_unique<Form1>(home_.string());
    window_->Show();
  }

  void TearDown() override {
    // A test may already have unloaded the window, so Unload is called only on one still loaded.
    if (window_ && window_->loaded()) window_->Unload();
    window_.reset();
  }

  testsupport::TempDir dir_;
  ui::testing::Driver d_;
  fs::path home_ = dir_.path() / "home";
  std::string reference_ = (dir_.path() / "ref/marc/marc.mst").string();
  std::string destination_ = (dir_.path() / "lib/marc/marc.mst").string();
  std::unique_ptr<Form1> window_;
};

TEST_F(TesmoCd, StartUpOpensTheConfigurationWhenAPathIsMissing) {
  struct Case {
    const char* name;
    bool config;
    std::string origin, destination;
    bool configuration_shown;
    Strings messages;
  };
  // A path inside a folder that is never made, so no database opens there.
  const std::string missing = (dir_.path() / "nada/marc").string();
  // Each case gives whether tesmocd.cfg is written, its two lines, whether the configuration
  // should show and the messages in order. With no file both paths are empty, so the origin's
  // message ends in its blank with no path after it. An origin written with ".MST" in capitals
  // opens without a message.
  const Case cases[] = {
      {"no file",
       false,
       "",
       "",
       true,
       {"No existe la base de datos ", "No existe la base de datos"}},
      {"both found", true, reference_, destination_, false, {}},
      {"lower-case extension cut",
       true,
       reference_.substr(0, reference_.size() - 4) + ".MST",
       destination_,
       false,
       {}},
      {"origin missing",
       true,
       missing,
       destination_,
       false,
       {"No existe la base de datos " + missing}},
      {"destination empty", true, reference_, "", true, {"No existe la base de datos"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts without a cfg, so one case's file cannot carry into the next.
    fs::remove(home_ / kConfigFile);
    if (c.config) WriteConfig(c.origin, c.destination);
    d_.ClearMessages();
    Start();
    EXPECT_EQ(window_->config().visible(), c.configuration_shown);
    EXPECT_EQ(d_.Messages(), c.messages);
    window_->config().Hide();
    window_->Unload();
  }
}

TEST_F(TesmoCd, ConfigurationAcceptsOnlyPathsOfExistingFiles) {
  Start();
  d_.ClearMessages();
  Form2& config = window_->config();
  // The engine might open this name, but no file of exactly this name exists, so Accept refuses
  // it.
  const std::string without_extension = destination_.substr(0, destination_.size() - 4);
  config.Text1.SetText(reference_);
  config.Text2.SetText(without_extension);
  ASSERT_TRUE(config.visible());
  d_.Click(config.Command3);
  EXPECT_EQ(d_.LastMessage(), Form2::kNotFoundMessage);
  EXPECT_TRUE(config.visible());
  d_.ClearMessages();
  config.Show();
  // The program's paths are still empty because no cfg was written, so closing is refused whatever
  // the boxes hold.
  d_.Close();  // the program's paths name no files yet
  EXPECT_EQ(d_.LastMessage(), Form2::kNotFoundMessage);
  EXPECT_TRUE(config.visible());

  d_.FileNext("");  // cancelled: the box keeps its text
  d_.Click(config.Command2);
  EXPECT_EQ(config.Text2.text(), without_extension);
  d_.FileNext(destination_);
  // The chosen file replaces the box's text, and Accept now finds both files.
  d_.Click(config.Command2);
  d_.ClearMessages();
  d_.Click(config.Command3);
  EXPECT_EQ(d_.Messages(), Strings{});
  EXPECT_FALSE(config.visible());
  // The accepted paths come back exactly as chosen, each line ended by CR LF.
  EXPECT_EQ(testsupport::ReadFileBytes(home_ / kConfigFile),
            reference_ + "\r\n" + destination_ + "\r\n");
}

TEST_F(TesmoCd, TypingListsTheReferencesWordsFromTheLastWord) {
  WriteGoodConfig();
  Start();
  // The accented letter is typed and folded, and the rest is made upper case, as the box shows.
  d_.Type("TxtExpresion", "hist\xF3ria");
  EXPECT_EQ(window_->TxtExpresion.text(), "HISTORIA");
  const ui::Control& list = window_->ListaDiccionario;
  ASSERT_TRUE(list.visible());
  ASSERT_GT(list.list_count(), 0);
  EXPECT_LE(list.list_count(), 100);
  EXPECT_EQ(list.list(0).rfind("HISTORIA", 0), 0u) << list.list(0);
  // The list is capped at 100 entries, starts at the typed word and comes in strictly ascending
  // order.
  for (int i = 1; i < list.list_count(); ++i) EXPECT_LT(list.list(i - 1), list.list(i));

  // After the blank, only the new last word, ARG, drives the list.
  d_.Type("TxtExpresion", " arg");
  ASSERT_GT(list.list_count(), 0);
  EXPECT_EQ(list.list(0).rfind("ARG", 0), 0u) << list.list(0);
  const std::string chosen = list.list(0);
  d_.Choose(window_->ListaDiccionario, chosen);
  EXPECT_EQ(window_->TxtExpresion.text(), "HISTORIA " + chosen);
  // Emptying the box hides the list.
  d_.Paste(window_->TxtExpresion, "");
  EXPECT_FALSE(list.visible());
}

TEST_F(TesmoCd, SearchShowsTheFirstHitOrSaysNothingWasFound) {
  WriteGoodConfig();
  Start();
  // The Return ends the typing and searches. Every word must match, which leaves one hit, shown
  // through the plain-text qrb.pft.
  d_.Type("TxtExpresion", "cuentos selva losada\r");
  EXPECT_EQ(ShownText(), "Cuentos de la selva / Quiroga, Horacio");
  EXPECT_EQ(window_->TextMFN.text(), "1");
  EXPECT_TRUE(window_->lblHallazgos.visible());
  EXPECT_EQ(window_->lblHallazgos.caption(), "1 documento hallado");
  EXPECT_FALSE(window_->ListaDiccionario.visible());

  d_.Paste(window_->TxtExpresion, "quiroga");
  d_.Click("botonBuscar");
  EXPECT_EQ(window_->lblHallazgos.caption(),
            std::to_string(window_->catalogues().hit_count()) + " documentos hallados");

  d_.Paste(window_->TxtExpresion, "zzzz");
  d_.Click("botonBuscar");
  // The no-hits box is the only message, and it carries its own title.
  ASSERT_EQ(d_.backend().messages().size(), 1u);
  EXPECT_EQ(d_.backend().messages()[0].request.text, Form1::kNoHitsMessage);
  EXPECT_EQ(d_.backend().messages()[0].request.title, Form1::kNoHitsTitle);
  EXPECT_EQ(ShownText(), "");
  EXPECT_EQ(window_->TextMFN.text(), "0");
  EXPECT_FALSE(window_->lblHallazgos.visible());
  // After a fruitless search position_ is 0, so the last button changes nothing.
  d_.Click("BotonDesplaza", 3);  // nothing to browse
  EXPECT_EQ(window_->TextMFN.text(), "0");
}

TEST_F(TesmoCd, BrowsingStopsAtBothEnds) {
  WriteGoodConfig();
  Start();
  d_.Click("BotonDesplaza", 2);  // before any search: nothing
  // Before any search TextMFN has never been set, so it is empty rather than "0".
  EXPECT_EQ(window_->TextMFN.text(), "");
  d_.Type("TxtExpresion", "quiroga\r");
  const int count = window_->catalogues().hit_count();
  ASSERT_GE(count, 3);
  const std::string first = ShownText();
  // Each pair is a button and the position expected after it, starting from 1. Back stays at 1,
  // forward gives 2, last gives count, forward stays at count, back gives count-1, first gives 1.
  const std::pair<int, int> steps[] = {{1, 1},     {2, 2},         {3, count},
                                       {2, count}, {1, count - 1}, {0, 1}};
  for (const auto& [button, position] : steps) {
    d_.Click("BotonDesplaza", button);
    EXPECT_EQ(window_->TextMFN.text(), std::to_string(position)) << "button " << button;
  }
  // Back at position 1, the first record is shown again.
  EXPECT_EQ(ShownText(), first);
}

TEST_F(TesmoCd, CopiesTheRecordShownWithoutTheReferencesHoldingsAndLinks) {
  WriteGoodConfig();
  const auto reference_before = ReferenceFiles();
  Start();
  // With no hit shown, Copy returns before asking anything.
  d_.Click("Command1");  // nothing shown yet: no question
  EXPECT_EQ(d_.Messages(), Strings{});
  d_.Type("TxtExpresion", "cuentos selva losada\r");

  // The No answer copies nothing, so the first Yes below writes MFN 1.
  d_.AnswerNext(ui::MsgAnswer::kNo);
  d_.Click("Command1");
  // The second time the question names the copy already there.
  const std::string questions[] = {
      Form1::kCopyQuestion,
      "La base ya tiene este t\xEDtulo (MFN 1). " + std::string(Form1::kCopyQuestion)};
  // The second copy finds the first by title in the destination, so its question names MFN 1 and
  // it is written as MFN 2.
  for (int copy = 1; copy <= 2; ++copy) {
    d_.ClearMessages();
    d_.AnswerNext(ui::MsgAnswer::kYes);
    d_.Click("Command1");
    EXPECT_EQ(d_.Messages(),
              (Strings{questions[copy - 1], "Se ha copiado el registro a la base " + destination_ +
                                                " con MFN: " + std::to_string(copy)}));
  }
  window_->Unload();
  EXPECT_EQ(ReferenceFiles(), reference_before);  // the reference was only read

  // The copies are in the library, complete but for 859, 959, 900 and 901,
  // and indexed.
  engine::StartEngine(0);
  ASSERT_TRUE(engine::OpenDatabase(destination_));
  engine::WorkArea& lib = engine::WorkAreas[0];
  EXPECT_EQ(engine::LastMfn(lib), 2);
  for (int32_t mfn : {1, 2}) {
    engine::ReadRecord(lib, mfn);
    EXPECT_EQ(engine::GetSubfield(lib, 245, 1, 'a'), "Cuentos de la selva");
    EXPECT_EQ(engine::GetSubfield(lib, 260, 1, 'b'), "Losada");
    // An occurrence count of 0 means the field is absent from the copy altogether.
    for (int tag : {859, 959, 900, 901}) EXPECT_EQ(IsisRecFieldOcc(lib.space, 0, tag), 0) << tag;
  }
  // An AND of a word term and the title term; both copies must come out of the destination's
  // indexes.
  std::string expression = "P:SELVA * T:CUENTOS DE LA SELVA";
  EXPECT_EQ(engine::SearchMfns(lib, expression), 2);
  engine::StopEngine();
}

TEST_F(TesmoCd, CopiesARecordWhoseDumpOutgrowsTheDumpBuffer) {
  // A reference record with a note that takes 100,000 bytes in the dump.
  const std::string note(20000, '&');
  {
    engine::StartEngine(0);
    ASSERT_TRUE(engine::OpenDatabase(reference_));
    engine::WorkArea& ref = engine::WorkAreas[0];
    engine::NewRecord(ref);
    engine::AddField(ref, "245", "10^aRegistro enorme");
    IsisRecFieldUpdate(ref.space, 0, ("a500|" + note + "|").c_str());
    engine::AddField(ref, "650", "#4^aZoologia");
    engine::WriteRecord(ref);
    engine::StopEngine();
  }
  WriteGoodConfig();
  Start();
  d_.Type("TxtExpresion", "registro enorme\r");
  ASSERT_EQ(window_->catalogues().hit_count(), 1);
  d_.AnswerNext(ui::MsgAnswer::kYes);
  d_.Click("Command1");
  window_->Unload();

  engine::StartEngine(0);
  ASSERT_TRUE(engine::OpenDatabase(destination_));
  engine::WorkArea& lib = engine::WorkAreas[0];
  engine::ReadRecord(lib, 1);
  // The buffer is one byte longer than the note, and the call must report exactly the note's
  // 20,000 bytes, so the long field arrived whole.
  std::string text(note.size() + 1, '\0');
  EXPECT_EQ(IsisRecField(lib.space, 0, 500, 1, text.data(), static_cast<int32_t>(text.size())),
            static_cast<int32_t>(note.size()));
  EXPECT_EQ(engine::GetField(lib, 650, 1), "#4^aZoologia");  // the field after it too
  engine::StopEngine();
}

TEST_F(TesmoCd, ANewOriginTakesEffectAtTheNextKeystroke) {
  WriteGoodConfig();
  Start();
  d_.Type("TxtExpresion", "quiroga\r");
  ASSERT_GT(window_->catalogues().hit_count(), 0);
  // The library (still empty) becomes the origin.
  window_->config().Open();
  window_->config().Text1.SetText(destination_);
  d_.Click(window_->config().Command3);
  d_.Type(window_->TxtExpresion, "x");
  EXPECT_EQ(window_->ListaDiccionario.list_count(), 0);
  EXPECT_EQ(window_->catalogues().hit_count(), 0);
  d_.ClearMessages();
  // With no record shown, Copy asks nothing.
  d_.Click(window_->Command1);  // the old hit is no longer shown
  EXPECT_EQ(d_.Messages(), Strings{});
}

TEST(TesmoCdText, FoldsCapitalsAndFindsTheLastWord) {
  EXPECT_EQ(FoldedUpperCase("\xF1"
                            "and\xFA \xBFqu\xE9?"),
            "NANDU \xBFQUE?");  // ñandú ¿qué?
  const std::pair<const char*, const char*> words[] = {
      {"HISTORIA", "HISTORIA"}, {"HISTORIA AR", "AR"}, {"C:\\DATOS\\AR", "AR"}, {"ARTE ", ""}};
  for (const auto& [text, last] : words) EXPECT_EQ(LastWord(text), last) << text;
}

}  // namespace
}  // namespace tesmocd
