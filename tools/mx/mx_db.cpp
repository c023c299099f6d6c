// The core of mx: a database's records as the source (from=, to=), the dump
// display, copying into a new database (create=), the control record
// (+control) and the structural check (verify; verify=index adds the
// index's agreement with the records, once the files are found sound).
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <span>
#include <vector>

#include "common/find_file.h"
#include "engine/database_copy.h"
#include "isis/index/inverted_file.h"
#include "isis/masterfile/verify.h"
#include "tools/mx/mx.h"
#include "tools/mx/mx_core.h"

namespace mx {

std::string DumpForm(const isis::Record& record) {
  char head[48];
  std::snprintf(head, sizeof head, "mfn=%6lld ", static_cast<long long>(record.mfn));
  std::string text = head;
  if (record.deleted()) text += "DELETED";
  text += '\n';
  for (const isis::Field& f : record.fields) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%3d  ", f.tag);
    text += tag;
    text += '\xAE';
    text += f.value;
    text += '\xAF';
    text += '\n';
  }
  return text;
}

namespace {

class DatabaseSource : public RecordSource {
 public:
  DatabaseSource(const isis::MasterFile& db, int64_t from, int64_t to) : scanner_(db, from, to) {}
  bool Next(isis::Record& record) override { return scanner_.Next(record); }
  Status status() const override {
    return scanner_.status().ok() ? Status::Ok() : Status::FromEngine("read", scanner_.status());
  }

 private:
  isis::RecordScanner scanner_;
};

class DisplayOutput : public RecordOutput {
 public:
  explicit DisplayOutput(std::ostream& out) : out_(out) {}
  Status Put(const isis::Record& record) override {
    out_ << DumpForm(record);
    return out_ ? Status::Ok() : Status::Failed("cannot write to standard output");
  }

 private:
  std::ostream& out_;
};

// Writes every record at its own MFN into a new database that takes DEST's place only when
// complete (engine::DatabaseCopy), so that a failed or interrupted copy never leaves a
// half-copied DEST.
class CreateOutput : public RecordOutput {
 public:
  static Status Make(const std::string& dest, std::unique_ptr<RecordOutput>* out) {
    auto output = std::unique_ptr<CreateOutput>(new CreateOutput(dest));
    isis::Status st = engine::DatabaseCopy::Begin(dest, {}, &output->copy_);
    if (!st.ok()) return Status::FromEngine("create=" + dest, st);
    *out = std::move(output);
    return Status::Ok();
  }

  Status Put(const isis::Record& record) override { return Checked(copy_->Put(record)); }
  Status Finish() override { return Checked(copy_->Finish()); }

 private:
  explicit CreateOutput(std::string dest) : dest_(std::move(dest)) {}
  Status Checked(const isis::Status& st) const {
    return st.ok() ? Status::Ok() : Status::FromEngine("create=" + dest_, st);
  }

