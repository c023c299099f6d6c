// The runner: registry, plan assembly, the record loop and error reporting.
#include <algorithm>
#include <chrono>
#include <exception>
#include <ostream>
#include <set>

#include "tools/mx/mx.h"
#include "tools/mx/mx_core.h"

namespace mx {

Status Status::FromEngine(const std::string& what, const isis::Status& status) {
  return Failed(what + ": " + status.ToString());
}

int Status::ExitCode() const {
  switch (kind_) {
    case Kind::kOk:
      return 0;
    case Kind::kUsage:
      return 2;
    case Kind::kFailed:
      return 1;
  }
  return 1;
}

Status Plan::SetSource(std::unique_ptr<RecordSource> source, const std::string& who) {
  if (source_) {
    return Status::Usage("conflicting record sources: " + source_owner_ + " and " + who);
  }
  source_ = std::move(source);
  source_owner_ = who;
  return Status::Ok();
}

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int64_t kProgressIntervalMs = 2000;

}  // namespace

Progress::Progress(std::ostream& err) : err_(err), start_ms_(NowMs()), last_ms_(start_ms_) {}

void Progress::Record(int64_t mfn) {
  ++count_;
  if (count_ % 4096 != 0) return;  // keep the clock off the hot path
  int64_t now = NowMs();
  if (now - last_ms_ < kProgressIntervalMs) return;
  last_ms_ = now;
  err_ << "mx: " << count_ << " records (mfn " << mfn << ")\n" << std::flush;
}

isis::MasterFile* Context::Database(Status* status) {
  if (db_) return db_.get();
  if (args.db.empty()) {
    *status = Status::Usage("no database given");
    return nullptr;
  }
  isis::Status st = isis::MasterFile::Open(args.db, isis::OpenMode::kReadOnly, &db_);
  if (!st.ok()) {
    *status = Status::FromEngine(args.db, st);
    return nullptr;
  }
  return db_.get();
}

std::vector<Module>& Registry() {
  static std::vector<Module> modules;
  return modules;
}

bool RegisterModule(Module module) {
  Registry().push_back(std::move(module));
  return true;
}

const std::vector<Module>& Modules() { return Registry(); }

namespace {

// Every key= and flag some module understands; anything else is refused so
// that a typing error never runs a different command.
Status CheckKnown(const Args& args) {
  std::set<std::string> keys, flags;
  for (const Module& m : Modules()) {
    keys.insert(m.keys.begin(), m.keys.end());
    flags.insert(m.flags.begin(), m.flags.end());
  }
  for (const auto& [key, value] : args.options) {
    if (!keys.count(key)) return Status::Usage("unknown parameter '" + key + "='");
  }
  for (const std::string& flag : args.flags) {
    if (!flags.count(flag)) return Status::Usage("unknown option '" + flag + "'");
  }
  return Status::Ok();
}

Status Loop(Context& ctx, Plan& plan, int64_t count) {
  RecordSource& source = *plan.source();
  Progress progress(ctx.err);
  isis::Record record;
  while (progress.count() < count && source.Next(record)) {
    for (auto& output : plan.outputs()) {
      Status st = output->Put(record);
      if (!st.ok()) return st;
    }
    progress.Record(record.mfn);
  }
  Status st = source.status();
  if (!st.ok()) return st;
  for (auto& output : plan.outputs()) {
    st = output->Finish();
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

Status RunPlan(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  std::vector<std::string> bare;
  for (const Module& m : Modules()) {
    for (const std::string& f : m.flags) {
      if (f[0] != '-' && f[0] != '+') bare.push_back(f);
    }
  }
  Args args;
  Status st = ParseArgs(argv, bare, &args);
  if (st.ok()) st = CheckKnown(args);
  if (!st.ok()) return st;

  Context ctx(args, out, err);
  Plan plan;
  for (const Module& m : Modules()) {
    st = m.configure(ctx, plan);
    if (!st.ok()) return st;
  }
  int64_t count = INT64_MAX;
  st = args.GetInt("count", 0, &count);
  if (!st.ok()) return st;

  bool records_wanted = plan.actions().empty() || !plan.outputs().empty() ||
                        plan.records_requested() || plan.display_replaced();
  if (!plan.source() && !args.db.empty() && records_wanted) {
    st = MakeDatabaseSource(ctx, &plan.source());
    if (!st.ok()) return st;
  }
  if (plan.source() && !plan.display_replaced() && !args.Has("-all")) {
    plan.outputs().insert(plan.outputs().begin(), MakeDisplayOutput(ctx));
  }
  if (plan.source()) {
    st = Loop(ctx, plan, count);
    if (!st.ok()) return st;
  } else if (plan.actions().empty()) {
    return Status::Usage("nothing to do: give a database or a record source");
  }
  for (Action& action : plan.actions()) {
    st = action(ctx);
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

}  // namespace

int Run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err) {
  Status st = Status::Ok();
  try {
    st = RunPlan(argv, out, err);
  } catch (const std::exception& e) {
    // Out of memory and the like; never let it end the process uncleanly.
    st = Status::Failed(std::string("internal error: ") + e.what());
  }
  out.flush();
  if (!st.ok()) {
    err << "mx: " << st.message() << "\n";
    if (st.kind() == Status::Kind::kUsage) {
      err << "usage: mx [DB] [from=N] [to=N] [count=N] [-all] [now] [create=DB] [+control] "
             "[verify] ...\n";
    }
  }
  return st.ExitCode();
}

}  // namespace mx
