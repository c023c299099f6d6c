// mx: the command-line ISIS tool, in the style of the CISIS mx utility.
//
//   mx [DB] [key=value ...] [flags ...]
//
// A run reads records from one source (by default the records of DB, limited
// by from=, to=, count=) and hands each to the outputs (by default the dump
// form on stdout; `-all` turns that off), then runs the standalone actions.
// Records go to stdout; progress and errors go to stderr. Exit status: 0 done,
// 1 failed (or, for `verify`, damage found), 2 bad command line.
//
// HOW TO ADD A MODULE
// Write one file tools/mx/mx_NAME.cpp (the build picks up every mx_*.cpp that
// is not a test) holding, at namespace scope:
//
//   namespace {
//   mx::Status Configure(mx::Context& ctx, mx::Plan& plan) {
//     auto iso = ctx.args.Get("iso");
//     if (!iso) return mx::Status::Ok();   // not for this module
//     plan.SetSource(...) / plan.AddOutput(...) / plan.AddAction(...)
//     return mx::Status::Ok();
//   }
//   const bool kRegistered = mx::RegisterModule({
//       .name = "iso",
//       .keys = {"iso"},            // every key= this module understands
//       .flags = {},                // every bare word / -flag / +flag it understands
//       .configure = Configure});
//   }  // namespace
//
// Every module's Configure runs for every run, in no fixed order, after the
// command line was parsed and checked against the union of keys and flags
// (anything no module claims is a usage error). A module acts only when its
// keys or flags are present. Rules that make the order irrelevant:
// - Sources: at most one module calls plan.SetSource (a second is a usage
//   error). Without one, the DB's records (from=, to=) are the source when DB
//   is given, unless the run only has actions (`mx DB +control` lists no
//   records); a module whose action needs DB's records calls
//   plan.RequestRecords(). count= limits the records of any source.
// - Outputs: plan.AddOutput adds an output; plan.ReplaceDisplay() stops the
//   default dump display (pft= uses it so that its own output replaces it).
// - Actions: plan.AddAction adds work that needs no record loop, run after it
//   (dict=, fullinv= once its FST output finished, ...).
// - ctx.Database() opens DB read-only on first use (errors come back as a
//   Status); a module that writes opens its own files.
// - Errors: return mx::Status::Usage(message) for a bad command line, or
//   mx::Status::Failed(message); the runner prints "mx: " + message and exits.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "isis/masterfile/master_file.h"
#include "isis/record.h"

namespace mx {

// Outcome of a module step.
class Status {
 public:
  enum class Kind { kOk, kUsage, kFailed };
  static Status Ok() { return Status(Kind::kOk, ""); }
  static Status Usage(std::string message) { return Status(Kind::kUsage, std::move(message)); }
  static Status Failed(std::string message) { return Status(Kind::kFailed, std::move(message)); }
  // Failed, with the engine status's text after `what`.
  static Status FromEngine(const std::string& what, const isis::Status& status);

  bool ok() const { return kind_ == Kind::kOk; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  // The process exit code for this status: 0, 2 (usage) or 1.
  int ExitCode() const;

 private:
  Status(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  Kind kind_;
  std::string message_;
};

// The command line, parsed CISIS-style: the first bare word that is not a
// known flag is the database (db=NAME also names it); "key=value" pairs keep
// their order (keys are lower-cased, values verbatim, split at the first "=");
// words starting with "-" or "+" and the bare words modules declare are flags.
struct Args {
  std::string db;
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> flags;

  // The value of the last `key=`, if given.
  std::optional<std::string> Get(const std::string& key) const;
  bool Has(const std::string& flag) const;
  // The value of `key=` as an integer; Usage status when it is not a whole
  // number >= minimum. `*value` is unchanged when the key is absent.
  Status GetInt(const std::string& key, int64_t minimum, int64_t* value) const;
};

// Parses argv[1..argc-1]; `bare_flags` are the bare words that count as flags.
Status ParseArgs(const std::vector<std::string>& argv, const std::vector<std::string>& bare_flags,
                 Args* args);

// Where records come from. Next fills `record` and returns true, or returns
// false at the end or on error (then status() says which).
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  virtual bool Next(isis::Record& record) = 0;
  virtual Status status() const = 0;
};

// Where records go. Put is called once per record in order; Finish once after
// the last one (also when there were none), and only when no step failed.
class RecordOutput {
 public:
  virtual ~RecordOutput() = default;
  virtual Status Put(const isis::Record& record) = 0;
  virtual Status Finish() { return Status::Ok(); }
};

struct Context;
using Action = std::function<Status(Context&)>;

// What a run does, assembled by the modules.
class Plan {
 public:
  // Replaces the default source (DB's records); a usage error if another
  // module already set one. `who` names the module in that message.
  Status SetSource(std::unique_ptr<RecordSource> source, const std::string& who);
  void AddOutput(std::unique_ptr<RecordOutput> output) { outputs_.push_back(std::move(output)); }
  void AddAction(Action action) { actions_.push_back(std::move(action)); }
  void ReplaceDisplay() { display_replaced_ = true; }
  void RequestRecords() { records_requested_ = true; }

  // For the runner.
  std::unique_ptr<RecordSource>& source() { return source_; }
  std::vector<std::unique_ptr<RecordOutput>>& outputs() { return outputs_; }
  std::vector<Action>& actions() { return actions_; }
  bool display_replaced() const { return display_replaced_; }
  bool records_requested() const { return records_requested_; }

 private:
  std::unique_ptr<RecordSource> source_;
  std::string source_owner_;
  std::vector<std::unique_ptr<RecordOutput>> outputs_;
  std::vector<Action> actions_;
  bool display_replaced_ = false;
  bool records_requested_ = false;
};

// Reports progress of long runs on stderr: a line at most every two seconds,
// only once a run has lasted two seconds.
class Progress {
 public:
  explicit Progress(std::ostream& err);
  void Record(int64_t mfn);  // one more record handled
  int64_t count() const { return count_; }

 private:
  std::ostream& err_;
  int64_t count_ = 0;
  int64_t start_ms_;
  int64_t last_ms_;
};

// Shared by the modules during a run.
struct Context {
  Context(const Args& args, std::ostream& out, std::ostream& err)
      : args(args), out(out), err(err) {}

  const Args& args;
  std::ostream& out;  // records and results only
  std::ostream& err;  // messages and progress

  // DB opened read-only on first call; nullptr with *status set when DB was
  // not given or cannot be opened.
  isis::MasterFile* Database(Status* status);

 private:
  std::unique_ptr<isis::MasterFile> db_;
};

struct Module {
  std::string name;
  std::vector<std::string> keys;
  std::vector<std::string> flags;
  std::function<Status(Context&, Plan&)> configure;
};

// Adds a module to the registry; returns true (for a static initialiser).
bool RegisterModule(Module module);
const std::vector<Module>& Modules();

// Runs mx with `argv` (without the program name); returns the exit code.
int Run(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

// The dump form of one record, as `mx DB` prints it: "mfn=" and the MFN in six
// columns and a blank (then "DELETED" for a logically deleted record), then
// one line per field: the tag in three columns, two blanks, and the value
// between the bytes AE and AF (CP850 « and »). Lines end with "\n".
std::string DumpForm(const isis::Record& record);

}  // namespace mx
