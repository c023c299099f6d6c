// The inverted file in mx:
//   fst=@FILE fullinv=DB  full inversion: the records of the run, cut into keys
//                         by the FST (fst=@ or no fst=: DB's own .fst; fst=TEXT:
//                         FST lines given inline), become DB's new inverted
//                         file, swapped in whole when the last record is done
//   dict=DB [k1=KEY] [k2=KEY]  the dictionary, one term a line: the term, a
//                         blank and its posting count, from k1 (and up to k2)
//   bool=EXPRESSION       a search in DB's inverted file: a line "Hits=N", then
//                         the records found (count=0: the line alone)
// Progress goes to stderr; stdout carries only terms, hits and records.
#include <filesystem>
#include <ostream>

#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/index/key_fold.h"
#include "isis/index/search.h"
#include "tools/mx/format_environment.h"
#include "tools/mx/mx.h"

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

class FullInvertOutput : public RecordOutput {
 public:
  static Status Make(Context& ctx, const std::string& target, std::unique_ptr<RecordOutput>* out) {
    auto self = std::unique_ptr<FullInvertOutput>(new FullInvertOutput(ctx, target));
    std::string fst = ctx.args.Get("fst").value_or("@");
    if (fst == "@") fst = "@" + target + ".fst";
    if (isis::Status st = ix::KeyExtractor::Load(fst, target, &self->extractor_); !st.ok()) {
      return Status::Failed("fst=: " + st.message());
    }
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
    *out = std::move(self);
    return Status::Ok();
  }

  Status Put(const isis::Record& record) override {
    if (record.mfn < 1 || record.mfn > 0xFFFFFFFFll) {
      return Status::Failed("fullinv: record without a valid MFN");
    }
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
    return Status::Ok();
  }

 private:
  FullInvertOutput(Context& ctx, std::string target)
      : ctx_(ctx), target_(std::move(target)), env_(ctx, /*use_index=*/false) {}

  Context& ctx_;
  std::string target_;
  FormatEnvironment env_;
  ix::KeyExtractor extractor_;
  std::unique_ptr<ix::InvertedFile> file_;
  std::unique_ptr<ix::IndexBuilder> builder_;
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
  } else if (args.Get("fst")) {
    return Status::Usage("fst= needs fullinv=");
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

const bool kRegistered = RegisterModule({.name = "index",
                                         .keys = {"fst", "fullinv", "dict", "k1", "k2", "bool"},
                                         .flags = {},
                                         .configure = Configure});

}  // namespace
}  // namespace mx
