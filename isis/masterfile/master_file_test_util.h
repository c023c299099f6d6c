// Helpers shared by the master file's tests.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"

namespace isis::testing {

// A database's content: the text of field 1 of each readable record by MFN.
using Content = std::map<int64_t, std::string>;

// Content of the database at `path`, after checking that it opens and that
// VerifyMasterFile finds it sound.
inline Content SoundContent(const std::string& path) {
  VerifyReport report;
  Status st = VerifyMasterFile(path, &report);
  EXPECT_TRUE(st.ok()) << st.ToString();
  for (const std::string& problem : report.problems) ADD_FAILURE() << problem;
  std::unique_ptr<MasterFile> mf;
  st = MasterFile::Open(path, OpenMode::kReadOnly, &mf);
  EXPECT_TRUE(st.ok()) << st.ToString();
  Content content;
  if (!mf) return content;
  RecordScanner scan(*mf);
  Record r;
  while (scan.Next(r)) content[r.mfn] = r.fields.empty() ? "" : r.fields[0].value;
  EXPECT_TRUE(scan.status().ok()) << scan.status().ToString();
  return content;
}

// Creates the database at `path` holding `content` (MFNs kept).
inline void WriteContent(const std::string& path, const Content& content) {
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Create(path, &mf).ok());
  for (const auto& [mfn, text] : content) {
    Record r;
    r.mfn = mfn;
    r.add(1, text);
    ASSERT_TRUE(mf->WriteAt(r).ok());
  }
}

}  // namespace isis::testing
