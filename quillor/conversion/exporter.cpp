// Exporting records of the bibliographic database, as they are or converted.
#include <filesystem>

#include "common/ascii.h"
#include "common/codepage.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {

namespace fs = std::filesystem;

// When `location` is set, every exported record gets its 852 replaced; when it is unset, the
// record's own 852 is kept.
Exporter::Exporter(std::string program_folder, DataFormat format,
                   std::optional<std::string> location)
    : program_folder_(std::move(program_folder)), format_(format), location_(std::move(location)) {}

// Must run before LastMfn, Exported and OpenTargetDatabase, which use bib_ and app_. It fails when
// the catalogue does not open, or when a converting format's m2<name>.pft is missing or is
// rejected by SetFormat. Marc needs no format file.
bool Exporter::Prepare(int32_t app, const std::string& bib_path, std::string* message) {
  app_ = app;
  bib_ = std::make_unique<RecordSpace>(app);
  if (!bib_->Open(bib_path)) {
    *message = "No existe la base de datos " + bib_path;
    return false;
  }
  if (!HasExportFormat(format_)) return true;
  const std::string file = ExportFormatFile(program_folder_, format_);
  if (!fs::exists(file) || !bib_->SetFormat("@" + file)) {
    *message = "No se pudo leer el formato de conversi\xF3n " + file;
    return false;
  }
  return true;
}

// Gives 0 before Prepare, so a range computed then is empty.
int32_t Exporter::LastMfn() { return bib_ ? bib_->LastMfn() : 0; }

// Reads one record and optionally replaces its 852. For CEPAL, BIBES and BIBUN it formats the
// record and parses the dump back into fields, which replace all the record's fields. Each failure
// sets `problem` and returns nullopt, including a conversion that yields no field.
std::optional<isis::Record> Exporter::Exported(int32_t mfn, std::string* problem) {
  isis::Record record;
  if (!bib_->Read(mfn, record)) {
    *problem = "no se pudo leer";
    return std::nullopt;
  }
  if (location_) {
    record.remove(852);
    record.add(852, AnsiToOem("##" + *location_));
  }
  if (!HasExportFormat(format_)) return record;
  std::optional<std::string> dump = bib_->Format(record);
  std::optional<std::vector<isis::Field>> fields;
  if (dump) fields = isis::ParseDump(*dump);
  if (!fields) {
    *problem = "el motor rechaz\xF3 la conversi\xF3n";
    return std::nullopt;
  }
  if (fields->empty()) {
    *problem = "la conversi\xF3n no dio ning\xFAn campo";
    return std::nullopt;
  }
  record.fields = std::move(*fields);
  return record;
}

// Uses the app_ set by Prepare; a second call replaces the previous target.
bool Exporter::OpenTargetDatabase(const std::string& path) {
  target_ = std::make_unique<RecordSpace>(app_);
  return target_->Open(path);
}

// Append returns the MFN written, and 0 means the record was refused. first_mfn keeps the first
// MFN written and last_mfn the latest. If Append returns 205, 206 and 207, the report holds first
// 205, last 207, written 3. Progress receives MFNs, not a count.
TransferReport Exporter::ToDatabase(const std::vector<int32_t>& mfns, const Progress& progress) {
  TransferReport report;
  std::string problem;
  for (int32_t mfn : mfns) {
    std::optional<isis::Record> record = Exported(mfn, &problem);
    const int32_t written = record ? target_->Append(*record) : 0;
    if (written == 0) {
      // When the record was never read, `problem` already holds Exported's reason.
      if (record) problem = "el motor no acept\xF3 el registro";
      report.left_out.push_back("MFN " + std::to_string(mfn) + ": " + problem);
      continue;
    }
    if (report.first_mfn == 0) report.first_mfn = written;
    report.last_mfn = written;
    ++report.written;
    if (progress) progress(written);
  }
  return report;
}

// Always writes UTF-8 and replaces any existing file. first_mfn stays 0, so ClosingMessage adds no
// MFN line. When Close fails, `written` becomes 0 and `error` is set, while left_out is kept.
// Progress receives the running count.
TransferReport Exporter::ToIso(const std::string& file, const std::vector<int32_t>& mfns,
                               const Progress& progress, std::string* error) {
  TransferReport report;
  isis::IsoWriter writer;
  isis::IsoOptions options;
  options.charset = isis::IsoCharset::kUtf8;
  if (!writer.CreateReplacing(file, options).ok()) {
    *error = "No se pudo crear el archivo " + file;
    return report;
  }
  std::string problem;
  for (int32_t mfn : mfns) {
    std::optional<isis::Record> record = Exported(mfn, &problem);
    // Skipped records count neither as written nor as left out.
    if (record && record->deleted()) continue;  // an exchange file holds active records only
    isis::Status st;
    // Marc goes out as a MARC 21 exchange record with its own leader; converted records go out as
    // they are.
    if (record && format_ == DataFormat::kMarc) {
      const marc21::ExchangeRecord x = marc21::ToExchange(*record);
      st = writer.Write(x.record, x.leader);
    } else if (record) {
      st = writer.Write(*record);
    }
    if (!record || !st.ok()) {
      if (record) problem = st.message();
      report.left_out.push_back("MFN " + std::to_string(mfn) + ": " + problem);
      continue;
    }
    ++report.written;
    if (progress) progress(report.written);
  }
  if (!writer.Close().ok()) {
    *error = "No se pudo escribir el archivo " + file;
    report.written = 0;
  }
  return report;
}

// `from` is raised to 1 and `to` lowered to last_mfn. For example, -5..2 gives {1, 2}, while a
// reversed range or last_mfn 0 gives nothing. int64 bounds let large typed values clamp without
// overflowing int32.
std::vector<int32_t> RangeMfns(int64_t from, int64_t to, int32_t last_mfn) {
  std::vector<int32_t> mfns;
  from = std::max<int64_t>(from, 1);
  to = std::min<int64_t>(to, last_mfn);
  for (int64_t mfn = from; mfn <= to; ++mfn) mfns.push_back(static_cast<int32_t>(mfn));
  return mfns;
}

// Both paths go through DatabasePath, absolute and weakly_canonical (which also works for paths
// that do not exist) and ASCII lower-casing, so paths differing only in case or in "." and ".."
// segments compare equal.
bool SameDatabase(const std::string& a, const std::string& b) {
  auto canonical = [](const std::string& path) {
    return AsciiLowered(fs::weakly_canonical(fs::absolute(DatabasePath(path))).string());
  };
  return canonical(a) == canonical(b);
}

// Lines are joined by CRLF. Only the first 20 left-out entries are listed, followed by "..." when
// there are more.
std::string ClosingMessage(const std::string& closing, const TransferReport& report) {
  std::string text = closing;
  if (report.first_mfn > 0) {
    text += "\r\nRegistros grabados: MFN " + std::to_string(report.first_mfn) + " a " +
            std::to_string(report.last_mfn) + ".";
  }
  if (!report.left_out.empty()) {
    text += "\r\nQuedaron afuera " + std::to_string(report.left_out.size()) + " registros:";
    constexpr size_t kListed = 20;
    for (size_t i = 0; i < report.left_out.size() && i < kListed; ++i)
      text += "\r\n" + report.left_out[i];
    if (report.left_out.size() > kListed) text += "\r\n...";
  }
  return text;
}

}  // namespace quillor::conversion
