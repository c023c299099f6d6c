#include "isis/masterfile/master_file.h"

namespace isis {

namespace {
Status NotYet() { return Status(StatusCode::kIoError, "master file not implemented yet"); }
}  // namespace

MasterFile::~MasterFile() = default;

Status MasterFile::Open(const std::string&, OpenMode, std::unique_ptr<MasterFile>*,
                        MasterFileOptions) {
  return NotYet();
}
Status MasterFile::Create(const std::string&, std::unique_ptr<MasterFile>*, const MstLayout&,
                          MasterFileOptions) {
  return NotYet();
}
Status MasterFile::Read(int64_t, Record&, RecordLeader*) const { return NotYet(); }
Status MasterFile::Write(Record&) { return NotYet(); }
Status MasterFile::WriteAt(const Record&) { return NotYet(); }
Status MasterFile::Reserve(int64_t*) { return NotYet(); }
Status MasterFile::Control(ControlRecord*) const { return NotYet(); }
int64_t MasterFile::NextMfn() const { return 0; }
Status MasterFile::Count(RecordCounts*) const { return NotYet(); }
RecordScanner::RecordScanner(const MasterFile& file, int64_t from, int64_t to)
    : file_(file), next_mfn_(from), last_mfn_(to), status_(NotYet()) {}
RecordScanner::~RecordScanner() = default;
bool RecordScanner::Next(Record&) { return false; }
Status MasterFile::Flush() { return NotYet(); }

class RecordScanner::Buffers {};

}  // namespace isis
