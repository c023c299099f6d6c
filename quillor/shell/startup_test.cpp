#include "quillor/shell/startup.h"

#include <gtest/gtest.h>

#include "engine/messages.h"
#include "engine/work_area.h"
#include "quillor/shell/instance_lock.h"
#include "quillor/shell/shell_test_fixture.h"

namespace quillor::shell {
namespace {

class StartupTest : public testing::ProgramFolderTest {};

TEST_F(StartupTest, DefaultPathsLieUnderTheProgramFolder) {
  Settings s;
  s.UsersPath = "/elsewhere/usua";  // a path of the configuration file stays
  ApplyDefaultPaths(home(), s);
  EXPECT_EQ(s.BibPath, home() + "/marc/marc");
  EXPECT_EQ(s.LoansPath, home() + "/presta/presta");
  EXPECT_EQ(s.UsersPath, "/elsewhere/usua");
  EXPECT_EQ(s.SpecPath, home() + "/marcesp/marcsp");

  std::filesystem::remove(home_path() / "marcesp" / "marcsp.mst");
  Settings without_spec;
  ApplyDefaultPaths(home(), without_spec);
  EXPECT_EQ(without_spec.SpecPath, home() + "/marcbe/marcbe");
}

TEST_F(StartupTest, MarkerFilesOverrideEachOtherInTheirOrder) {
  struct Case {
    std::vector<std::string> markers;
    DeploymentMode mode;
    bool qrb_paths;
    bool centro_spec;
  };
  const Case cases[] = {
      {{}, DeploymentMode::kEscolar, false, false},
      {{"qrb.soy"}, DeploymentMode::kQrb, true, false},
      {{"sala.soy"}, DeploymentMode::kSala, false, false},
      {{"qrb.soy", "sala.soy"}, DeploymentMode::kSala, true, false},
      {{"centro.soy"}, DeploymentMode::kCentro, false, true},
      {{"qrb.soy", "sala.soy", "centro.soy"}, DeploymentMode::kCentro, true, true},
  };
  for (const Case& c : cases) {
    for (const char* m : {"qrb.soy", "sala.soy", "centro.soy"})
      std::filesystem::remove(home_path() / m);
    for (const std::string& m : c.markers) Touch(m);
    Settings s;
    s.QrbSpecPath = "/mnt/g/ptec/marcsp/marcsp";
    ApplyDefaultPaths(home(), s);
    SCOPED_TRACE(::testing::PrintToString(c.markers));
    EXPECT_EQ(ModeFromMarkerFiles(home(), s), c.mode);
    EXPECT_EQ(s.BibPath, c.qrb_paths ? Settings{}.QrbBibPath : home() + "/marc/marc");
    EXPECT_EQ(s.UsersPath, c.qrb_paths ? Settings{}.QrbUsersPath : home() + "/usua/usua");
    EXPECT_EQ(s.SpecPath, c.centro_spec ? home() + "/marcdo/marcdo"
                          : c.qrb_paths ? s.QrbSpecPath
                                        : home() + "/marcesp/marcsp");
  }
}

TEST_F(StartupTest, MarkerFileNamesMatchInAnyCase) {
  Touch("CENTRO.SOY");
  Settings s;
  EXPECT_EQ(ModeFromMarkerFiles(home(), s), DeploymentMode::kCentro);
}

class EngineTest : public testing::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    engine::SetMessageSink([this](const std::string& t) { messages.push_back(t); });
    engine::StartEngine(5);
  }
  void TearDown() override {
    engine::StopEngine();
    engine::SetMessageSink({});
  }
  std::vector<std::string> messages;
};

TEST_F(EngineTest, AuxiliaryTablesHoldEveryRecordInMfnOrder) {
  LoadAuxiliaryTables(home());
  ASSERT_FALSE(RelatorTable.empty());
  ASSERT_FALSE(LanguageTable.empty());
  bool found_spanish = false;
  for (const LanguageEntry& e : LanguageTable) found_spanish |= e.code == "spa";
  EXPECT_TRUE(found_spanish);
  for (const RelatorEntry& e : RelatorTable) EXPECT_FALSE(e.term.empty());
  EXPECT_TRUE(messages.empty());

  std::filesystem::remove_all(home_path() / "auxiliares");
  LoadAuxiliaryTables(home());
  EXPECT_TRUE(RelatorTable.empty());
  EXPECT_TRUE(LanguageTable.empty());
  ASSERT_EQ(messages.size(), 2u);  // one "No existe la base de datos" per table
}

TEST_F(EngineTest, AuthoritiesOpenOnlyWhenUsed) {
  Settings s;
  ApplyDefaultPaths(home(), s);
  s.AuthPath = home() + "/autoridades/aut";  // no such database
  s.UseAuthorities = false;
  OpenAllDatabases(s);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(engine::BibArea.space, engine::WorkAreas[0].space);
  EXPECT_EQ(engine::SpecArea.space, engine::WorkAreas[3].space);
  EXPECT_EQ(engine::BibArea.name, "marc");

  s.UseAuthorities = true;
  OpenAllDatabases(s);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("No existe la base de datos"), std::string::npos);
  EXPECT_NE(messages[0].find("aut"), std::string::npos);
}

TEST(SearchFields, CentroPutsTheStandardsFieldsFirstAndKeepsTheSameDefaults) {
  const auto school = SearchFieldNames(DeploymentMode::kEscolar);
  const auto centro = SearchFieldNames(DeploymentMode::kCentro);
  ASSERT_EQ(school.size(), 16u);
  ASSERT_EQ(centro.size(), 19u);
  EXPECT_EQ(centro[0], "Tipo de Norma");
  const auto d_school = DefaultSearchFields(DeploymentMode::kEscolar);
  const auto d_centro = DefaultSearchFields(DeploymentMode::kCentro);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(school[d_school[i]], centro[d_centro[i]]);
  EXPECT_EQ(school[d_school[3]], "Inventario");
}

TEST(InstanceLockTest, OneHolderPerFolder) {
  testsupport::TempDir dir;
  InstanceLock first, second;
  EXPECT_TRUE(first.Acquire(dir.path().string()));
  EXPECT_FALSE(second.Acquire(dir.path().string()));
  first.Release();
  EXPECT_TRUE(second.Acquire(dir.path().string()));
}

}  // namespace
}  // namespace quillor::shell
