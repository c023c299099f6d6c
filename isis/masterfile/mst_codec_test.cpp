#include "isis/masterfile/mst_codec.h"

#include <gtest/gtest.h>

#include "isis/masterfile/file_io.h"

namespace isis {
namespace {

using State = XrfPointer::State;

TEST(XrfPointer, UnpacksThePointersOfEachLayout) {
  struct Case {
    MstLayout layout;
    int32_t raw;
    State state;
    int64_t position;
    bool pending;
  } cases[] = {
      {MstLayout::Standard(), 0, State::kAbsent, 0, false},
      {MstLayout::Standard(), 1 * 2048 + 64, State::kActive, 64, false},  // first record of cds
      {MstLayout::Standard(), 1 * 2048 + 1024 + 64, State::kActive, 64, false},  // "new record"
      {MstLayout::Standard(), 5 * 2048 + 512 + 100, State::kActive, 4 * 512 + 100, true},
      {MstLayout::Standard(), -(5 * 2048 + 100), State::kDeleted, 4 * 512 + 100, false},
      {MstLayout::Standard(), -(5 * 2048 + 512 + 100), State::kDeleted, 4 * 512 + 100, true},
      {MstLayout::Standard(), -(5 * 2048 + 1024 + 100), State::kDeleted, 4 * 512 + 100, false},
      {MstLayout::Standard(), -3 * 2048, State::kDeleted, 2 * 512, false},
      {MstLayout::Standard(), -2048, State::kPurged, 0, false},          // block -1, offset 0
      {MstLayout::Ffi(), 1 * 256 + 128 + 8, State::kActive, 64, false},  // first record of cdsffi
      {MstLayout::Ffi(), 7 * 256 + 128 + 57, State::kActive, 6 * 512 + 456, false},
      {MstLayout::Ffi(), 7 * 256 + 64 + 57, State::kActive, 6 * 512 + 456, true},
      {MstLayout::Ffi(), -(7 * 256 + 57), State::kDeleted, 6 * 512 + 456, false},
      {MstLayout::Ffi(), -256, State::kPurged, 0, false},
  };
  for (const Case& c : cases) {
    XrfPointer p = UnpackPointer(c.layout, c.raw);
    EXPECT_EQ(p.state, c.state) << c.layout.name << " " << c.raw;
    if (c.state == State::kActive || c.state == State::kDeleted) {
      EXPECT_EQ(p.position, c.position) << c.layout.name << " " << c.raw;
      EXPECT_EQ(p.pending, c.pending) << c.layout.name << " " << c.raw;
    }
  }
}

TEST(XrfPointer, PackAndUnpackAgree) {
  for (const MstLayout& layout : {MstLayout::Standard(), MstLayout::Ffi()}) {
    for (int64_t position : {int64_t{64}, int64_t{510}, int64_t{512}, int64_t{1000 * 512 + 8},
                             (layout.MaxBlocks() - 1) * 512 + 256}) {
      if (position % layout.offset_unit != 0) continue;
      for (bool deleted : {false, true}) {
        for (bool pending : {false, true}) {
          XrfPointer p = UnpackPointer(layout, PackPointer(layout, position, deleted, pending));
          EXPECT_EQ(p.state, deleted ? State::kDeleted : State::kActive) << position;
          EXPECT_EQ(p.position, position) << layout.name << " " << position;
          EXPECT_EQ(p.pending, pending) << layout.name << " " << position;
        }
      }
    }
  }
}

Record Sample() {
  Record r;
  r.mfn = 7;
  r.add(24, "Título");
  r.add(70, "");  // empty occurrences survive
  r.add(70, "^aSegundo");
  r.add(65535, "x");
  return r;
}

TEST(RecordCodec, RoundTripsInEveryLayout) {
  for (const MstLayout& layout :
       {MstLayout::Standard(), MstLayout::ExtendedLeader(), MstLayout::Ffi()}) {
    for (RecordStatus status : {RecordStatus::Active, RecordStatus::Deleted}) {
      Record r = Sample();
      r.status = status;
      std::string bytes;
      ASSERT_TRUE(EncodeRecord(layout, r, &bytes).ok());
      EXPECT_EQ(bytes.size() % 2, 0u);
      const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
      RecordLeader leader;
      DecodeLeader(layout, b, &leader);
      ASSERT_TRUE(CheckLeader(layout, leader, 7).ok()) << layout.name;
      EXPECT_EQ(leader.length, static_cast<int32_t>(bytes.size()));
      EXPECT_EQ(leader.field_count, 4);
      Record back;
      ASSERT_TRUE(DecodeFields(layout, leader, b, &back).ok());
      EXPECT_EQ(back.status, status);
      ASSERT_EQ(back.fields.size(), r.fields.size());
      for (size_t i = 0; i < r.fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].tag, r.fields[i].tag);
        EXPECT_EQ(back.fields[i].value, r.fields[i].value);
      }
    }
  }
}

