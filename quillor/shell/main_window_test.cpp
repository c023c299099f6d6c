#include "quillor/shell/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/text.h"
#include "quillor/shell/about_box.h"
#include "quillor/shell/shell_test_fixture.h"
#include "quillor/shell/startup.h"
#include "ui/testing/driver.h"

namespace quillor::shell {
namespace {

using operators::CurrentOperator;

class MainWindowTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    d.backend().SetScreenSize({19200, 12000});
  }
  std::unique_ptr<Form1> Start(const std::string& password) {
    d.OnModal("FClaves", [this, password](ui::Form&) { d.Type("clave", password + "\r"); });
    return Open();
  }
  std::unique_ptr<Form1> StartFirstRun() {
    d.OnModal("FClaves", [this](ui::Form&) {
      d.Type("operador", "Admin");
      d.Type("clave", "adm\r");
    });
    return Open();
  }
  std::unique_ptr<Form1> Open() {
    auto w = std::make_unique<Form1>(MainWindowOptions{home(), system(), 1000});
    w->Load();
    if (!w->ended()) w->Show();
    return w;
  }
  std::string Settings() { return testsupport::ReadFileBytes(home_path() / "quillor.cfg"); }
  ui::Menu& Menu(Form1& w, const char* name) { return *w.FindMenu(name); }

  ui::testing::Driver d;
};

TEST_F(MainWindowTest, WithoutConfigurationFileDefaultsAreUsedAndWrittenAtExit) {
  auto w = StartFirstRun();
  ASSERT_FALSE(w->ended());
  EXPECT_EQ(d.Messages(), std::vector<std::string>{std::string(kNoSettingsFileMessage)});
  EXPECT_EQ(CurrentSettings.LoanDays, 7);
  EXPECT_FALSE(CurrentSettings.DailyBackup);
  EXPECT_EQ(CurrentSettings.BibPath, home() + "/marc/marc");
  EXPECT_EQ(CurrentSettings.SpecPath, home() + "/marcesp/marcsp");
  EXPECT_EQ(CurrentMode, DeploymentMode::kEscolar);
  EXPECT_FALSE(RelatorTable.empty());
  EXPECT_EQ(w->CheckBackup.value(), 0);
  // The window fills the screen and the tab dialog follows it.
  EXPECT_EQ(w->width(), 19200);
  EXPECT_EQ(w->SolapadeCatalogacion.width(), 19000);
  EXPECT_EQ(w->SolapadeCatalogacion.height(), 11000);
  EXPECT_EQ(w->Fields.height(), 7900);
  EXPECT_EQ(w->cmbcampo()[3]->text(), "Inventario");
  ASSERT_TRUE(w->Unload());
  const std::string cfg = Settings();
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 17);
  EXPECT_EQ(LineOf(cfg, 2), "7");
  EXPECT_EQ(LineOf(cfg, 4), home() + "/marc/marc");
}

TEST_F(MainWindowTest, AThreeLineFileKeepsDefaultPathsAndGrowsToSeventeenLines) {
  testsupport::WriteFileBytes(home_path() / "quillor.cfg", "1\r\n14\r\n1\r\n");
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_EQ(CurrentSettings.LoanDays, 14);
  EXPECT_EQ(CurrentSettings.UsersPath, home() + "/usua/usua");
  EXPECT_EQ(w->CheckBackup.value(), 1);
  int backups = 0;
  w->daily_backup = [&] { ++backups; };
  d.ClickMenu("mnuCatalogacion");
  d.SelectTab(w->SolapadeCatalogacion, 2);
  d.Click(w->CheckBackup);  // unticked before the exit: line 1 follows the box
  ASSERT_TRUE(w->Unload());
  EXPECT_EQ(backups, 1);
  const std::string cfg = Settings();
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 17);
  EXPECT_EQ(LineOf(cfg, 1), "0");
  EXPECT_EQ(LineOf(cfg, 2), "14");
}

TEST_F(MainWindowTest, CentroAndQrbMarkersSetPathsPicturesAndLists) {
  Touch("centro.soy");
  WriteOperators({{"Ana", "ana", "111111"}});
  {
    auto w = Start("ana");
    EXPECT_EQ(CurrentMode, DeploymentMode::kCentro);
    EXPECT_EQ(CurrentSettings.SpecPath, home() + "/marcdo/marcdo");
    EXPECT_EQ(w->picture(), home() + "/imagenes/doc.gif");
    EXPECT_EQ(w->ImgTipos.picture(), home() + "/imagenes/barra1.gif");
    EXPECT_EQ(w->ImagenItem.picture(), home() + "/imagenes/librodoc.gif");
    EXPECT_TRUE(w->OptionSoporte()[7]->visible());  // "Normas" stays in the Centro mode
    EXPECT_EQ(w->cmbcampo()[0]->list_count(), 19);
    EXPECT_EQ(w->cmbcampo()[0]->text(), "Nombre");
    w->Unload();
  }
  std::filesystem::remove(home_path() / "centro.soy");
  Touch("qrb.soy");
  Touch("sala.soy");
  d.ClearMessages();
  auto w = Start("ana");
  EXPECT_EQ(CurrentMode, DeploymentMode::kSala);
  EXPECT_EQ(CurrentSettings.BibPath, CurrentSettings.QrbBibPath);
  EXPECT_EQ(CurrentSettings.LoansPath, CurrentSettings.QrbLoansPath);
  EXPECT_FALSE(w->OptionSoporte()[7]->visible());
  EXPECT_EQ(w->OptionSoporte()[3]->left(), 10440);
  // The QRB databases are not on this computer: one message each, start-up goes on.
  EXPECT_EQ(d.Messages().size(), 4u);
  EXPECT_EQ(w->cmbcampo()[0]->list_count(), 16);
}

