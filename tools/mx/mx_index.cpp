// The inverted file in mx:
//   fst=@FILE fullinv=DB  full inversion: the records of the run, cut into keys
//                         by the FST (fst=@ or no fst=: DB's own .fst; fst=TEXT:
//                         FST lines given inline), become DB's new inverted
//                         file, swapped in whole when the last record is done
//   dict=DB [k1=KEY] [k2=KEY]  the dictionary, one term a line: the term, a
//                         blank and its posting count, from k1 (and up to k2)
//   bool=EXPRESSION       a search in DB's inverted file: a line "Hits=N", then
//                         the records found (count=0: the line alone)
//   verify=index          (with DB) after verify's checks, that DB's inverted
//                         file agrees with its records under DB's FST (or fst=)
// fullinv= of DB's own records takes the pending mark off those it indexed.
// Progress goes to stderr; stdout carries only terms, hits and records.
#include <filesystem>
#include <optional>
#include <ostream>

#include "common/find_file.h"
#include "isis/index/index_builder.h"
#include "isis/index/index_check.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/index/key_fold.h"
#include "isis/index/search.h"
#include "tools/mx/format_environment.h"
#include "tools/mx/mx.h"
#include "tools/mx/mx_core.h"

namespace mx {
namespace {

namespace ix = isis::index;

// An error of DB's inverted file as mx reports it: a damaged file by the
// message that says how to repair it.
Status IndexFailure(const std::string& db, const isis::Status& st) {
  if (st.code() == isis::StatusCode::kIndexError) {
    return Status::Failed("the index of " + db +
                          " is damaged or does not belong to its master file: regenerate it "
                          "with fullinv=");
  }
  return Status::FromEngine(db, st);
}

// Opens DB's inverted file, which must already exist (mx never creates one
// just to read it).
Status OpenExisting(const std::string& db, std::unique_ptr<ix::InvertedFile>* out) {
  if (!std::filesystem::is_directory(ix::InvertedFile::FolderFor(db))) {
    return Status::Failed(db + ": no inverted file (build it with fullinv=)");
  }
  isis::Status st = ix::InvertedFile::Open(db, out);
  return st.ok() ? Status::Ok() : IndexFailure(db, st);
}

// The FST of fst= (or `db`'s own .fst for fst=@ or none) loaded for `db`.
Status LoadFst(Context& ctx, const std::string& db, ix::KeyExtractor* extractor) {
  std::string fst = ctx.args.Get("fst").value_or("@");
  if (fst == "@") fst = "@" + db + ".fst";
  isis::Status st = ix::KeyExtractor::Load(fst, db, extractor);
  return st.ok() ? Status::Ok() : Status::Failed("fst=: " + st.message());
}

class FullInvertOutput : public RecordOutput {
 public:
  static Status Make(Context& ctx, const std::string& target, std::unique_ptr<RecordOutput>* out) {
    auto self = std::unique_ptr<FullInvertOutput>(new FullInvertOutput(ctx, target));
    if (Status st = LoadFst(ctx, target, &self->extractor_); !st.ok()) return st;
    // A damaged inverted file is what fullinv= repairs: it opens for that.
    if (isis::Status st = ix::InvertedFile::OpenForRebuild(target, &self->file_); !st.ok()) {
      return Status::FromEngine("fullinv=" + target, st);
    }
    self->builder_ = std::make_unique<ix::IndexBuilder>(*self->file_);
    isis::Status st = self->builder_->Begin();
    if (st.code() == isis::StatusCode::kLocked) {
      return Status::Failed("fullinv=" + target + ": the database is in use by another program");
    }
    if (!st.ok()) return Status::FromEngine("fullinv=" + target, st);
    if (!ctx.args.db.empty() && SameDatabase(ctx.args.db, target)) self->TakePendingVersions();
    *out = std::move(self);
    return Status::Ok();
  }

