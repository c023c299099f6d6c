/*
 * Tests the reader record helpers against a demo library: the field order and round trip through
 * PutReader and ReadReader, the suspension text and its expiry by text comparison, and the DNI
 * lookup by index postings. Save writes a new record or rewrites an existing one and returns its
 * MFN.
 */
#include "quillor/circulation/readers.h"

#include <gtest/gtest.h>

#include "quillor/circulation/library_fixture.h"

namespace quillor::circulation {
namespace {

using engine::UsersArea;

Reader Named(const std::string& surname, const std::string& dni) {
  Reader r;
  r.surname = surname;
  r.dni = dni;
  return r;
}

class ReadersTest : public testing::LibraryTest {
 protected:
  ReadersTest() : LibraryTest(/*demo=*/true) {}

  // An mfn of 0 asks for a new record; any other number is read and rewritten in place.
  int32_t Save(const Reader& reader, int32_t mfn = 0) {
    if (mfn == 0) {
      engine::NewRecord(UsersArea);
    } else {
      engine::ReadRecord(UsersArea, mfn);
    }
    EXPECT_TRUE(PutReader(reader));
    engine::WriteRecord(UsersArea);
    return engine::CurrentMfn;
  }
};

TEST_F(ReadersTest, FieldsInTheSaveOrderEmptyOnesLeftOut) {
  Reader r;
  r.surname = "P\xE9rez";
  r.names = "Ana";
  r.dni = "30111222";
  r.type = "Docente";
  r.telephone = "433-1";
  r.file_number = "L-1";
  r.suspension = "20250630 (libro)";
  const int32_t mfn = Save(r);
  engine::ReadRecord(UsersArea, mfn);
  // Telephone (60) comes before file number (50), following the save order, and the empty fields
  // 40, 70, 75 and 80 produce no tags.
  EXPECT_EQ(engine::DumpRecord(UsersArea),
            "<10>P\xE9rez</10>\n<15>Ana</15>\n<20>30111222</20>\n<30>Docente</30>\n"
            "<60>433-1</60>\n<50>L-1</50>\n<150>20250630 (libro)</150>\n");
  Reader back = ReadReader();
  EXPECT_EQ(back.DisplayName(), "P\xE9rez, Ana");
  EXPECT_EQ(back.suspension, "20250630 (libro)");
  EXPECT_EQ(back.address, "");
}

TEST_F(ReadersTest, SuspensionsLastThroughTheirEndDate) {
  EXPECT_EQ(SuspensionText("20041231", "libro da\xF1" "ado"), "20041231 (libro da\xF1" "ado)");
  EXPECT_EQ(SuspensionText("20041231", ""), "20041231");
  struct Case {
    const char* suspension;
    const char* today;
    bool expired;
  } cases[] = {
      {"20041231", "20041231", false},        {"20041231 (libro)", "20041231", false},
      {"20041231 (libro)", "20050101", true}, {"20041231", "20050101", true},
      {"", "20050101", false},
  };
  // Equal dates do not expire, because the comparison is strict; "20041231 (libro)" against
  // "20041231" compares greater, the shorter text being a prefix, so a reason never ends a
  // suspension early.
  for (const Case& c : cases) {
    EXPECT_EQ(SuspensionExpired(c.suspension, c.today), c.expired) << c.suspension << c.today;
  }
}

TEST_F(ReadersTest, OtherReadersWithADniAreTheActiveOnesCarryingIt) {
  // The demo's first reader has DNI 50109823.
  EXPECT_TRUE(OtherReadersWithDni("50109823", 1).empty());
  EXPECT_EQ(OtherReadersWithDni("50109823", 0), std::vector<int32_t>{1});
  // A surname that is the same number makes a term, not a DNI.
  Save(Named("50109823", "1"));
  EXPECT_EQ(OtherReadersWithDni("50109823", 1), std::vector<int32_t>{});
  const int32_t twin = Save(Named("Twin", "50109823"));
  EXPECT_EQ(OtherReadersWithDni("50109823", 1), std::vector<int32_t>{twin});
  // Deleting the twin removes its postings, so it is no longer found.
  engine::DeleteRecord(UsersArea, twin);
  EXPECT_TRUE(OtherReadersWithDni("50109823", 1).empty());
  EXPECT_TRUE(OtherReadersWithDni("", 1).empty());
  EXPECT_TRUE(OtherReadersWithDni("99999999", 1).empty());
}

}  // namespace
}  // namespace quillor::circulation