  std::string dest_;
  std::unique_ptr<engine::DatabaseCopy> copy_;
};

Status PrintControl(Context& ctx) {
  Status st = Status::Ok();
  isis::MasterFile* db = ctx.Database(&st);
  if (!db) return st;
  isis::ControlRecord control;
  isis::RecordCounts counts;
  isis::Status est = db->Control(&control);
  if (est.ok()) est = db->Count(&counts);
  if (!est.ok()) return Status::FromEngine(ctx.args.db, est);
  ctx.out << "nxtmfn=" << control.next_mfn << "\n"
          << "records=" << counts.active + counts.deleted << "\n"
          << "active=" << counts.active << "\n"
          << "deleted=" << counts.deleted << "\n"
          << "nxtmfb=" << control.next_block << "\n"
          << "nxtmfp=" << control.next_offset << "\n"
          << "mftype=" << control.mf_type << "\n"
          << "layout=" << db->layout().name << "\n";
  return Status::Ok();
}

// Records stored but not yet in the inverted file: listed, not counted as damage.
void PrintPending(Context& ctx, const std::vector<int64_t>& pending) {
  if (pending.empty()) return;
  ctx.out << "  index update pending (done at the next opening, or regenerate):";
  for (int64_t mfn : pending) ctx.out << " " << mfn;
  ctx.out << "\n";
}

// The inverted file, when there is one, must open and belong to this master
// file: one left from a database that was replaced is listed as a problem.
void CheckInvertedFile(const std::string& db, isis::VerifyReport* report) {
  namespace ix = isis::index;
  if (!std::filesystem::is_directory(ix::InvertedFile::FolderFor(db))) return;
  std::unique_ptr<ix::InvertedFile> file;
  isis::Status st = ix::InvertedFile::Open(db, &file);
  if (!st.ok()) report->problems.push_back(st.message() + " (regenerate it with fullinv=)");
}

Status Verify(Context& ctx) {
  if (ctx.args.db.empty()) return Status::Usage("verify: no database given");
  isis::VerifyReport report;
  isis::Status est = isis::VerifyMasterFile(ctx.args.db, &report);
  if (!est.ok()) return Status::FromEngine(ctx.args.db, est);
  CheckInvertedFile(ctx.args.db, &report);
  ctx.out << ctx.args.db << ": " << report.layout << " layout, next mfn " << report.next_mfn << ", "
          << report.active << " active, " << report.deleted << " deleted, " << report.absent
          << " absent\n";
  for (const std::string& problem : report.problems) ctx.out << "  " << problem << "\n";
  PrintPending(ctx, report.pending);
  for (const std::string& file : report.leftovers) {
    ctx.out << "  " << file << ": left by an unfinished create=; the next create= removes it\n";
  }
  if (report.sound()) {
    ctx.out << ctx.args.db << ": sound\n";
    return ctx.args.Get("verify") ? VerifyIndexAgreement(ctx) : Status::Ok();
  }
  return Status::Failed(ctx.args.db + ": damaged (" + std::to_string(report.problems.size()) +
                        " problem" + (report.problems.size() == 1 ? "" : "s") + " listed)");
}

Status Configure(Context& ctx, Plan& plan) {
  const Args& args = ctx.args;
  // Checked here so that a bad number is refused before anything runs.
  int64_t number = 0;
  for (const char* key : {"from", "to", "count"}) {
    Status st = args.GetInt(key, 0, &number);
    if (!st.ok()) return st;
  }
  if (std::optional<std::string> dest = args.Get("create")) {
    if (dest->empty()) return Status::Usage("create=: no database name");
    std::unique_ptr<RecordOutput> output;
    Status st = CreateOutput::Make(*dest, &output);
    if (!st.ok()) return st;
    plan.AddOutput(std::move(output));
  }
  if (args.Has("+control")) plan.AddAction(PrintControl);
  if (std::optional<std::string> what = args.Get("verify"); what && *what != "index") {
    return Status::Usage("verify=" + *what + ": only verify=index is known");
  }
  if (args.Has("verify") || args.Get("verify")) plan.AddAction(Verify);
  return Status::Ok();
}

const bool kRegistered = RegisterModule({.name = "database",
                                         .keys = {"from", "to", "count", "create", "verify"},
                                         .flags = {"-all", "now", "+control", "verify"},
                                         .configure = Configure});

}  // namespace

Status MakeDatabaseSource(Context& ctx, std::unique_ptr<RecordSource>* source) {
  Status st = Status::Ok();
  isis::MasterFile* db = ctx.Database(&st);
  if (!db) return st;
  int64_t from = 1, to = 0;
  st = ctx.args.GetInt("from", 0, &from);
  if (st.ok()) st = ctx.args.GetInt("to", 0, &to);
  if (!st.ok()) return st;
  if (to != 0 && to < from) return Status::Usage("to= is below from=");
  *source = std::make_unique<DatabaseSource>(*db, std::max<int64_t>(from, 1), to);
  return Status::Ok();
}

std::unique_ptr<RecordOutput> MakeDisplayOutput(Context& ctx) {
  return std::make_unique<DisplayOutput>(ctx.out);
}

}  // namespace mx
