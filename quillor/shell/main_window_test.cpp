#include "quillor/shell/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
  ASSERT_TRUE(w->Unload());
  EXPECT_EQ(backups, 1);
  const std::string cfg = Settings();
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 17);
  EXPECT_EQ(LineOf(cfg, 1), "1");
  EXPECT_EQ(LineOf(cfg, 2), "14");
}

TEST_F(MainWindowTest, CentroAndQrbMarkersSetPathsPicturesAndLists) {
  Touch("centro.soy");
  WriteOperators({{"Ana", "ana", "111111"}});
  {
    auto w = Start("ana");
    EXPECT_EQ(CurrentMode, DeploymentMode::kCentro);
    EXPECT_EQ(CurrentSettings.SpecPath, home() + "/marcdo/marcdo");
    // The background picture lies behind the start-screen buttons, not in the corner.
    EXPECT_EQ(w->ImgFondo.picture(), home() + "/imagenes/doc.gif");
    EXPECT_TRUE(w->ImgFondo.visible());
    EXPECT_EQ(w->picture(), "");
    const auto& order = w->controls();
    auto before = [&](const ui::Control* a, const ui::Control* b) {
      return std::find(order.begin(), order.end(), a) < std::find(order.begin(), order.end(), b);
    };
    EXPECT_TRUE(before(&w->ImgFondo, &w->LblBienvenida));  // drawn first: underneath
    for (ui::Control* button : w->PicFunciones().Elements()) {
      EXPECT_GE(button->left(), w->ImgFondo.left());
      EXPECT_LE(button->left() + button->width(), w->ImgFondo.left() + w->ImgFondo.width());
      EXPECT_GE(button->top(), w->ImgFondo.top());
      EXPECT_LE(button->top() + button->height(), w->ImgFondo.top() + w->ImgFondo.height());
      EXPECT_TRUE(before(&w->ImgFondo, button));
    }
    d.Click(*w->PicFunciones()[2]);
    EXPECT_FALSE(w->ImgFondo.visible());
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
    EXPECT_TRUE(w->OptionSoporte()[7]->visible());  // may not save: "Normas" is left alone
    w->Unload();
  }
  auto w = Start("dos");
  EXPECT_TRUE(Menu(*w, "mnuConfiguracion").enabled());
  EXPECT_TRUE(w->SolapadeCatalogacion.tab_enabled(2));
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
  EXPECT_EQ(w->MuestraMfn.text(), "0");  // an empty catalogue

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
}

// The desk's "Usuario" opens the users editor; its "H" opens the reader's loan history.
TEST_F(MainWindowTest, TheDesksUsuarioButtonOpensTheUsersEditor) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  std::string history_label;
  d.ClickMenu("mnuCirculacion");
  d.OnModal("FrmUsuarios", [&](ui::Form& f) {
    EXPECT_EQ(f.caption(), "Base de Usuarios");
    d.Click("Command1");
    d.Type("TxtDni", "123");
    d.OnModal("FormHistorialUsuario", [&](ui::Form& history) {
      history_label = history.Find("Label1")->caption();
      history.Hide();
    });
    d.AnswerNext(ui::MsgAnswer::kNo);  // the editor leaves the changes unsaved as it deactivates
    d.Click("BtnHistorial");
    d.AnswerNext(ui::MsgAnswer::kNo);
    d.Close();
  });
  d.Click(w->BotonUsuario);
  EXPECT_EQ(history_label.substr(0, 13), "Historial de ");
  EXPECT_NE(history_label.find("(DNI: 123)"), std::string::npos) << history_label;
}

