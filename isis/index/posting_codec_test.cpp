/*
 * Checks that a record's keys decode back to what was encoded, and that truncated or inconsistent
 * bytes are refused. Also checks that encoded postings compare bytewise in Posting order, and that
 * InlineKey order and equality match those of the texts, including zero bytes, bytes past 0x7F and
 * keys that are prefixes of others.
 */
#include "isis/index/posting_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace isis::index::detail {
namespace {

TEST(PostingCodecTest, RecordKeysRoundTrip) {
  std::vector<KeyEntry> keys = {{"P:AGUA", {7, 1, 1, 1}},
                                {"P:AGUAS", {7, 300, 2, 65535}},
                                {"T:X", {7, 0, 0, 0}},
                                {std::string(30, 'Z'), {7, 65535, 128, 127}}};
  std::string bytes = EncodeRecordKeys(keys);
  std::vector<KeyEntry> back;
  ASSERT_TRUE(DecodeRecordKeys(bytes, 7, &back));
  EXPECT_EQ(back, keys);
  // Damaged values are reported, never read past their end.
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    // A cut that falls between two entries decodes without error, so only a decode that succeeds
    // with every entry counts as a failure.
    EXPECT_FALSE(DecodeRecordKeys(bytes.substr(0, cut), 7, &back) && back.size() == keys.size())
        << cut;
  }
  // The first entry claims 5 shared bytes when there is no key before it.
  EXPECT_FALSE(DecodeRecordKeys(std::string("\x05\x01X\x01\x01\x01", 6), 7, &back));
}

TEST(PostingCodecTest, PostingsSortAsBytes) {
  Posting a{1, 2, 3, 4}, b{1, 2, 3, 5}, c{256, 0, 0, 0};
  char x[kPostingSize], y[kPostingSize], z[kPostingSize];
  EncodePosting(a, x);
  EncodePosting(b, y);
  EncodePosting(c, z);
  // a and b differ only in the count; b and c differ in the MFN (1 against 256), which decides at
  // its third byte.
  EXPECT_LT(memcmp(x, y, kPostingSize), 0);
  EXPECT_LT(memcmp(y, z, kPostingSize), 0);
  EXPECT_EQ(DecodePosting(z), c);
}

// Inline keys order as their texts do, bytes past 0x7F, zero bytes and keys
// that begin others included.
TEST(PostingCodecTest, InlineKeysSortAsTheirTexts) {
  using namespace std::string_literals;
  // "AB" and "AB\0" have the same padded bytes and differ only in the length byte.
  const std::string texts[] = {"A",     "AB",    "AB\0"s,        "AB\0C"s, "ABC",
                               "Z",     "\x80",  "\x80\x80",     "\xFF",   std::string(30, 'Z'),
                               "\0"s,  "\0A"s, std::string(29, 'Z')};
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      InlineKey x, y;
      x.assign(a);
      y.assign(b);
      EXPECT_EQ(x < y, a < b) << "\"" << a << "\" and \"" << b << "\"";
      EXPECT_EQ(x == y, a == b) << "\"" << a << "\" and \"" << b << "\"";
      EXPECT_EQ(x.view(), a);
    }
  }
}

}  // namespace
}  // namespace isis::index::detail
