#include "isis/api/space.h"

#include "isis/api/environment.h"

namespace isis::api {

Space::Space() : env(std::make_unique<SpaceEnvironment>(*this)) {}
Space::~Space() { EndIsoOutput(); }

void Space::EndIsoOutput() {
  if (!iso_out_fresh) return;
  iso_out_fresh = false;
  IsoWriter writer;
  if (writer.CreateReplacing(iso_out_path).ok()) writer.Close().IgnoreError();
}

void Space::CloseDatabase() {
  builder.reset();
  link_extractor.reset();
  inv.reset();
  last_term.clear();
  record_locks.clear();  // the locks go with the master file's files
  reserved.clear();
  pending_checked = false;
  mf.reset();
  env->Reset();
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

int32_t Registry::NewApp() {
  const int32_t handle = next_handle_++;
  apps_[handle] = Application{};
  return handle;
}

Application* Registry::app(int32_t handle) {
  auto it = apps_.find(handle);
  return it == apps_.end() ? nullptr : &it->second;
}

void Registry::DeleteApp(int32_t handle) {
  std::erase_if(spaces_, [handle](const auto& entry) { return entry.second->app == handle; });
  apps_.erase(handle);
}

int32_t Registry::NewSpace(int32_t app) {
  const int32_t handle = next_handle_++;
  auto space = std::make_unique<Space>();
  space->app = app;
  spaces_[handle] = std::move(space);
  return handle;
}

Space* Registry::space(int32_t handle) {
  auto it = spaces_.find(handle);
  return it == spaces_.end() ? nullptr : it->second.get();
}

void Registry::DeleteSpace(int32_t handle) { spaces_.erase(handle); }

}  // namespace isis::api