// After "Cambiar de operador" the window shows the start screen of the new operator's rights
// and a title naming that operator alone, however many changes came before.
TEST_F(MainWindowTest, ChangingOperatorShowsTheNewOperatorsStartScreen) {
  WriteOperators({{"Ana", "ana", "111111"}, {"Circula", "cir", "010000"}});
  auto w = Start("ana");
  const std::string title = Form1::kTitle;
  d.Click(*w->PicFunciones()[2]);
  ASSERT_EQ(w->mode(), WorkingMode::kOpac);
  EXPECT_FALSE(w->OptionSoporte()[7]->visible());
  struct Case {
    const char* password;
    const char* name;
    std::array<bool, 3> buttons;  // catalogue, circulation, public catalogue
  };
  for (const Case& c :
       {Case{"cir", "Circula", {false, true, false}}, Case{"ana", "Ana", {true, true, true}},
        Case{"cir", "Circula", {false, true, false}}}) {
    SCOPED_TRACE(c.name);
    d.OnModal("FClaves",
              [this, &c](ui::Form&) { d.Type("clave", std::string(c.password) + "\r"); });
    d.ClickMenu("mnuCambiarOperador");
    EXPECT_EQ(w->caption(), title + " -> " + c.name);
    EXPECT_EQ(w->mode(), WorkingMode::kStartScreen);
    EXPECT_FALSE(w->back_color().has_value());
    EXPECT_FALSE(w->FrameOpac.visible());
    EXPECT_FALSE(w->FrameCirculacion.visible());
    EXPECT_FALSE(w->SolapadeCatalogacion.visible());
    EXPECT_TRUE(w->LblBienvenida.visible());
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(w->PicFunciones()[i]->visible());
      EXPECT_TRUE(w->LblFunciones()[i]->visible());
      EXPECT_EQ(w->PicFunciones()[i]->enabled(), c.buttons[i]) << i;
      EXPECT_EQ(w->PicFunciones()[i]->picture(),
                home() + "/imagenes/" + std::to_string(i + 1) + "A.bmp");
    }
    // "Normas" follows the new operator's right to save records.
    EXPECT_EQ(w->OptionSoporte()[7]->visible(), std::string(c.name) == "Circula");
  }
  d.Click(*w->PicFunciones()[1]);
  EXPECT_EQ(w->caption(), title + "    - CIRCULACION - Circula");
}

TEST_F(MainWindowTest, MenuCaptionsCarryDistinctMnemonics) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  auto check = [](ui::Menu& menu) {
    std::string letters;
    for (const auto& item : menu.items()) {
      if (!item->visible()) continue;
      const std::string& caption = item->caption();
      const size_t amp = caption.find('&');
      ASSERT_NE(amp, std::string::npos) << caption;
      ASSERT_LT(amp + 1, caption.size()) << caption;
      const char letter = static_cast<char>(std::tolower(caption[amp + 1]));
      EXPECT_EQ(letters.find(letter), std::string::npos) << caption << ": letter taken";
      letters += letter;
    }
  };
  check(w->menu_bar());
  check(Menu(*w, "mnuClaves"));
  check(Menu(*w, "mnuAyuda"));
}

// A material button shows the worksheet of its type: "L" the books' sheet, "V" the visual
// material's, each with its own fields.
TEST_F(MainWindowTest, AMaterialButtonBuildsItsWorksheet) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  d.SelectTab(w->SolapadeCatalogacion, 0);
  auto shown_tags = [&] {
    std::set<std::string> tags;
    for (ui::Control* c : w->Array("labelcampo").Elements())
      if (c->index() > 0 && c->visible()) tags.insert(c->caption().substr(0, 3));
    return tags;
  };
  d.Click(*w->OptionSoporte()[0]);
  EXPECT_EQ(worksheet::WorksheetType, 1);
  const std::set<std::string> books = shown_tags();
  EXPECT_TRUE(books.count("245")) << "the title field";
  d.Click(*w->OptionSoporte()[4]);
  EXPECT_EQ(worksheet::WorksheetType, 5);
  EXPECT_FALSE(shown_tags().empty());
  EXPECT_NE(shown_tags(), books);
}