  Status Put(const isis::Record& record) override {
    if (record.mfn < 1 || record.mfn > 0xFFFFFFFFll) {
      return Status::Failed("fullinv: record without a valid MFN");
    }
    NoteIndexedVersion(record.mfn);
    isis::Status st =
        builder_->Add(static_cast<uint32_t>(record.mfn), extractor_.Extract(record, env_));
    return st.ok() ? Status::Ok() : Status::FromEngine("fullinv", st);
  }

  Status Finish() override {
    ctx_.err << "mx: " << builder_->postings() << " postings; writing the inverted file\n"
             << std::flush;
    int64_t keys = 0;
    if (isis::Status st = builder_->Load(&keys); !st.ok()) {
      return Status::FromEngine("fullinv=" + target_, st);
    }
    ctx_.err << "mx: " << target_ << ": " << keys << " keys\n";
    // Left for the next opening (which indexes them again) when this fails.
    if (target_mf_ && !indexed_pending_.empty()) {
      if (isis::Status st = target_mf_->ClearPending(indexed_pending_); !st.ok()) {
        ctx_.err << "mx: " << target_ << ": pending index updates stay marked: " << st.ToString()
                 << "\n";
      }
    }
    return Status::Ok();
  }

 private:
  FullInvertOutput(Context& ctx, std::string target)
      : ctx_(ctx), target_(std::move(target)), env_(ctx, /*use_index=*/false) {}

  // Whether the databases at `a` and `b` are one: the records the run reads
  // are then the target's own.
  static bool SameDatabase(const std::string& a, const std::string& b) {
    std::optional<std::string> mst_a = FindFileAnyCase(a + ".mst");
    std::optional<std::string> mst_b = FindFileAnyCase(b + ".mst");
    std::error_code ec;
    return mst_a && mst_b && std::filesystem::equivalent(*mst_a, *mst_b, ec);
  }

  // The versions marked pending before any record is read: those the run
  // indexes lose the mark once the new index is in place; a version written
  // meanwhile keeps its own. A master file that cannot be written (read-only
  // media) keeps its marks.
  void TakePendingVersions() {
    if (isis::MasterFile::Open(target_, isis::OpenMode::kReadWrite, &target_mf_).ok() &&
        target_mf_->PendingVersions(&pending_).ok()) {
      return;
    }
    target_mf_.reset();
    pending_.clear();
  }

  // Records come in ascending MFN order.
  void NoteIndexedVersion(int64_t mfn) {
    while (next_pending_ < pending_.size() && pending_[next_pending_].first < mfn) ++next_pending_;
    if (next_pending_ < pending_.size() && pending_[next_pending_].first == mfn) {
      indexed_pending_.push_back(pending_[next_pending_]);
    }
  }

  Context& ctx_;
  std::string target_;
  FormatEnvironment env_;
  ix::KeyExtractor extractor_;
  std::unique_ptr<ix::InvertedFile> file_;
  std::unique_ptr<ix::IndexBuilder> builder_;
  std::unique_ptr<isis::MasterFile> target_mf_;  // open when the run reads its records
  std::vector<isis::MasterFile::Version> pending_, indexed_pending_;
  size_t next_pending_ = 0;
};

Status PrintDictionary(Context& ctx, const std::string& db) {
  std::unique_ptr<ix::InvertedFile> file;
  Status st = OpenExisting(db, &file);
  if (!st.ok()) return st;
  std::string last = ix::MakeKey(ctx.args.Get("k2").value_or(""));
  ix::TermRead t;
  isis::Status read = file->Read(ctx.args.Get("k1").value_or(""), &t);
  while (read.ok() && t.outcome != ix::TermRead::kNoTermAfter && (last.empty() || t.term <= last)) {
    ctx.out << t.term << ' ' << t.postings << '\n';
    read = file->Next(t.term, &t);
  }
  if (!read.ok()) return IndexFailure(db, read);
  return ctx.out ? Status::Ok() : Status::Failed("cannot write to standard output");
}

// The records found, read from DB in MFN order.
class HitSource : public RecordSource {
 public:
  HitSource(const isis::MasterFile& db, std::vector<uint32_t> mfns)
      : db_(db), mfns_(std::move(mfns)) {}
  bool Next(isis::Record& record) override {
    while (next_ < mfns_.size()) {
      isis::Status st = db_.Read(mfns_[next_++], record);
      if (st.ok()) return true;
      if (st.code() != isis::StatusCode::kNoRecord) {
        status_ = Status::FromEngine("read", st);
        return false;
      }
    }
    return false;
  }
  Status status() const override { return status_; }

