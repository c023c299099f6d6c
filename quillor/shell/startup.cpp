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

namespace {

bool Exists(const std::string& folder, std::string_view relative) {
  return FindFileAnyCase(UnderFolder(folder, relative)).has_value();
}

}  // namespace

std::string UnderFolder(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (!relative.empty() && relative.front() != '\\' && relative.front() != '/') path += '/';
  for (char c : relative) path += c == '\\' ? '/' : c;
  return path;
}

void ApplyDefaultPaths(const std::string& folder, Settings& settings) {
  if (settings.BibPath.empty()) settings.BibPath = UnderFolder(folder, "\\marc\\marc");
  if (settings.LoansPath.empty()) settings.LoansPath = UnderFolder(folder, "\\presta\\presta");
  if (settings.UsersPath.empty()) settings.UsersPath = UnderFolder(folder, "\\usua\\usua");
  if (settings.SpecPath.empty()) {
    settings.SpecPath = Exists(folder, "\\marcesp\\marcsp.mst")
                            ? UnderFolder(folder, "\\marcesp\\marcsp")
                            : UnderFolder(folder, "\\marcbe\\marcbe");
  }
}

DeploymentMode ModeFromMarkerFiles(const std::string& folder, Settings& settings) {
  DeploymentMode mode = DeploymentMode::kEscolar;
  if (Exists(folder, "\\qrb.soy")) {
    mode = DeploymentMode::kQrb;
    settings.BibPath = settings.QrbBibPath;
    settings.LoansPath = settings.QrbLoansPath;
    settings.UsersPath = settings.QrbUsersPath;
    settings.SpecPath = settings.QrbSpecPath;
  }
  if (Exists(folder, "\\sala.soy")) mode = DeploymentMode::kSala;
  if (Exists(folder, "\\centro.soy")) {
    mode = DeploymentMode::kCentro;
    settings.SpecPath = UnderFolder(folder, "\\marcdo\\marcdo");
  }
  return mode;
}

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
