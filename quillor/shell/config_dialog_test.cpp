#include "quillor/shell/config_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/text.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::shell {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

class ConfigDialogTest : public ::testing::Test {
 protected:
  ConfigDialogTest() {
    settings.BibPath = folder + "/marc/marc";
    settings.LoansPath = folder + "/presta/presta";
    settings.UsersPath = folder + "/usua/usua";
    settings.SpecPath = folder + "/marcesp/marcsp";
    settings.LoanDays = 7;
    settings.ShowF3Notice = true;  // Check2 starts unticked
    hooks.open_all_databases = [this] {
      ++opened;
      bib_when_opened = settings.BibPath;
    };
    hooks.lock_loan_days = [this](bool locked) { loan_days_locked = locked; };
  }

  std::string Line(int n) { return LineOf(ReadFileBytes(SettingsFilePath(folder)), n); }

  ui::testing::Driver d;
  TempDir dir;
  std::string folder = dir.path().string();
  Settings settings;
  ConfigDialogHooks hooks;
  int opened = 0;
  std::string bib_when_opened;
  bool loan_days_locked = false;
};

TEST_F(ConfigDialogTest, OpensModelessShowingTheSettingsWithSaveDisabled) {
  settings.UsesCdu = 1;
  settings.ShowF3Notice = false;
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  EXPECT_TRUE(f.visible());
  EXPECT_FALSE(f.modal());
  EXPECT_EQ(f.caption(), "Quillor - Configuraci\xF3n");
  EXPECT_EQ(f.Find("TextConfiguraBase", 0)->text(), settings.BibPath);
  EXPECT_EQ(f.Find("TextConfiguraBase", 1)->text(), settings.LoansPath);
  EXPECT_EQ(f.Find("TxtConfiguraDias")->text(), "7");
  EXPECT_EQ(f.Find("OptionCDU", 1)->value(), 1);
  EXPECT_EQ(f.Find("Check2")->value(), 1);
  // Without authorities their path cannot be edited and their box cannot be ticked here.
  EXPECT_FALSE(f.Find("TextConfiguraBase", 4)->enabled());
  EXPECT_FALSE(f.Find("CheckAutoridades")->enabled());
  EXPECT_FALSE(f.Find("BotonGuardar")->enabled());

  d.Type("TxtConfiguraSusp", "1");
  EXPECT_TRUE(f.Find("BotonGuardar")->enabled());
}

TEST_F(ConfigDialogTest, SaveStripsMstOpensTheDatabasesAndWritesBothFiles) {
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  d.Paste(*d.Get("TextConfiguraBase", 0), folder + "/otra.mst/marc.mst");
  d.FileNext(folder + "/usua/lectores.mst");
  d.Click("BtnExaminaBase", 2);
  d.Paste(*d.Get("TextConfiguraBase", 1), folder + "/presta/PRESTA.MST");
  d.Click("Check2");
  d.Click("Check1");
  d.Paste("TxtConfiguraDias", " 14 ");
  d.Paste("TextInstitucion", "AR-BaBE");
  d.Paste("TextUbicacion", "Biblioteca Escolar");
  d.Click("BotonGuardar");

  EXPECT_FALSE(f.visible());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(bib_when_opened, folder + "/otra/marc");  // paths are set before opening
  EXPECT_EQ(settings.UsersPath, folder + "/usua/lectores");
  EXPECT_EQ(settings.LoansPath, folder + "/presta/PRESTA.MST");  // the engine removes it
  EXPECT_EQ(settings.LoanDays, 14);
  EXPECT_FALSE(loan_days_locked);
  EXPECT_EQ(Line(4), folder + "/otra/marc");
  EXPECT_EQ(Line(2), "14");
  EXPECT_EQ(Line(3), "1");
  EXPECT_EQ(Line(13), "1");  // Check2 ticked: the F3 notice is disabled
  Settings back;
  ASSERT_TRUE(ReadInstallationFile(InstallationFilePath(folder), back));
  EXPECT_EQ(back.InstitutionCode, "AR-BaBE");
  EXPECT_EQ(back.InstitutionLocation, "^aBiblioteca Escolar");
}

TEST_F(ConfigDialogTest, OptionsAndChecksMapToTheirFields) {
  settings.UsesCdu = 1;
  settings.LoanDaysEditable = 1;
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  d.Click("OptionCDU", 0);
  d.Click("Check1");
  d.Click("CheckImprimeDevolucion");
  d.Click("CheckIAutomaticos");
  d.Click("BotonGuardar");
  EXPECT_EQ(settings.UsesCdu, 0);
  EXPECT_EQ(settings.LoanDaysEditable, 0);
  EXPECT_TRUE(loan_days_locked);
  EXPECT_TRUE(settings.PrintReturnTicket);
  EXPECT_FALSE(settings.PrintLoanTicket);
  EXPECT_TRUE(settings.AutoInventory);
  EXPECT_TRUE(settings.ShowF3Notice);
  EXPECT_EQ(Line(12), "0");
  EXPECT_EQ(Line(13), "0");
}