TEST_F(MainWindowTest, RightsEnableMenusTabsAndStartButtons) {
  WriteOperators({{"Circula", "uno", "110000"}, {"Jefa", "dos", "111111"}});
  {
    auto w = Start("uno");
    EXPECT_EQ(CurrentOperator.name, "Circula");
    EXPECT_TRUE(Menu(*w, "mnuCatalogacion").enabled());
    EXPECT_TRUE(Menu(*w, "mnuCirculacion").enabled());
    EXPECT_FALSE(Menu(*w, "mnuOpac").enabled());
    EXPECT_FALSE(Menu(*w, "mnuCrearOperador").enabled());
    EXPECT_FALSE(Menu(*w, "mnuConfiguracion").enabled());
    EXPECT_TRUE(w->PicFunciones()[1]->enabled());
    EXPECT_FALSE(w->PicFunciones()[2]->enabled());
    EXPECT_FALSE(w->SolapadeCatalogacion.tab_enabled(0));
    EXPECT_TRUE(w->SolapadeCatalogacion.tab_enabled(1));
    EXPECT_FALSE(w->SolapadeCatalogacion.tab_enabled(2));
    EXPECT_FALSE(w->BotonEditar.enabled());
    EXPECT_TRUE(w->OptionSoporte()[7]->visible());  // may not save: "Normas" is left alone
    w->Unload();
  }
  auto w = Start("dos");
  EXPECT_TRUE(Menu(*w, "mnuConfiguracion").enabled());
  EXPECT_TRUE(w->SolapadeCatalogacion.tab_enabled(2));
  EXPECT_TRUE(w->BotonEditar.enabled());
  EXPECT_FALSE(w->OptionSoporte()[7]->visible());
  EXPECT_EQ(w->OptionSoporte()[0]->left(), 8040);
}

TEST_F(MainWindowTest, FirstRunGrantsEveryMenuButConfiguration) {
  auto w = StartFirstRun();
  EXPECT_TRUE(Menu(*w, "mnuCrearOperador").enabled());
  EXPECT_FALSE(Menu(*w, "mnuConfiguracion").enabled());
  EXPECT_TRUE(w->PicFunciones()[0]->enabled());
}

TEST_F(MainWindowTest, ModesSetTitlesColoursAndAreas) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  const std::string title = Form1::kTitle;
  EXPECT_EQ(w->caption(), title);
  EXPECT_FALSE(w->SolapadeCatalogacion.visible());

  d.Click(*w->PicFunciones()[0]);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(w->PicFunciones()[i]->visible());
  EXPECT_EQ(w->caption(), title + "    - CATALOGACION - Ana");
  EXPECT_EQ(w->back_color(), Form1::kCatalogueColour);
  EXPECT_TRUE(w->SolapadeCatalogacion.visible());
  EXPECT_EQ(w->SolapadeCatalogacion.tab(), 1);
  EXPECT_EQ(w->SolapadeCatalogacion.left(), 120);
  EXPECT_EQ(w->TextMFN.text(), "0");  // an empty catalogue

  d.ClickMenu("mnuCirculacion");
  EXPECT_EQ(w->caption(), title + "    - CIRCULACION - Ana");
  EXPECT_EQ(w->back_color(), Form1::kCirculationColour);
  EXPECT_FALSE(w->SolapadeCatalogacion.visible());
  EXPECT_TRUE(w->FrameCirculacion.visible());
  EXPECT_TRUE(w->TxtCuantosDias.locked());
  EXPECT_EQ(w->FrmDocumento.top(), 4900);

  d.ClickMenu("mnuOpac");
  EXPECT_EQ(w->caption(), title + "    - OPAC - Ana");
  EXPECT_EQ(w->back_color(), Form1::kOpacColour);
  EXPECT_FALSE(w->FrameCirculacion.visible());
  EXPECT_TRUE(w->FrameOpac.visible());
  EXPECT_EQ(w->window_state(), ui::WindowState::kMaximized);

  d.OnModal("FClaves", [this](ui::Form&) { d.Type("clave", "ana\r"); });
  d.ClickMenu("mnuCambiarOperador");
  EXPECT_FALSE(w->FrameOpac.visible());
  EXPECT_EQ(w->caption(), title + "    - OPAC - Ana -> Ana");
}

