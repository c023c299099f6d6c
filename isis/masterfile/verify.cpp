#include "isis/masterfile/verify.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/find_file.h"
#include "isis/masterfile/master_file.h"

namespace isis {

namespace {

class Checker {
 public:
  Checker(VerifyReport* report, size_t max_problems)
      : report_(report), max_problems_(max_problems) {}

  void Problem(const std::string& text) {
    ++found_;
    if (report_->problems.size() < max_problems_) report_->problems.push_back(text);
  }
  void Finish() {
    if (found_ > report_->problems.size()) {
      report_->problems.push_back("... and " + std::to_string(found_ - report_->problems.size()) +
                                  " more problems");
    }
  }

  // Each .xrf block carries its own number, negative in the last block. A
  // last block without the mark is accepted: a crash while the file grew
  // leaves it so, and nothing depends on the mark.
  void CheckXrfBlocks(const std::string& xrf_path) {
    PosixFile xrf;
    int64_t size = 0;
    if (!PosixFile::Open(xrf_path, false, &xrf).ok() || !xrf.Size(&size).ok()) {
      Problem(xrf_path + ": cannot be read");
      return;
    }
    const int64_t blocks = size / kMstBlockSize;
    xrf_blocks_ = blocks;
    for (int64_t b = 0; b < blocks; ++b) {
      unsigned char header[4];
      if (!xrf.ReadExactly(b * kMstBlockSize, header, 4).ok()) {
        Problem(xrf_path + ": block " + std::to_string(b + 1) + " cannot be read");
        return;
      }
      const int32_t pos = LoadLe(header, 4);
      const bool last = b + 1 == blocks;
      if (pos != b + 1 && !(last && pos == -(b + 1))) {
        Problem(xrf_path + ": block " + std::to_string(b + 1) + " is numbered " +
                std::to_string(pos));
      }
    }
  }

  // Every MFN below the next one: its pointer and the version it reaches.
  // A version must lie before the next free position, or the next write
  // would overwrite it.
  void CheckRecords(const MasterFile& mf, const ControlRecord& control) {
    const int64_t free_position = NextFreePosition(control);
    int64_t mst_size = 0;
    PosixFile mst;
    if (PosixFile::Open(mf.mst_path(), false, &mst).ok() && mst.Size(&mst_size).ok() &&
        mst_size > static_cast<int64_t>(control.next_block) * kMstBlockSize) {
      Problem(mf.mst_path() + ": the control record's next position (byte " +
              std::to_string(free_position) + ") lies inside the file's " +
              std::to_string(mst_size) + " bytes");
    }
    // Every MFN below the next one has a pointer slot (writers extend the
    // .xrf before they take an MFN).
    const int64_t capacity = xrf_blocks_ * kXrfPointersPerBlock;
    if (capacity < control.next_mfn - 1) {
      Problem(mf.xrf_path() + ": holds pointers up to mfn " + std::to_string(capacity) +
              " but the next MFN is " + std::to_string(control.next_mfn));
    }
    // A scan reads the records fast; a damaged one is reported and the scan
    // goes on after it.
    const int64_t last = std::min(control.next_mfn - 1, capacity);
    int64_t damaged = 0;
    RecordView view;
    for (int64_t from = 1; from <= last;) {
      RecordScanner scan(mf, from, last);
      while (scan.Next(view)) {
        if (scan.position() + scan.leader().length > free_position) {
          Problem(mf.mst_path() + ": mfn " + std::to_string(view.mfn) +
                  " lies beyond the next free position (byte " + std::to_string(free_position) +
                  ")");
        }
        ++(view.deleted() ? report_->deleted : report_->active);
      }
      if (scan.status().ok()) break;
      Problem(scan.status().ToString());
      ++damaged;
      from = scan.mfn() + 1;
    }
    report_->absent = control.next_mfn - 1 - report_->active - report_->deleted - damaged;
  }

  // Pointers beyond the next MFN must be empty: a record there would be
  // given its MFN a second time.
  void CheckBeyondNextMfn(const MasterFile& mf, const ControlRecord& control) {
    const int64_t capacity = xrf_blocks_ * kXrfPointersPerBlock;
    for (int64_t mfn = control.next_mfn; mfn <= capacity; ++mfn) {
      XrfPointer where;
      if (!mf.Locate(mfn, &where).ok()) return;
      if (where.state != XrfPointer::State::kAbsent) {
        Problem(mf.xrf_path() + ": mfn " + std::to_string(mfn) +
                " has a pointer but is not below the next MFN " + std::to_string(control.next_mfn));
      }
    }
  }

 private:
  VerifyReport* report_;
  size_t max_problems_;
  size_t found_ = 0;
  int64_t xrf_blocks_ = 0;
};

// The files of an unfinished copy of the database at `path`.
std::vector<std::string> LeftoverCopyFiles(const std::string& path) {
  std::vector<std::string> found;
  for (const char* ext : {".mst", ".xrf"}) {
    if (std::optional<std::string> file = FindFileAnyCase(TemporaryCopyPath(path) + ext)) {
      found.push_back(*file);
    }
  }
  return found;
}

}  // namespace

Status VerifyMasterFile(const std::string& path, VerifyReport* report, size_t max_problems) {
  *report = VerifyReport();
  Checker checker(report, max_problems);
  std::unique_ptr<MasterFile> mf;
  Status st = MasterFile::Open(path, OpenMode::kReadOnly, &mf);
  if (st.code() == StatusCode::kCorrupt) {
    report->layout = "unknown";
    checker.Problem(st.message());
    checker.Finish();
    return Status::Ok();
  }
  if (!st.ok()) return st;
  report->layout = mf->layout().name;
  ControlRecord control;
  st = mf->Control(&control);
  if (!st.ok()) return st;
  report->next_mfn = control.next_mfn;
  checker.CheckXrfBlocks(mf->xrf_path());
  checker.CheckRecords(*mf, control);
  checker.CheckBeyondNextMfn(*mf, control);
  checker.Finish();
  report->leftovers = LeftoverCopyFiles(path);
  return mf->PendingMfns(&report->pending);
}

}  // namespace isis
