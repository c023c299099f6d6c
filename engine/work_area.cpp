#include "engine/work_area.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/text.h"
#include "engine/messages.h"

namespace engine {

int32_t EngineApp = 0;
int32_t LastRc = 0;
int32_t CurrentMfn = 0;
std::vector<WorkArea> WorkAreas;
WorkArea BibArea, LoansArea, UsersArea, SpecArea, AuthArea, ImportArea;

LayerOptions CompanionOptions() { return {17, true, false}; }

LayerOptions& Options() {
  static LayerOptions options;
  return options;
}

void StartEngine(int n) {
  EngineApp = IsisAppNew();
  LastRc = IsisAppDebug(EngineApp, Options().debug_flags);
  WorkAreas.resize(static_cast<size_t>(std::max(n, 0)) + 1);
  for (WorkArea& area : WorkAreas) area.space = IsisSpaNew(EngineApp);
}

void StopEngine() {
  for (WorkArea& area : WorkAreas) {
    LastRc = IsisSpaDelete(area.space);
    area.space = 0;
  }
  LastRc = IsisAppDelete(EngineApp);
  EngineApp = 0;  // stopped: the next user starts it again
}

std::string DatabasePath(const WorkArea& area) {
  std::string path = area.path();
  if (path.size() >= 4) {
    if (EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".mst")) path.resize(path.size() - 4);
  }
  return path;
}

bool OpenDatabase(WorkArea& area) {
  const std::string path = DatabasePath(area);
  LastRc = IsisSpaMf(area.space, path.c_str());
  if (LastRc != 0) {
    ShowMessage("No existe la base de datos " + path);
    return false;
  }
  // Before the inverted file and FST: with them the records a killed writer
  // left pending are indexed, unless the index follows no writes (QRB).
  IsisSpaIfOnWrite(area.space, Options().index_on_write ? 1 : 0);
  const int32_t results[] = {
      ReportIndexResult(area, IsisSpaIf(area.space, path.c_str())),
      IsisSpaFst(area.space, ("@" + path + ".FST").c_str()),
      IsisSpaPft(area.space, ("@" + path).c_str()),
  };
  LastRc = 0;
  for (int32_t rc : results) {
    if (LastRc == 0) LastRc = rc;
  }
  return true;
}

int32_t ReportIndexResult(const WorkArea& area, int32_t rc) {
  if (rc == ISIS_ERR_INDEX) ShowMessage(IndexDamagedMessage(area.name));
  return rc;
}

bool OpenDatabase(const std::string& path) {
  if (WorkAreas.empty()) return false;
  WorkAreas[0].folder = FolderOf(path);
  WorkAreas[0].name = FileNameOf(path);
  return OpenDatabase(WorkAreas[0]);
}

void LoadDisplayFormat(WorkArea& area, const std::string& file) {
  LastRc = IsisSpaPft(area.space, "");
  LastRc = IsisSpaPft(area.space, ("@" + file).c_str());
}

void ForceUnlockDatabase(WorkArea& area) { LastRc = IsisSpaMfUnlockForce(area.space); }

}  // namespace engine
