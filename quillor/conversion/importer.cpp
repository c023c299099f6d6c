// Importing records into the bibliographic database, as they are or converted.
#include <map>
#include <set>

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

TransferReport Importer::Run(ImportSource& source, engine::WorkArea& bib,
                             const Progress& progress) {
  TransferReport report;
  LinkRenumbering links;
  const bool bulk = source.count() >= kBulkImport && engine::Options().index_on_write;
  IsisSpaIfOnWrite(bib.space, engine::Options().index_on_write && !bulk ? 1 : 0);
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
    const int64_t old_id = LinkRenumbering::IdOf(*record, in.number);
    engine::NewRecord(bib);
    const int32_t mfn = engine::RecordMfn(bib);
    links.Map(old_id, mfn);
    links.Prepare(*record, mfn);
    const std::string dump = isis::DumpFields(record->fields);
    if (IsisRecUpdate(bib.space, 0, dump.c_str()) != ISIS_OK) {
      report.left_out.push_back("registro " + std::to_string(in.number) +
                                ": el motor no acept\xF3 el registro");
      links.Forget(old_id);
      continue;
    }
    if (record->deleted()) IsisRecFieldUpdate(bib.space, 0, "d.");
    if (bulk) WriteUnindexed(bib);
    else engine::WriteRecord(bib);
    if (engine::LastRc < 0 && engine::LastRc != ISIS_ERR_INDEX) {
      report.left_out.push_back("registro " + std::to_string(in.number) +
                                ": no se pudo grabar");
      links.Forget(old_id);
      continue;
    }
    links.Remember(mfn);
    if (report.first_mfn == 0) report.first_mfn = mfn;
    report.last_mfn = mfn;
    ++report.written;
    if (progress) progress(mfn);
  }
  links.Rewrite(bib, bulk ? WriteUnindexed : engine::WriteRecord);
  if (bulk && report.written > 0) RebuildIndex(bib);
  return report;
}

}  // namespace quillor::conversion