TEST(RecordCodec, RefusesBadTagsAndOverlongRecords) {
  std::string bytes = "unchanged";
  Record r;
  r.add(0, "x");
  EXPECT_EQ(EncodeRecord(MstLayout::Standard(), r, &bytes).code(), StatusCode::kInvalidArgument);
  r.fields = {{65536, "x"}};
  EXPECT_EQ(EncodeRecord(MstLayout::Standard(), r, &bytes).code(), StatusCode::kInvalidArgument);

  // The largest record that fits, and one byte more.
  const int32_t max = MstLayout::Standard().max_record_length;
  r.fields = {{1, std::string(static_cast<size_t>(max - 18 - 6), 'a')}};
  EXPECT_TRUE(EncodeRecord(MstLayout::Standard(), r, &bytes).ok());
  r.fields[0].value += "ab";
  EXPECT_EQ(EncodeRecord(MstLayout::Standard(), r, &bytes).code(), StatusCode::kTooLarge);
  // The FFI layout takes it.
  EXPECT_TRUE(EncodeRecord(MstLayout::Ffi(), r, &bytes).ok());
}

TEST(RecordCodec, LeaderChecksCatchDamage) {
  std::string bytes;
  ASSERT_TRUE(EncodeRecord(MstLayout::Standard(), Sample(), &bytes).ok());
  auto* b = reinterpret_cast<unsigned char*>(bytes.data());
  const MstLayout layout = MstLayout::Standard();
  struct Case {
    const char* what;
    int offset, width;
    int64_t value;
  } cases[] = {
      {"another mfn", 0, 4, 8},
      {"length below the leader", 4, 2, 10},
      {"length beyond the max", 4, 2, -32768},  // 32768 after taking the absolute value
      {"base off the directory", 12, 2, 40},
      {"status 2", 16, 2, 2},
  };
  for (const Case& c : cases) {
    std::string damaged = bytes;
    StoreLe(reinterpret_cast<unsigned char*>(damaged.data()) + c.offset, c.width, c.value);
    RecordLeader leader;
    DecodeLeader(layout, reinterpret_cast<unsigned char*>(damaged.data()), &leader);
    EXPECT_EQ(CheckLeader(layout, leader, 7).code(), StatusCode::kCorrupt) << c.what;
  }
  // A field whose position runs past the record.
  RecordLeader leader;
  DecodeLeader(layout, b, &leader);
  StoreLe(b + 18 + 2, 2, 1000);
  Record out;
  EXPECT_EQ(DecodeFields(layout, leader, b, &out).code(), StatusCode::kCorrupt);
}

TEST(ControlRecordCodec, RoundTripAndSanity) {
  ControlRecord c;
  c.next_mfn = 151;
  SetNextFreePosition(62476, &c);
  EXPECT_EQ(c.next_block, 123);  // the figures of the cds sample
  EXPECT_EQ(c.next_offset, 13);
  c.mfcxx2 = 3;
  unsigned char bytes[kControlBytes];
  EncodeControl(c, bytes);
  ControlRecord back;
  DecodeControl(bytes, &back);
  EXPECT_EQ(back.next_mfn, 151);
  EXPECT_EQ(NextFreePosition(back), 62476);
  EXPECT_EQ(back.mfcxx2, 3);
  EXPECT_TRUE(CheckControl(back, "x").ok());

  for (auto damage :
       {+[](ControlRecord& k) { k.next_mfn = 0; }, +[](ControlRecord& k) { k.next_block = 0; },
        +[](ControlRecord& k) { k.next_offset = 513; },
        +[](ControlRecord& k) { k.next_block = 1, k.next_offset = 10; }}) {
    ControlRecord bad = back;
    damage(bad);
    EXPECT_EQ(CheckControl(bad, "x").code(), StatusCode::kCorrupt);
  }
}

}  // namespace
}  // namespace isis
