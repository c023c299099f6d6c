#include "quillor/shell/startup.h"

#include <filesystem>

#include "common/find_file.h"
#include "common/text.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/search/catalog_search.h"

namespace quillor::shell {

std::string ProgramFolder;
Settings CurrentSettings;
DeploymentMode CurrentMode = DeploymentMode::kEscolar;
std::vector<RelatorEntry> RelatorTable;
std::vector<LanguageEntry> LanguageTable;


std::vector<std::array<std::string, 3>> ReadAuxiliaryTable(const std::string& folder,
                                                           const std::string& name) {
  std::vector<std::array<std::string, 3>> rows;
  engine::WorkArea& area = engine::WorkAreas.at(0);
  area.folder = UnderFolder(folder, "\\auxiliares\\");
  area.name = name;
  if (!engine::OpenDatabase(area)) return rows;
  const int32_t last = engine::LastMfn(area);
  for (int32_t mfn = 1; mfn <= last; ++mfn) {
    engine::ReadRecord(area, mfn);
    rows.push_back(
        {engine::GetField(area, 1, 1), engine::GetField(area, 2, 1), engine::GetField(area, 3, 1)});
  }
  return rows;
}

void LoadAuxiliaryTables(const std::string& folder) {
  RelatorTable.clear();
  for (auto& [code, term, phrase] : ReadAuxiliaryTable(folder, "roles"))
    RelatorTable.push_back({code, term, phrase});
  LanguageTable.clear();
  for (auto& [code, other, name] : ReadAuxiliaryTable(folder, "idio"))
    LanguageTable.push_back({code, other, name});
}

void OpenAllDatabases(const Settings& settings) {
  auto bind = [](engine::WorkArea& area, int entry, const std::string& path) {
    area.space = engine::WorkAreas.at(entry).space;
    area.folder = FolderOf(path);
    area.name = FileNameOf(path);
  };
  bind(engine::BibArea, 0, settings.BibPath);
  bind(engine::LoansArea, 1, settings.LoansPath);
  bind(engine::UsersArea, 2, settings.UsersPath);
  bind(engine::SpecArea, 3, settings.SpecPath);
  bind(engine::AuthArea, 4, settings.AuthPath);
  engine::OpenDatabase(engine::BibArea);
  engine::OpenDatabase(engine::LoansArea);
  engine::OpenDatabase(engine::UsersArea);
  if (settings.UseAuthorities) engine::OpenDatabase(engine::AuthArea);
  engine::OpenDatabase(engine::SpecArea);
}

std::vector<std::string> SearchFieldNames(DeploymentMode mode) {
  return search::FieldNames(mode == DeploymentMode::kCentro);
}

std::array<int, 4> DefaultSearchFields(DeploymentMode mode) {
  return search::DefaultFields(mode == DeploymentMode::kCentro);
}

}  // namespace quillor::shell