TEST_F(ConfigDialogTest, ClosingWithoutSavingChangesNothing) {
  Settings before = settings;
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  d.Paste(*d.Get("TextConfiguraBase", 0), folder + "/otra/marc");
  d.Click("Check2");
  d.Close();
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(settings.BibPath, before.BibPath);
  EXPECT_EQ(settings.ShowF3Notice, before.ShowF3Notice);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath(folder)));

  f.Open();  // shows the settings again, not what was typed
  EXPECT_EQ(f.Find("TextConfiguraBase", 0)->text(), before.BibPath);
  EXPECT_EQ(f.Find("Check2")->value(), 0);
}

TEST_F(ConfigDialogTest, EscapeClosesWithoutSaving) {
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  d.Paste("TxtConfiguraDias", "21");
  d.Press(ui::key::kEscape);
  EXPECT_FALSE(f.visible());
  EXPECT_EQ(settings.LoanDays, 7);
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath(folder)));
}

// Each refused value says what is wrong with which box; a refused save changes nothing.
TEST_F(ConfigDialogTest, RefusedValuesSayWhatIsWrongAndSaveNothing) {
  const std::string loan =
      "D\xED"
      "as de pr\xE9stamo";
  const std::string suspension =
      "D\xED"
      "as de suspensi\xF3n por cada d\xED"
      "a de retraso";
  const std::string no_db = FormConfiguracion::kNoDatabaseMessage;
  const std::string empty = FormConfiguracion::kEmptyBoxSuffix;
  struct Case {
    const char* box;
    int index;
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"TxtConfiguraDias", -1, "", FormConfiguracion::kBadDaysMessage},
      {"TxtConfiguraDias", -1, "siete", FormConfiguracion::kBadDaysMessage},
      {"TxtConfiguraDias", -1, "7.5", FormConfiguracion::kBadDaysMessage},
      {"TxtConfiguraDias", -1, "40000", loan + ": debe ser menor que 32768"},
      {"TxtConfiguraDias", -1, "99999999999999999999", loan + ": debe ser menor que 32768"},
      {"TxtConfiguraDias", -1, "0", loan + ": no puede ser menor que 1"},
      {"TxtConfiguraDias", -1, "-1", loan + ": no puede ser menor que 1"},
      {"TxtConfiguraSusp", -1, "32768", suspension + ": debe ser menor que 32768"},
      {"TxtConfiguraSusp", -1, "-2", suspension + ": no puede ser menor que 0"},
      {"TextConfiguraBase", 0, "",
       no_db +
           "Base Bibliogr\xE1"
           "fica" +
           empty},
      {"TextConfiguraBase", 1, "", no_db + "Base Pr\xE9stamos" + empty},
      {"TextConfiguraBase", 3, "", no_db + "Especificaciones" + empty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " \"" + c.typed + "\"");
    FormConfiguracion f(settings, folder, hooks);
    f.Open();
    d.ClearMessages();
    d.Paste(*d.Get(c.box, c.index), c.typed);
    d.Click("BotonGuardar");
    EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(f.visible());
    f.Hide();
  }
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(settings.LoanDays, 7);
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath(folder)));
}

TEST_F(ConfigDialogTest, DayCountsAtTheirLimitsAreSaved) {
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  d.Paste("TxtConfiguraDias", "32767");
  d.Paste("TxtConfiguraSusp", "0");
  d.Click("BotonGuardar");
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(settings.LoanDays, 32767);
  EXPECT_EQ(Line(2), "32767");
  EXPECT_EQ(Line(8), "0");
}

TEST_F(ConfigDialogTest, TheLocationShowsWithoutItsFirstSubfieldMark) {
  settings.InstitutionLocation = "^aBiblioteca Escolar^bSala 2";
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  EXPECT_EQ(f.Find("TextUbicacion")->text(), "Biblioteca Escolar^bSala 2");
  d.Paste("TxtConfiguraSusp", "1");
  d.Click("BotonGuardar");
  EXPECT_EQ(settings.InstitutionLocation, "^aBiblioteca Escolar^bSala 2");
}

TEST_F(ConfigDialogTest, AuthoritiesPathEditableOnlyWhenTheyAreUsed) {
  settings.UseAuthorities = true;
  settings.AuthPath = folder + "/autor/autor";
  FormConfiguracion f(settings, folder, hooks);
  f.Open();
  EXPECT_EQ(f.Find("CheckAutoridades")->value(), 1);
  d.FileNext("");  // cancelled: nothing changes
  d.Click("BtnExaminaBase", 4);
  EXPECT_EQ(f.Find("TextConfiguraBase", 4)->text(), settings.AuthPath);
  d.Paste(*d.Get("TextConfiguraBase", 4), folder + "/aut/aut.mst");
  d.Click("BotonGuardar");
  EXPECT_EQ(Line(16), "1");
  EXPECT_EQ(Line(17), folder + "/aut/aut");
}

}  // namespace
}  // namespace quillor::shell
