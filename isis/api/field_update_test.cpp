#include "isis/field_update.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace isis {
namespace {

// Fields as "tag=value" lines, for compact expectations.
std::string Show(const Record& r) {
  std::string out;
  for (const Field& f : r.fields) out += std::to_string(f.tag) + "=" + f.value + ";";
  if (r.deleted()) out += "deleted";
  return out;
}

Record Sample() {
  Record r;
  r.mfn = 7;
  r.add(245, "^aOld title");
  r.add(650, "ONE");
  r.add(650, "TWO");
  return r;
}

struct Case {
  const char* commands;
  const char* expected;  // Show() after the update
};

TEST(FieldUpdate, CommandsRunInOrder) {
  const Case cases[] = {
      {"", "245=^aOld title;650=ONE;650=TWO;"},
      {"d650", "245=^aOld title;"},
      {"d*", ""},
      {"d.", "245=^aOld title;650=ONE;650=TWO;deleted"},
      {"a100|Garcia|", "245=^aOld title;650=ONE;650=TWO;100=Garcia;"},
      {"d245a245|^aNew|", "650=ONE;650=TWO;245=^aNew;"},
      {"a245|^aNew|d245", "650=ONE;650=TWO;"},
      {"d*a1\xDE"
       "x\xDE"
       "a2\xB7y\xB7",
       "1=x;2=y;"},
      {"A650&THREE&D245", "650=ONE;650=TWO;650=THREE;"},
      {"a650&&", "245=^aOld title;650=ONE;650=TWO;"},  // empty text adds nothing
      {"d650\r\na650|X|\r\n", "245=^aOld title;650=X;"},
      {"a650|line1\r\nline2|", "245=^aOld title;650=ONE;650=TWO;650=line1\r\nline2;"},
      {"a0650|x|", "245=^aOld title;650=ONE;650=TWO;650=x;"},
      {"a32767|x|", "245=^aOld title;650=ONE;650=TWO;32767=x;"},
  };
  for (const Case& c : cases) {
    Record r = Sample();
    EXPECT_TRUE(ApplyFieldUpdate(c.commands, r)) << c.commands;
    EXPECT_EQ(Show(r), c.expected) << c.commands;
    EXPECT_EQ(r.mfn, 7);
  }
}

TEST(FieldUpdate, MalformedTextChangesNothing) {
  const char* malformed[] = {
      "x",          // unknown command
      "d",          // missing tag
      "d245x",      // trailing garbage
      "a245",       // no delimiter
      "a245|text",  // unterminated text
      "a|x|",       // no tag
      "a0|x|",      // tag 0
      "a32768|x|",  // tag out of range
      "d0",
      "d*a245\xDEOne\xDETwo\xDE",  // delimiter inside the text
      "a245|ok|d.zz",              // valid commands before a bad one do not run
  };
  for (const char* text : malformed) {
    Record r = Sample();
    EXPECT_FALSE(ApplyFieldUpdate(text, r)) << text;
    EXPECT_EQ(Show(r), Show(Sample())) << text;
  }
}

}  // namespace
}  // namespace isis
