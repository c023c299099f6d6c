// Test fixture of the access layer: the engine started with the main
// program's six work areas, a new database "bib" made by the engine in a
// temporary folder with its FST and display format, and the messages the
// layer shows captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/messages.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "testing/testsupport.h"

namespace engine::testing {

// Keys: names (field 100, whole), title words (245^a), loan months with the
// prefix "MES:" (field 30), inventory numbers with "I:" (field 1).
inline constexpr const char* kFst =
    "100 0 v100\r\n"
    "245 4 v245^a\r\n"
    "30 0 \"MES:\"v30\r\n"
    "1 0 \"I:\"v1\r\n";

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Options() = LayerOptions{};
    SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
    StartEngine(5);
    area_ = WorkAreas[0];
    area_.folder = dir_.path().string() + "/";
    area_.name = "bib";
    MakeDatabase(area_.path(), kFst, "v100,'|',v245^a");
    ASSERT_TRUE(OpenDatabase(area_));
    messages_.clear();
  }

  void TearDown() override {
    StopEngine();
    SetMessageSink(nullptr);
    Options() = LayerOptions{};
  }

  // An empty database at `path` with files path.fst and path.pft, made on a
  // space of its own.
  void MakeDatabase(const std::string& path, const std::string& fst, const std::string& pft) {
    testsupport::WriteFileBytes(path + ".fst", fst);
    testsupport::WriteFileBytes(path + ".pft", pft);
    const int32_t space = IsisSpaNew(EngineApp);
    ASSERT_EQ(IsisSpaMf(space, path.c_str()), ISIS_ERR_NOT_FOUND);
    ASSERT_EQ(IsisSpaMfCreate(space), 0);
    ASSERT_EQ(IsisSpaIfCreate(space), 0);
    IsisSpaDelete(space);
  }

  // Writes a new record with (tag, value) fields through the layer; its MFN.
  int32_t AddRecord(const std::vector<std::pair<std::string, std::string>>& fields) {
    NewRecord(area_);
    for (const auto& [tag, value] : fields) EXPECT_EQ(AddField(area_, tag, value), 0);
    WriteRecord(area_);
    EXPECT_EQ(LastRc, 0);
    return CurrentMfn;
  }

  testsupport::TempDir dir_;
  WorkArea area_;
  std::vector<std::string> messages_;
};

}  // namespace engine::testing
