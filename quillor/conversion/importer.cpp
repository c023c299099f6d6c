// Importing records into the bibliographic database, as they are or converted.
#include <map>
#include <set>
#include <span>

#include "common/codepage.h"
#include "engine/records.h"
#include "isis/api/dump_form.h"
#include "isis/field_update.h"
#include "isis/isis32.h"
#include "quillor/conversion/links.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {

namespace {

// From this many source records on, an import writes its records without
// updating the inverted file one record at a time and rebuilds it once at
// the end: far fewer writes. Until then the records stay marked pending, so
// that a run cut short has them indexed at the database's next opening.
constexpr int64_t kBulkImport = 500;
// Records written to the master file at once in a bulk import.
constexpr size_t kBatchSize = 1000;

// WriteRecord without the index update of the record.
void WriteUnindexed(engine::WorkArea& bib) {
  engine::LastRc = IsisRecWrite(bib.space, 0);
  engine::CurrentMfn = IsisRecMfn(bib.space, 0);
  IsisSpaMfUnlockForce(bib.space);
  IsisRecUnlock(bib.space, engine::CurrentMfn);
}

// The full inversion that brings the index up to date after a bulk import.
void RebuildIndex(engine::WorkArea& bib) {
  IsisRecLnk(bib.space, 1, engine::LastMfn(bib));
  IsisLnkSort(bib.space);
  engine::LastRc = IsisLnkIfLoad(bib.space);
}

}  // namespace

Importer::Importer(std::string program_folder, DataFormat format, Institution institution)
    : program_folder_(std::move(program_folder)),
      format_(format),
      institution_(std::move(institution)) {}

bool Importer::Prepare(int32_t app, std::string* message) {
  if (format_ == DataFormat::kMarc) {
    names_ = marc21::LoadNameTables(program_folder_ + "/auxiliares");
    return true;
  }
  const std::string text = ReadImportFormat(program_folder_, format_);
  converter_ = std::make_unique<RecordSpace>(app);
  if (text.empty() || !converter_->SetFormat(text)) {
    *message = "No se pudo leer el formato de conversi\xF3n " +
               ImportFormatFile(program_folder_, format_);
    return false;
  }
  return true;
}

void Importer::AddInstitution(isis::Record& record) const {
  record.remove(40);
  record.remove(852);
  record.add(40, AnsiToOem("##^a" + institution_.code));
  record.add(852, AnsiToOem("##" + institution_.location));
}

std::optional<isis::Record> Importer::Convert(SourceRecord& in, std::string* problem) {
  isis::Record out;
  if (format_ == DataFormat::kMarc) {
    out = in.leader.empty() ? in.record : marc21::FromExchange(in.record, in.leader, names_);
    out.status = in.record.status;
    return out;
  }
  std::optional<std::string> commands = converter_->Format(in.record);
  out = in.record;
  if (!commands || !isis::ApplyFieldUpdate(*commands, out)) {
    *problem = "el motor rechaz\xF3 la conversi\xF3n";
    return std::nullopt;
  }
  if (out.fields.empty()) {
    *problem = "la conversi\xF3n no dio ning\xFAn campo";
    return std::nullopt;
  }
  AddInstitution(out);
  return out;
}

void Importer::Written(int32_t mfn, TransferReport& report) {
  if (report.first_mfn == 0) report.first_mfn = mfn;
  report.last_mfn = mfn;
  ++report.written;
}

void Importer::LeftOut(const Converted& c, const char* problem, TransferReport& report) {
  report.left_out.push_back("registro " + std::to_string(c.number) + ": " + problem);
  links_.Forget(c.old_id);
}

// Through the work area, the record indexed at once (unless the QRB mode says no).
void Importer::WriteOne(engine::WorkArea& bib, Converted& c, TransferReport& report) {
  engine::NewRecord(bib);
  const int32_t mfn = engine::RecordMfn(bib);
  links_.Map(c.old_id, mfn);
  links_.Prepare(c.record, mfn);
  const std::string dump = isis::DumpFields(c.record.fields);
  if (IsisRecUpdate(bib.space, 0, dump.c_str()) != ISIS_OK)
    return LeftOut(c, "el motor no acept\xF3 el registro", report);
  if (c.record.deleted()) IsisRecFieldUpdate(bib.space, 0, "d.");
  engine::WriteRecord(bib);
  if (engine::LastRc < 0 && engine::LastRc != ISIS_ERR_INDEX)
    return LeftOut(c, "no se pudo grabar", report);
  links_.Remember(mfn);
  Written(mfn, report);
}