 private:
  const isis::MasterFile& db_;
  std::vector<uint32_t> mfns_;
  size_t next_ = 0;
  Status status_ = Status::Ok();
};

Status Search(Context& ctx, Plan& plan, const std::string& expression) {
  Status st = Status::Ok();
  isis::MasterFile* db = ctx.Database(&st);
  if (!db) return st;
  std::unique_ptr<ix::InvertedFile> file;
  st = OpenExisting(ctx.args.db, &file);
  if (!st.ok()) return st;
  std::vector<uint32_t> mfns;
  isis::Status found = ix::Search(*file, expression, &mfns);
  if (found.code() == isis::StatusCode::kSearchSyntax) {
    return Status::Failed("bool=: " + found.message());
  }
  if (!found.ok()) return IndexFailure(ctx.args.db, found);
  ctx.out << "Hits=" << mfns.size() << '\n';
  return plan.SetSource(std::make_unique<HitSource>(*db, std::move(mfns)), "bool=");
}

Status Configure(Context& ctx, Plan& plan) {
  const Args& args = ctx.args;
  if (auto target = args.Get("fullinv")) {
    if (target->empty()) return Status::Usage("fullinv=: no database name");
    std::unique_ptr<RecordOutput> output;
    Status st = FullInvertOutput::Make(ctx, *target, &output);
    if (!st.ok()) return st;
    plan.AddOutput(std::move(output));
    plan.ReplaceDisplay();
  } else if (args.Get("fst") && !args.Get("verify")) {
    return Status::Usage("fst= needs fullinv= or verify=index");
  }
  if (auto db = args.Get("dict")) {
    if (db->empty()) return Status::Usage("dict=: no database name");
    std::string name = *db;
    plan.AddAction([name](Context& c) { return PrintDictionary(c, name); });
  } else if (args.Get("k1") || args.Get("k2")) {
    return Status::Usage("k1= and k2= need dict=");
  }
  if (auto expression = args.Get("bool")) return Search(ctx, plan, *expression);
  return Status::Ok();
}

}  // namespace

Status VerifyIndexAgreement(Context& ctx) {
  const std::string& db = ctx.args.db;
  ix::KeyExtractor extractor;
  if (Status st = LoadFst(ctx, db, &extractor); !st.ok()) return st;
  FormatEnvironment env(ctx, /*use_index=*/false);
  ix::IndexAgreement agreement;
  isis::Status st = ix::CheckIndexAgreement(db, extractor, env, &agreement);
  if (st.code() == isis::StatusCode::kNoDatabase) return Status::FromEngine(db, st);
  if (!st.ok()) return IndexFailure(db, st);
  ctx.out << db << ": index of " << agreement.records << " active records, "
          << agreement.postings << " postings";
  if (agreement.pending > 0) ctx.out << " (" << agreement.pending << " pending, not compared)";
  ctx.out << "\n";
  for (const std::string& line : agreement.listed) ctx.out << "  " << line << "\n";
  if (agreement.agrees()) {
    ctx.out << db << ": the index agrees with the records\n";
    return Status::Ok();
  }
  return Status::Failed(db + ": the index disagrees with the records in " +
                        std::to_string(agreement.disagreements) +
                        " places: regenerate it with fullinv=");
}

namespace {

const bool kRegistered = RegisterModule({.name = "index",
                                         .keys = {"fst", "fullinv", "dict", "k1", "k2", "bool"},
                                         .flags = {},
                                         .configure = Configure});

}  // namespace
}  // namespace mx
