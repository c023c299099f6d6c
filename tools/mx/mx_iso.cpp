// ISO 2709 files in mx:
//   mx iso=FILE create=DB        load: the file's records, numbered from 1
//   mx DB iso=FILE -all now      write DB's active records to FILE
// Options:
//   isoformat=marc|isis   layout written (MARC separators, the default; or
//                         the ISIS variant: "#" terminators, 80-column lines)
//   isocharset=auto|raw|utf8|marc8|latin1
//                         the file's character set (auto: by the leader for
//                         MARC records, the database's own for ISIS ones)
//   leadertag=N           load: keep each record's leader in field N;
//                         write: take the leader from field N (not written
//                         as a field)
// Load: a malformed input record is reported on stderr and skipped, but keeps
// its place: its MFN holds a deleted record without fields, so that the
// records after it keep their MFNs (and links between records by MFN stay
// right); the run then fails at the end, saying how many were skipped.
// Write: the file is written under a temporary name and put in place only
// when complete, so that a failed run leaves an earlier FILE as it was;
// records that ISO 2709 cannot hold are reported and make the run fail at
// the end.
#include <optional>
#include <ostream>

#include "isis/iso/iso2709.h"
#include "tools/mx/mx.h"

namespace {

using mx::Status;

Status ParseOptions(const mx::Args& args, isis::IsoOptions* options, int64_t* leader_tag) {
  if (std::optional<std::string> format = args.Get("isoformat")) {
    if (*format == "marc") {
      options->layout = isis::IsoLayout::kMarc;
    } else if (*format == "isis") {
      options->layout = isis::IsoLayout::kIsis;
    } else {
      return Status::Usage("isoformat=" + *format + ": expected marc or isis");
    }
  }
  if (std::optional<std::string> charset = args.Get("isocharset")) {
    static const std::pair<const char*, isis::IsoCharset> kNames[] = {
        {"auto", isis::IsoCharset::kByLeader}, {"raw", isis::IsoCharset::kAsStored},
        {"utf8", isis::IsoCharset::kUtf8},     {"marc8", isis::IsoCharset::kMarc8},
        {"latin1", isis::IsoCharset::kLatin1},
    };
    bool known = false;
    for (const auto& [name, value] : kNames) {
      if (*charset == name) options->charset = value, known = true;
    }
    if (!known) {
      return Status::Usage("isocharset=" + *charset +
                           ": expected auto, raw, utf8, marc8 or latin1");
    }
  }
  *leader_tag = 0;
  Status st = args.GetInt("leadertag", 1, leader_tag);
  if (st.ok() && *leader_tag > 65535) return Status::Usage("leadertag=: tag out of range");
  return st;
}

// The records of an ISO file, numbered from 1 in file order, malformed ones
// included.
class IsoSource : public mx::RecordSource {
 public:
  IsoSource(std::string path, std::ostream& err, int64_t leader_tag)
      : path_(std::move(path)), err_(err), leader_tag_(static_cast<int>(leader_tag)) {}

  Status Open(const isis::IsoOptions& options) {
    isis::Status st = reader_.Open(path_, options);
    return st.ok() ? Status::Ok() : Status::FromEngine("iso=" + path_, st);
  }

  bool Next(isis::Record& record) override {
    while (true) {
      switch (reader_.Next(record)) {
        case isis::IsoReadResult::kRecord:
          record.mfn = reader_.records_met();
          record.status = isis::RecordStatus::Active;
          if (leader_tag_ > 0) record.add(leader_tag_, reader_.leader());
          return true;
        case isis::IsoReadResult::kSkipped:
          err_ << "mx: iso=" << path_ << ": " << reader_.message() << " (skipped)\n";
          ++skipped_;
          record.mfn = reader_.records_met();
          record.status = isis::RecordStatus::Deleted;
          return true;
        case isis::IsoReadResult::kError:
          status_ = Status::Failed("iso=" + path_ + ": " + reader_.message());
          return false;
        case isis::IsoReadResult::kEnded:
          return false;
      }
    }
  }

  Status status() const override { return status_; }

  // After the run: the load fails when records were skipped.
  Status Skipped() const {
    if (skipped_ == 0) return Status::Ok();
    return Status::Failed("iso=" + path_ + ": " + std::to_string(skipped_) +
                          " malformed record(s) skipped, stored as deleted at their MFNs");
  }

 private:
  std::string path_;
  std::ostream& err_;
  int leader_tag_;
  isis::IsoReader reader_;
  int64_t skipped_ = 0;
  Status status_ = Status::Ok();
};

// Appends each active record to an ISO file.
class IsoOutput : public mx::RecordOutput {
 public:
  IsoOutput(std::string path, std::ostream& err, int64_t leader_tag)
      : path_(std::move(path)), err_(err), leader_tag_(static_cast<int>(leader_tag)) {}

  Status Create(const isis::IsoOptions& options) {
    isis::Status st = writer_.CreateReplacing(path_, options);
    return st.ok() ? Status::Ok() : Status::FromEngine("iso=" + path_, st);
  }

  Status Put(const isis::Record& record) override {
    if (record.deleted()) return Status::Ok();
    isis::Status st;
    if (leader_tag_ > 0) {
      isis::Record fields = record;
      const std::string* stored = record.occurrence(leader_tag_, 1);
      std::string leader = stored ? *stored : std::string();
      fields.remove(leader_tag_);
      st = writer_.Write(fields, leader);
    } else {
      st = writer_.Write(record);
    }
    if (st.code() == isis::StatusCode::kIoError) return Status::FromEngine("iso=" + path_, st);
    if (!st.ok()) {
      ++refused_;
      err_ << "mx: iso=" << path_ << ": mfn " << record.mfn << " not written: " << st.message()
           << "\n";
    }
    return Status::Ok();
  }

  Status Finish() override {
    isis::Status st = writer_.Close();
    if (!st.ok()) return Status::FromEngine("iso=" + path_, st);
    if (refused_ > 0) {
      return Status::Failed("iso=" + path_ + ": " + std::to_string(refused_) +
                            " record(s) could not be written");
    }
    return Status::Ok();
  }

 private:
  std::string path_;
  std::ostream& err_;
  int leader_tag_;
  isis::IsoWriter writer_;
  int64_t refused_ = 0;
};

Status Configure(mx::Context& ctx, mx::Plan& plan) {
  std::optional<std::string> iso = ctx.args.Get("iso");
  if (!iso) return Status::Ok();
  if (iso->empty()) return Status::Usage("iso=: no file name");
  isis::IsoOptions options;
  int64_t leader_tag = 0;
  if (Status st = ParseOptions(ctx.args, &options, &leader_tag); !st.ok()) return st;
  if (ctx.args.db.empty()) {
    auto source = std::make_unique<IsoSource>(*iso, ctx.err, leader_tag);
    if (Status st = source->Open(options); !st.ok()) return st;
    const IsoSource* loaded = source.get();
    plan.AddAction([loaded](mx::Context&) { return loaded->Skipped(); });
    return plan.SetSource(std::move(source), "iso=");
  }
  auto output = std::make_unique<IsoOutput>(*iso, ctx.err, leader_tag);
  if (Status st = output->Create(options); !st.ok()) return st;
  plan.RequestRecords();
  plan.AddOutput(std::move(output));
  return Status::Ok();
}

const bool kRegistered =
    mx::RegisterModule({.name = "iso",
                        .keys = {"iso", "isoformat", "isocharset", "leadertag"},
                        .flags = {},
                        .configure = Configure});

}  // namespace