TEST_F(MainWindowTest, UtilitiesWarnEachTimeAndTabChangesResetSearchFields) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  d.Choose(*w->cmbcampo()[0], "Tema");
  for (int round = 0; round < 2; ++round) {
    d.ClearMessages();
    d.SelectTab(w->SolapadeCatalogacion, 2);
    EXPECT_EQ(d.Messages(), std::vector<std::string>{Form1::kUtilitiesWarning});
    EXPECT_FALSE(w->CheckLimitarGlobales.enabled());
    d.SelectTab(w->SolapadeCatalogacion, 1);
  }
  EXPECT_EQ(w->cmbcampo()[0]->text(), "Nombre");
  w->last_search_hits = 3;
  d.SelectTab(w->SolapadeCatalogacion, 2);
  EXPECT_TRUE(w->CheckLimitarGlobales.enabled());
}

TEST_F(MainWindowTest, FontButtonsAndOperatorHistory) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  d.SelectTab(w->SolapadeCatalogacion, 0);
  const double before = w->TextoCampo.font().size;
  d.Click(w->mas);
  d.Click(w->mas);
  d.Click(w->menos);
  EXPECT_DOUBLE_EQ(w->TextoCampo.font().size, before + 1);
  d.Click(w->BotonOperadores);
  EXPECT_TRUE(w->ListaOperadores.visible());
  EXPECT_FALSE(w->BotonOperadores.visible());
  d.Click(w->BotonCerrarOperadores);
  EXPECT_FALSE(w->ListaOperadores.visible());
  EXPECT_TRUE(w->BotonOperadores.visible());
}

TEST_F(MainWindowTest, StartButtonsShowTheirHoverPictures) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  ui::Control& second = *w->PicFunciones()[1];
  d.MouseMove(second);
  EXPECT_EQ(second.picture(), home() + "/imagenes/2B.bmp");
  EXPECT_EQ(w->PicFunciones()[0]->picture(), home() + "/imagenes/1A.bmp");
  EXPECT_EQ(second.tag(), "2");
}

TEST_F(MainWindowTest, ASecondCopyOnTheSameFolderEndsSilently) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto first = Start("ana");
  d.ClearMessages();
  auto second = Open();  // no login script: a login shown would fail the test
  EXPECT_TRUE(second->ended());
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_FALSE(second->visible());
}

TEST_F(MainWindowTest, LeavingTheLoginEndsTheProgramWithoutWritingSettings) {
  WriteOperators({{"Ana", "ana", "111111"}});
  d.OnModal("FClaves", [this](ui::Form&) { d.Press("clave", ui::key::kEscape); });
  auto w = Open();
  EXPECT_TRUE(w->ended());
  w->Unload();
  EXPECT_FALSE(std::filesystem::exists(home_path() / "quillor.cfg"));
}

TEST_F(MainWindowTest, HelpShowsTheGuideOrItsFallback) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  EXPECT_EQ(HelpFilePath(home()), home() + "/helps/ayuda.rtf");
  d.ClickMenu("mnuAyudaQuillor");
  ui::Form* help = d.active_form();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->name(), "FrmAyuda");
  EXPECT_FALSE(help->Find("RTFAyuda")->text().empty());
  std::filesystem::remove(home_path() / "helps" / "ayuda.rtf");
  EXPECT_EQ(HelpFilePath(home()), home() + "/helps/nada.rtf");
}

TEST(AboutBox, SystemInformationStartsTheFirstToolFoundWithoutAShell) {
  ui::testing::Driver d;
  std::vector<std::vector<std::string>> tried;
  bool available = true;
  FrmAcercaDe about([&](const std::vector<std::string>& argv) {
    tried.push_back(argv);
    platform::RunResult r;
    r.started = available && tried.size() == 2;
    return r;
  });
  d.OnModal("frmAbout", [&](ui::Form&) {
    d.Click("cmdSysInfo");
    d.Click("cmdOK");
  });
  about.ShowModal();
  ASSERT_EQ(tried.size(), 2u);
  EXPECT_EQ(tried[1], FrmAcercaDe::SystemInfoCommands()[1]);
  EXPECT_TRUE(d.Messages().empty());

  tried.clear();
  available = false;
  d.OnModal("frmAbout", [&](ui::Form&) {
    d.Click("cmdSysInfo");
    d.Click("cmdOK");
  });
  about.ShowModal();
  EXPECT_EQ(tried.size(), FrmAcercaDe::SystemInfoCommands().size());
  EXPECT_EQ(d.LastMessage(), FrmAcercaDe::kNoSystemInfoMessage);
}

}  // namespace
}  // namespace quillor::shell
