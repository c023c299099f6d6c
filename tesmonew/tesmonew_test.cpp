/*
 * Tests the Tesmo window end to end through the UI test driver, which records message boxes,
 * answers questions and feeds file-dialog results queued beforehand. Each Tesmo fixture test
 * builds a fresh, empty library as the destination and a program folder under one temporary
 * directory, writes tesmo.ini as the form would, starts the form on a file and then inspects the
 * record box, the controls, the stored database and tesmo.ini. Plain tests cover the ISBD
 * punctuation remover and the command-line helpers. The last test checks that the desktop's MIME
 * detection gives saved records their own types and leaves disc images as disc images.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "quillor/install/installer.h"
#include "tesmonew/tesmo_form.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace tesmonew {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Field 245 of ../testdata/marc/marc8.dat (and of its UTF-8 twin) once the
// ISBD punctuation is gone.
constexpr const char* kMarcTitle =
    "<245>10^aEscape from loneliness^cby Paul Tournier ; translated by John S. Gilmour</245>";
// Its field 240 in CP1252: "De la solitude à la communauté".
constexpr const char* kMarcUniformTitle =
    "<240>10^aDe la solitude \xE0 la communaut\xE9^lEnglish</240>";

// Rebeca loads stamp field 959 with the day in this compact form, so the expected text must be
// built on the day the test runs.
std::string Today() { return CompactDate(LocalDay()); }

// An empty library as the destination and a program folder with a CEPAL
// conversion format that moves the title to field 24.
class Tesmo : public ::testing::Test {
 protected:
  // InitLibrary must succeed, since destination_ names the MARC database inside the library it
  // creates.
  void SetUp() override {
    quillor::install::InitOptions options;
    options.target = dir_.path() / "lib";
    options.images_dir = "/nonexistent";
    ASSERT_TRUE(quillor::install::InitLibrary(options).ok);
    fs::create_directories(home_ / "marc");
    // For marc8.dat this shows "<24>Escape from loneliness</24>" in place of field 245, as
    // CepalThenMarcFormat checks.
    testsupport::WriteFileBytes(home_ / "marc/proc.pft", "'d245a24|',v245^a,'|'");
  }

  void WriteIni(const std::string& line) {
    // The same line form that the form's WriteIni produces, so tesmo.ini can be compared byte for
    // byte.
    testsupport::WriteFileBytes(home_ / Form1::kIniFile, line + "\r\n");
  }

  // The first record of the shared CDS sample as a Rebeca file: its lines
  // joined and "^" as character 31.
  std::string MakeRebecaFile(const std::string& name) {
    // A Rebeca record arrives on one line, so the sample's line breaks go and its "^" subfield
    // marks become the delimiter byte.
    std::string iso = testsupport::ReadFileBytes(testsupport::TestData("isis/cds/cds.iso"));
    std::string joined;
    for (char c : iso) {
      if (c != '\r' && c != '\n') joined += c == '^' ? '\x1F' : c;
    }
    // The record's first five digits give its length.
    const std::string first = joined.substr(0, static_cast<size_t>(std::stoi(joined.substr(0, 5))));
    const std::string path = (dir_.path() / name).string();
    // Written as a single record followed by CR LF.
    testsupport::WriteFileBytes(path, first + "\r\n");
    return path;
  }

  // Starts the program on `argument`; true when its window is shown.
  bool Start(const std::string& argument) {
    // The argument is passed as typed, quotes included; search stays false, so an empty argument
    // is an invalid call.
    window_ = std::make_unique<Form1>(StartOptions{home_.string(), argument});
    if (!window_->Start()) return false;
    window_->Show();
    return true;
  }

  std::string Shown() { return window_->registro.text(); }

  // Unloading first lets Closing remove the working copy before the temporary directory is
  // deleted.
  void TearDown() override {
    if (window_ && window_->loaded()) window_->Unload();
    window_.reset();
  }

  // Declared before home_ and destination_, whose initializers read its path.
  testsupport::TempDir dir_;
  ui::testing::Driver d_;
  fs::path home_ = dir_.path() / "home";
  std::string destination_ = (dir_.path() / "lib/marc/marc.mst").string();
  std::unique_ptr<Form1> window_;
};

TEST_F(Tesmo, StartCases) {
  const std::string marc8 = testsupport::TestData("marc/marc8.dat").string();
  const std::string utf8 = testsupport::TestData("marc/utf8_with_leader_flag.dat").string();
  const std::string rebeca = MakeRebecaFile("bajado.REB");
  struct Case {
    const char* name;
    std::string argument;
    bool shown;
    Strings messages;
    std::vector<std::string> record_holds;
    const char* title = nullptr;  // of the first message
  };
  // The Rebeca case expects the title in field 24 and a field 959 stamped with REBECA and today's
  // date.
  const Case cases[] = {
      {"no argument", "", false, {Form1::kInvalidCallMessage}, {}, Form1::kInvalidCallTitle},
      {"missing file", (dir_.path() / "nada.iso").string(), false, {"no existe el archivo"}, {}},
      {"MARC-8", marc8, true, {}, {kMarcTitle, kMarcUniformTitle}},
      {"UTF-8, quoted", "\"" + utf8 + "\"", true, {}, {kMarcTitle, kMarcUniformTitle}},
      {"Rebeca",
       rebeca,
       true,
       {},
       {"<959>  ^eREBECA^f" + Today() + "</959>",
        "<24>Techniques for the measurement of transpiration of individual plants</24>"}},
  };
  // One tesmo.ini naming the destination serves every case, so no case stops to ask for a
  // database.
  WriteIni(destination_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up across Start calls, so each case clears them first.
    d_.ClearMessages();
    EXPECT_EQ(Start(c.argument), c.shown);
    EXPECT_EQ(d_.Messages(), c.messages);
    // Only the invalid call carries a title, and it must reach the message-box request, not just
    // its text.
    if (c.title) {
      EXPECT_EQ(d_.backend().messages()[0].request.title, c.title);
    }
    if (!c.shown) continue;
    // cualarchivo shows the argument without its surrounding quotes.
    EXPECT_EQ(window_->cualarchivo.text(),
              c.argument.front() == '"' ? c.argument.substr(1, c.argument.size() - 2) : c.argument);
    for (const std::string& part : c.record_holds) {
      EXPECT_NE(Shown().find(part), std::string::npos) << part << " in\n" << Shown();
    }
    // Unloading removes this case's working copy before the next Start replaces window_.
    window_->Unload();
  }
}

// An absent tesmo.ini and one naming a database that no longer exists both lead to the ask message
// and the open dialog, which is answered with destination_.
TEST_F(Tesmo, AsksForTheDatabaseWhenTesmoIniNamesNone) {
  const std::string marc8 = testsupport::TestData("marc/marc8.dat").string();
  const std::pair<const char*, std::string> cases[] = {
      {"missing", ""},
      {"stale", (dir_.path() / "vieja/marc.mst").string()},
  };
  for (const auto& [name, ini] : cases) {
    SCOPED_TRACE(name);
    // Removed so that the missing case has no tesmo.ini left over from the previous round.
    fs::remove(home_ / Form1::kIniFile);
    if (!ini.empty()) WriteIni(ini);
    d_.ClearMessages();
    // Queued answer for the dialog that AskForBase opens through Browse.
    d_.FileNext(destination_);
    ASSERT_TRUE(Start(marc8));
    EXPECT_EQ(d_.Messages(), Strings{Form1::kAskBaseMessage});
    EXPECT_EQ(window_->base.text(), destination_);
    EXPECT_NE(Shown().find(kMarcTitle), std::string::npos);
    EXPECT_TRUE(window_->Command1.visible());
    EXPECT_FALSE(window_->ayuda.visible());
    // A successful load rewrites tesmo.ini with the chosen database.
    EXPECT_EQ(testsupport::ReadFileBytes(home_ / Form1::kIniFile), destination_ + "\r\n");
    window_->Unload();
  }
  // A database name without ".mst" in tesmo.ini gets it.
  WriteIni(destination_.substr(0, destination_.size() - 4));
  // destination_ without its four-character ".mst" is read back with ".mst" appended.
  ASSERT_TRUE(Start(marc8));
  EXPECT_EQ(window_->base.text(), destination_);
}

TEST_F(Tesmo, ExaminarRefusesAMissingDatabase) {
  // An empty answer acts as a cancelled dialog; with no tesmo.ini written, the base box stays
  // empty, so Browse reports that the base does not exist.
  d_.FileNext("");
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  EXPECT_EQ(d_.Messages(), (Strings{Form1::kAskBaseMessage, Form1::kNoBaseMessage}));
  // The record controls stay hidden and the hint stays shown until a database is picked.
  EXPECT_FALSE(window_->Command1.visible());
  EXPECT_TRUE(window_->ayuda.visible());
  d_.FileNext(destination_);
  // examinar runs Browse again, this time with a real database, and the record appears.
  d_.Click("yaestalabase");
  EXPECT_TRUE(window_->Command1.visible());
  EXPECT_NE(Shown().find(kMarcTitle), std::string::npos);
}

TEST(Punctuation, IsbdMarksBeforeSubfieldsAndFieldEndsGo) {
  // Each row pairs an input with what WithoutIsbdPunctuation leaves: marks next to a subfield mark
  // or before a field's closing tag go, with their blanks, while the last row keeps marks found
  // elsewhere.
  const std::pair<const char*, const char*> cases[] = {
      {"<245>^aTitulo.</245>", "<245>^aTitulo</245>"},
      {"^aMadrid.^bX", "^aMadrid^bX"},
      {"^aMadrid,^bX", "^aMadrid^bX"},
      {"^c / Autor", "^cAutor"},
      {"^c ; x", "^cx"},
      {"^c, x", "^cx"},
      {"^a; x", "^ax"},
      {"^a, x", "^ax"},
      {"^b; x", "^bx"},
      {"^b, x", "^bx"},
      {"^b : x", "^bx"},
      {"^p. x", "^px"},
      {"^v ; 3", "^v3"},
      {"Titulo / ^cAutor", "Titulo^cAutor"},
      {"x ;^cy", "x^cy"},
      {"x ;^by", "x^by"},
      {"Titulo :^bsubtitulo", "Titulo^bsubtitulo"},
      // The rows before them have taken the comma and the period already.
      {"x ,^cy", "x ^cy"},
      {"x ,^ay", "x ^ay"},
      {"x ,^by", "x ^by"},
      {"x .^py", "x ^py"},
      {"x ;^v3", "x^v3"},
      // MARC's "title /" right before the mark, and the rows after it.
      {"^aEscape from loneliness /^cby Paul Tournier",
       "^aEscape from loneliness^cby Paul Tournier"},
      {"^aLondres ;^aParis", "^aLondres^aParis"},
      {"^aTitulo, ^bsubtitulo", "^aTitulo^bsubtitulo"},
      // Nothing else changes.
      {"^aA ; B, C. D", "^aA ; B, C. D"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WithoutIsbdPunctuation(text), expected);
}

// A lone quote at either end or inside the path stays; Rebeca needs ".reb", in any case, as the
// final extension, not in a folder name or a middle extension.
TEST(CommandLine, OnlyASurroundingPairOfQuotesGoesAndRebecaIsByExtension) {
  EXPECT_EQ(SourcePathFrom("\"/tmp/a b.iso\""), "/tmp/a b.iso");
  EXPECT_EQ(SourcePathFrom("/tmp/a\"b.iso"), "/tmp/a\"b.iso");
  EXPECT_EQ(SourcePathFrom("\"/tmp/a.iso"), "\"/tmp/a.iso");
  EXPECT_TRUE(IsRebeca("/tmp/x.REB"));
  EXPECT_TRUE(IsRebeca("/tmp/x.reb"));
  EXPECT_FALSE(IsRebeca("/tmp/x.reb/record.iso"));
  EXPECT_FALSE(IsRebeca("/tmp/archivo.rebeca.iso"));
}

// Option 1 replaces the MARC fields by the CEPAL ones; option 0 reloads from the working copy and
// must give back exactly the first text.
TEST_F(Tesmo, CepalThenMarcFormat) {
  WriteIni(destination_);
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  const std::string marc = Shown();
  d_.Click("OpcionBase", 1);
  EXPECT_EQ(Shown().find("<245>"), std::string::npos);
  EXPECT_NE(Shown().find("<24>Escape from loneliness</24>"), std::string::npos) << Shown();
  d_.Click("OpcionBase", 0);
  EXPECT_EQ(Shown(), marc);
}

// The conversion format the installer ships: a MARC 21 record becomes a CEPAL
// record (title in 12 for an analytic or 18 for a monograph, its level in 6).
TEST_F(Tesmo, CepalFormatOfTheInstalledProgramFolder) {
  // Points the program folder at the installed library, so its marc/proc.pft is the installer's
  // and tesmo.ini is written beside it.
  home_ = dir_.path() / "lib";
  WriteIni(destination_);
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  d_.Click("OpcionBase", 1);
  // Converting with the shipped format must raise no engine message.
  EXPECT_TRUE(d_.Messages().empty()) << d_.Messages()[0];
  EXPECT_EQ(Shown().find("<245>"), std::string::npos) << Shown();
  EXPECT_NE(Shown().find("Escape from loneliness"), std::string::npos) << Shown();
  // A monograph record carries level m in field 6.
  EXPECT_NE(Shown().find("<6>m"), std::string::npos) << Shown();
}

TEST_F(Tesmo, PasarABaseAddsTheRecordIndexed) {
  WriteIni(destination_);
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  // A No answer must leave the database untouched, so no MFN is shown.
  d_.AnswerNext(ui::MsgAnswer::kNo);
  d_.Click("Command1");
  EXPECT_FALSE(window_->lblMfn.visible());
  d_.AnswerNext(ui::MsgAnswer::kYes);
  d_.Click("Command1");
  EXPECT_EQ(d_.Messages(), (Strings{Form1::kAddQuestion, Form1::kAddQuestion}));
  EXPECT_TRUE(window_->lblMfn.visible());
  // The library starts empty, so the first record gets MFN 1.
  EXPECT_EQ(window_->lblMfn.caption(), "MFN asignado: 1");
  EXPECT_TRUE(window_->salir.visible());
  EXPECT_FALSE(window_->Command1.enabled());
  const std::string copy = window_->working_copy();
  ASSERT_TRUE(fs::exists(copy));
  // SALIR unloads the window and removes the working copy, checked by its saved path.
  d_.Click("salir");
  EXPECT_FALSE(window_->loaded());
  EXPECT_FALSE(fs::exists(copy));

  // The same record again: the question names the one already there.
  ASSERT_TRUE(Start(testsupport::TestData("marc/utf8_with_leader_flag.dat").string()));
  d_.ClearMessages();
  d_.AnswerNext(ui::MsgAnswer::kNo);
  d_.Click("Command1");
  EXPECT_EQ(d_.Messages(), Strings{"La base ya tiene este t\xEDtulo (MFN 1). " +
                                   std::string(Form1::kAddQuestion)});
  window_->Unload();

  // Opened directly through the engine once the window is gone, to check what was stored.
  engine::StartEngine(0);
  ASSERT_TRUE(engine::OpenDatabase(destination_));
  engine::ReadRecord(engine::WorkAreas[0], 1);
  // The uniform title is stored in CP1252 bytes, converted from the MARC-8 source.
  EXPECT_EQ(engine::GetSubfield(engine::WorkAreas[0], 240, 1, 'a'),
            "De la solitude \xE0 la communaut\xE9");
  std::string expression = "P:LONELINESS * P:TOURNIER";
  // The title word and the author word are both indexed under the P: prefix, and their AND finds
  // the one record.
  EXPECT_EQ(engine::SearchMfns(engine::WorkAreas[0], expression), 1);
  engine::StopEngine();
}

TEST_F(Tesmo, ClosingRemovesTheWorkingCopyAndRemembersTheDatabase) {
  WriteIni(destination_);
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  const std::string copy = window_->working_copy();
  EXPECT_FALSE(copy.starts_with(home_.string()));  // private, not in the program folder
  ASSERT_TRUE(fs::exists(copy));
  // Removed before closing, so a tesmo.ini found afterwards can only come from Closing.
  fs::remove(home_ / Form1::kIniFile);
  // Closing the window, unlike SALIR, rewrites tesmo.ini.
  d_.Close();
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(testsupport::ReadFileBytes(home_ / Form1::kIniFile), destination_ + "\r\n");
}

TEST_F(Tesmo, HelpFrameShowsFourParagraphs) {
  WriteIni(destination_);
  ASSERT_TRUE(Start(testsupport::TestData("marc/marc8.dat").string()));
  d_.Click("btnHelp");
  EXPECT_TRUE(window_->FrameAyuda.visible());
  const std::string help = window_->LblAyuda.caption();
  // The first paragraph opens the caption, and the last follows the blank-line separator that the
  // constructor puts between paragraphs.
  EXPECT_EQ(help.find(Form1::kHelpParagraphs[0]), 0u);
  EXPECT_NE(help.find(std::string("\r\n\r\n") + Form1::kHelpParagraphs[3]), std::string::npos);
  d_.Click("cerrar");
  EXPECT_FALSE(window_->FrameAyuda.visible());
}

}  // namespace
}  // namespace tesmonew

namespace tesmonew {
namespace {

// The desktop's type detection with the entry's MIME types installed: a
// record saved as ".iso" is offered to Tesmo, a disc image is not.
TEST(DesktopEntry, IsoRecordsAreRecordsAndDiscImagesStayDiscImages) {
  // Both tools are needed; a missing one fails the test under CI and skips it elsewhere.
  for (const char* tool : {"update-mime-database", "gio"}) {
    if (!testsupport::ProgramInstalled(tool)) {
      if (testsupport::UnderCi()) FAIL() << tool << " is missing";
      GTEST_SKIP() << tool << " is not installed";
    }
  }
  testsupport::TempDir dir;
  const fs::path packages = dir.path() / "mime/packages";
  fs::create_directories(packages);
  // A private MIME database built from the system's shared definitions plus the program's own, so
  // the result does not depend on what the user has installed.
  fs::copy_file("/usr/share/mime/packages/freedesktop.org.xml", packages / "freedesktop.org.xml");
  fs::copy_file(fs::path(TESMO_DESKTOP_DIR) / "tesmo-mime.xml", packages / "tesmo-mime.xml");
  const std::string update =
      "update-mime-database '" + (dir.path() / "mime").string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(update.c_str()), 0);
  // Zeros with a marker at a fixed offset, which the shared definitions must classify as a disc
  // image, as the last expected type states.
  std::string disc(40000, '\0');
  disc.replace(32769, 5, "CD001");
  const std::string record = testsupport::ReadFileBytes(testsupport::TestData("marc/marc8.dat"));
  const std::pair<std::string, std::string> files[] = {{"registro.iso", record},
                                                       {"registro.mrc", record},
                                                       {"registro.reb", record},
                                                       {"disco.iso", disc}};
  const char* expected[] = {"application/x-iso2709", "application/marc", "application/x-rebeca",
                            "application/x-cd-image"};
  // Only the private database is searched; XDG_DATA_HOME points at a folder that does not exist,
  // so no user definitions interfere.
  setenv("XDG_DATA_DIRS", dir.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (dir.path() / "none").c_str(), 1);
  // files and expected share their order: each file's reported type must contain the type at the
  // same index.
  for (size_t i = 0; i < std::size(files); ++i) {
    const fs::path file = dir.path() / files[i].first;
    testsupport::WriteFileBytes(file, files[i].second);
    const fs::path out = dir.path() / "type.txt";
    const std::string command = "gio info -a standard::content-type '" + file.string() + "' > '" +
                                out.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(testsupport::ReadFileBytes(out).find(std::string("content-type: ") + expected[i]),
              std::string::npos)
        << files[i].first;
  }
  unsetenv("XDG_DATA_DIRS");
  unsetenv("XDG_DATA_HOME");
  // The desktop entry template is read as shipped, before any installation step fills it in.
  const std::string entry =
      testsupport::ReadFileBytes(fs::path(TESMO_DESKTOP_DIR) / "tesmo.desktop.in");
  EXPECT_NE(entry.find("Name=Tesmo\n"), std::string::npos);
  EXPECT_EQ(entry.find("x-cd-image"), std::string::npos);  // never the disc images' program
}

}  // namespace
}  // namespace tesmonew
