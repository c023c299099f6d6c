/*
 * Wraps one engine space. Open attaches a master file and, when present, its inverted file and
 * FST. Read dumps buffer 0 and parses it into fields. Load fills buffer 0 from a record's fields;
 * Append writes that buffer as a new record, and Format runs it through the compiled display
 * format. Since Load overwrites buffer 0, Append and Format replace whatever Read left there.
 */
#include "quillor/conversion/record_space.h"

#include <vector>

#include "common/ascii.h"
#include "isis/api/dump_form.h"
#include "isis/isis32.h"

namespace quillor::conversion {

std::string DatabasePath(const std::string& path) {
  // Only a final extension is cut: "Libros.MST" gives "Libros".
  return EndsWithIgnoringAsciiCase(path, ".mst") ? path.substr(0, path.size() - 4) : path;
}

RecordSpace::RecordSpace(int32_t app) : space_(IsisSpaNew(app)) {}

RecordSpace::~RecordSpace() {
  // A space IsisSpaNew did not give (0 or less) is not deleted, and Open refuses it.
  if (space_ > 0) IsisSpaDelete(space_);
}

bool RecordSpace::Open(const std::string& path) {
  const std::string db = DatabasePath(path);
  if (space_ <= 0 || IsisSpaMf(space_, db.c_str()) != ISIS_OK) return false;
  // The inverted file is optional: when it does not open, the database still opens, without FST.
  if (IsisSpaIf(space_, db.c_str()) == ISIS_OK) IsisSpaFst(space_, ("@" + db + ".fst").c_str());
  return true;
}

int32_t RecordSpace::LastMfn() {
  IsisRecControl control{};
  if (IsisRecControlMap(space_, &control) < 0) return 0;
  // nxtmfn is the MFN the next record will get, so a database holding MFNs 1 to 10 gives 10. It
  // gives 0 when the control record cannot be mapped.
  return control.nxtmfn - 1;
}

bool RecordSpace::Read(int32_t mfn, isis::Record& out) {
  if (IsisRecRead(space_, 0, mfn) < 0) return false;
  IsisRecLeader leader{};
  IsisRecLeaderMap(space_, 0, &leader);
  dump_.resize(kLargestRecord);
  const int32_t n = IsisRecDump(space_, 0, dump_.data(), static_cast<int32_t>(dump_.size()));
  // A dump reaching the buffer's last byte may have been cut, so the record counts as unreadable.
  if (n < 0 || n >= static_cast<int32_t>(dump_.size()) - 1) return false;  // cut: not whole
  std::optional<std::vector<isis::Field>> fields = isis::ParseDump({dump_.data(), size_t(n)});
  if (!fields) return false;
  out.mfn = mfn;
  // Leader status 1 is read as logically deleted.
  out.status = leader.status == 1 ? isis::RecordStatus::Deleted : isis::RecordStatus::Active;
  out.fields = std::move(*fields);
  return true;
}

bool RecordSpace::Load(const isis::Record& record) {
  const std::string dump = isis::DumpFields(record.fields);
  return IsisRecUpdate(space_, 0, dump.c_str()) == ISIS_OK;
}

int32_t RecordSpace::Append(const isis::Record& record) {
  // A dummy buffer takes its MFN at the write: a refused record leaves no gap.
  if (IsisRecDummy(space_, 0) != ISIS_OK || !Load(record)) return 0;
  if (record.deleted()) IsisRecFieldUpdate(space_, 0, "d.");
  if (IsisRecWrite(space_, 0) < 0) return 0;
  const int32_t mfn = IsisRecMfn(space_, 0);
  IsisRecIfUpdate(space_, mfn);  // a database without inverted file has nothing to update
  return mfn;
}

bool RecordSpace::SetFormat(const std::string& format) {
  // Empty text fails even when the engine compiles it.
  return IsisSpaPft(space_, format.c_str()) == ISIS_OK && !format.empty();
}

std::optional<std::string> RecordSpace::Format(const isis::Record& record) {
  if (!Load(record)) return std::nullopt;
  std::vector<char> out(ISIS_DUMP_SIZE);
  const int32_t n = IsisRecFormat(space_, 0, out.data(), static_cast<int32_t>(out.size()));
  if (n < 0) return std::nullopt;
  return std::string(out.data(), size_t(n));
}

}  // namespace quillor::conversion