// Tab on the "Edición" header goes as the eye reads it: the navigation round the MFN,
// Operadores, the record commands, the analytics button, the material buttons from left to
// right, the font buttons.
TEST_F(MainWindowTest, TheEditHeaderTabsInTheOrderTheEyeReads) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  d.SelectTab(w->SolapadeCatalogacion, 0);
  std::vector<const ui::Control*> expected;
  for (const char* name : {"PrimerMfn", "AnteriorMfn", "MuestraMfn", "siguienteMfn", "UltimoMfn",
                           "BotonOperadores", "Command1", "grabarRegistro", "BorrarRegistro",
                           "DuplicarRegistro", "AnularCambios", "BotonAnalitica"})
    expected.push_back(w->Find(name));
  std::vector<ui::Control*> materials;
  for (ui::Control* b : w->OptionSoporte().Elements())
    if (b->visible()) materials.push_back(b);
  std::sort(materials.begin(), materials.end(),
            [](const ui::Control* a, const ui::Control* b) { return a->left() < b->left(); });
  expected.insert(expected.end(), materials.begin(), materials.end());
  expected.push_back(&w->menos);
  expected.push_back(&w->mas);
  // The eye: each control lies right of the one before.
  for (size_t i = 1; i < expected.size(); ++i)
    EXPECT_GT(expected[i]->left(), expected[i - 1]->left()) << expected[i]->name();
  d.Focus(*w->Find("PrimerMfn"));
  for (size_t i = 1; i < expected.size(); ++i) {
    d.Press(ui::key::kTab);
    const ui::Control* focused = w->active_control();
    ASSERT_EQ(focused, expected[i]) << "step " << i << ": " << (focused ? focused->name() : "-");
  }
}

// The display strip's "Imprimir" and "Listados RTF" can be used; nothing says "En preparación".
TEST_F(MainWindowTest, PrintingAndListingsAreAvailable) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  EXPECT_FALSE(w->CheckLimitarGlobales.enabled());  // no search yet
  EXPECT_TRUE(w->BotonImprimir.enabled());
  EXPECT_TRUE(w->BotonListados.enabled());
  for (const ui::Control* c : w->controls())
    EXPECT_NE(c->caption(), "En preparaci\xF3n") << c->name();
}

TEST_F(MainWindowTest, UtilitiesWarnEachTimeAndTabChangesResetSearchFields) {
  WriteOperators({{"Ana", "ana", "111111"}});
  auto w = Start("ana");
  d.ClickMenu("mnuCatalogacion");
  w->cmbcampo()[0]->SetListIndex(w->cmbcampo()[0]->FindItem("Tema"));
  for (int round = 0; round < 2; ++round) {
    d.ClearMessages();
    d.SelectTab(w->SolapadeCatalogacion, 2);
    EXPECT_EQ(d.Messages(), std::vector<std::string>{Form1::kUtilitiesWarning});
    EXPECT_FALSE(w->CheckLimitarGlobales.enabled());
    d.SelectTab(w->SolapadeCatalogacion, 1);
  }
  EXPECT_EQ(w->cmbcampo()[0]->text(), "Nombre");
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
  // Over another picture: that one lights up, the others show their plain pictures again.
  d.MouseMove(*w->PicFunciones()[2]);
  for (int i = 0; i < 3; ++i) {
    const bool lit = i == 2;
    EXPECT_EQ(w->PicFunciones()[i]->picture(),
              home() + "/imagenes/" + std::to_string(i + 1) + (lit ? "B.bmp" : "A.bmp"));
    EXPECT_EQ(w->PicFunciones()[i]->tag(), lit ? "2" : "1");
  }
  // A picture already lit (tag "2") is left as it is.
  w->PicFunciones()[1]->SetPicture("otra.bmp");
  d.MouseMove(*w->PicFunciones()[2]);
  EXPECT_EQ(w->PicFunciones()[1]->picture(), "otra.bmp");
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
  d.Press(*help->Find("RTFAyuda"), ui::key::kEscape);
  EXPECT_FALSE(help->visible());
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
