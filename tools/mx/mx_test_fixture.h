// Tests of mx modules: a copy of the sample database in a temporary folder,
// and mx runs whose output and messages are captured.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/testsupport.h"
#include "tools/mx/mx.h"

class MxOnCdsTest : public ::testing::Test {
 protected:
  // Runs mx with `args`; out_ and err_ hold what this run printed.
  int Mx(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return mx::Run(args, out_, err_);
  }

  testsupport::TempDir dir_;
  std::string db_ = (testsupport::CopyTestData("isis/cds", dir_.path()) / "cds").string();
  std::ostringstream out_, err_;
};