// Straight into the master file, many records per write; the MFNs they will
// get are known beforehand unless another program writes in between, in
// which case the records that moved are written again with their own.
void Importer::WriteBatch(isis::MasterFile& master, std::vector<Converted>& batch,
                          TransferReport& report) {
  const int64_t first = master.NextMfn();
  std::vector<isis::Record> records;
  records.reserve(batch.size());
  for (size_t i = 0; i < batch.size(); ++i) {
    const int32_t mfn = static_cast<int32_t>(first + static_cast<int64_t>(i));
    links_.Map(batch[i].old_id, mfn);
    links_.Prepare(batch[i].record, mfn);
    links_.Remember(mfn);
    records.push_back(std::move(batch[i].record));
    records.back().mfn = 0;  // new
  }
  if (!master.Write(std::span<isis::Record>(records)).ok()) {
    // One record refused refuses the batch: each on its own, to leave out only it.
    for (size_t i = 0; i < records.size(); ++i) {
      records[i].mfn = 0;
      if (!master.Write(records[i]).ok()) {
        LeftOut(batch[i], "el motor no acept\xF3 el registro", report);
        continue;
      }
      MovedTo(master, batch[i], records[i], first + static_cast<int64_t>(i), report);
    }
  } else {
    for (size_t i = 0; i < records.size(); ++i)
      MovedTo(master, batch[i], records[i], first + static_cast<int64_t>(i), report);
  }
  batch.clear();
}

void Importer::MovedTo(isis::MasterFile& master, Converted& c, isis::Record& record,
                       int64_t expected, TransferReport& report) {
  const int32_t mfn = static_cast<int32_t>(record.mfn);
  if (mfn != expected) {
    links_.Map(c.old_id, mfn);
    links_.Moved(static_cast<int32_t>(expected), mfn);
    const std::string* control = record.occurrence(1, 1);
    if (control && *control == ControlNumber(static_cast<int32_t>(expected))) {
      record.remove(1);
      record.fields.insert(record.fields.begin(), isis::Field{1, ControlNumber(mfn)});
      if (!master.Write(record).ok()) return LeftOut(c, "no se pudo grabar", report);
    }
  }
  Written(mfn, report);
}

TransferReport Importer::Run(ImportSource& source, engine::WorkArea& bib,
                             const Progress& progress) {
  TransferReport report;
  links_ = LinkRenumbering();
  std::unique_ptr<isis::MasterFile> master;
  if (source.count() >= kBulkImport && engine::Options().index_on_write &&
      isis::MasterFile::Open(bib.path(), isis::OpenMode::kReadWrite, &master).ok()) {
    master->SetMarksPending(true);  // indexed at the next opening if the run is cut short
  }
  std::vector<Converted> batch;
  SourceRecord in;
  std::string problem;
  for (ImportSource::Next n; (n = source.Read(in, &problem)) != ImportSource::Next::kEnded;) {
    if (n == ImportSource::Next::kSkipped) {
      report.left_out.push_back("registro " + std::to_string(in.number) + ": " + problem);
      continue;
    }
    std::optional<isis::Record> record = Convert(in, &problem);
    if (!record) {
      report.left_out.push_back("registro " + std::to_string(in.number) + ": " + problem);
      continue;
    }
    Converted c{in.number, LinkRenumbering::IdOf(*record, in.number), std::move(*record)};
    if (!master) {
      WriteOne(bib, c, report);
      if (progress && report.last_mfn > 0) progress(report.last_mfn);
      continue;
    }
    batch.push_back(std::move(c));
    if (batch.size() == kBatchSize) {
      WriteBatch(*master, batch, report);
      if (progress) progress(report.last_mfn);
    }
  }
  const bool bulk = master != nullptr;
  if (bulk && !batch.empty()) {
    WriteBatch(*master, batch, report);
    if (progress) progress(report.last_mfn);
  }
  master.reset();
  links_.Rewrite(bib, bulk ? WriteUnindexed : engine::WriteRecord);
  if (bulk && report.written > 0) RebuildIndex(bib);
  return report;
}

}  // namespace quillor::conversion
