/*
 * Tests the keyed character shift, the salted password records and the reading and writing of the
 * operator file. The shift tests check the wrap arithmetic, that codes 1 to 254 round-trip under
 * every printable key character, and that the default key never yields a CR. The OperatorFileTest
 * fixture writes lines into a file in a temporary folder, scrambling each one, and reads the file
 * back unscrambled, so each test can build an older file and inspect exactly what
 * WriteOperatorFile saved. The salt tests check that plain fields are hashed with the salt most
 * records share.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quillor/operators/operators.h"
#include "quillor/operators/password_hash.h"
#include "testing/testsupport.h"

namespace quillor::operators {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

// The fixture's options and the scrambling of its test lines both use this key, so the lines a
// test writes are the lines ReadOperatorFile sees.
constexpr std::string_view kKey = kDefaultOperatorFileKey;

TEST(Scramble, AddsTheKeyAndWrapsByMinus255) {
  // 'A' (65) + 'o' (111) = 176: no wrap. 0xE9 (233) + 'o' = 344 >= 256: stored as 89.
  EXPECT_EQ(Scramble("A", "o"), "\xB0");
  // The sum minus 255, not 256: 344 - 255 = 89. Unscramble then gives 89 - 111 = -22, and -22 +
  // 255 = 233, which is 0xE9 again.
  EXPECT_EQ(Scramble("\xE9", "o"), std::string(1, static_cast<char>(344 - 255)));
  EXPECT_EQ(Unscramble(std::string(1, static_cast<char>(89)), "o"), "\xE9");
  // The key repeats every 12 characters.
  std::string text(25, 'a');
  // Positions 0, 12 and 24 all pair with key[0], and the text is one repeated character, so their
  // scrambled bytes must be equal.
  std::string s = Scramble(text, kKey);
  EXPECT_EQ(s[0], s[12]);
  EXPECT_EQ(s[1], s[13]);
  EXPECT_EQ(s[0], s[24]);
}

// Codes 0 and 255 lie outside the range that operators.h promises to round-trip, so they are left
// out.
TEST(Scramble, EveryCodeFrom1To254RoundTripsWithEveryKeyCharacter) {
  std::string all;
  for (int c = 1; c <= 254; ++c) all += static_cast<char>(c);
  for (char k = 0x20; k <= 0x7E; ++k) {
    // Twelve copies of one character make every position of the text use that key character.
    std::string key(12, k);
    EXPECT_EQ(Unscramble(Scramble(all, key), key), all) << "key character " << k;
  }
}

TEST(Scramble, DefaultKeyNeverMakesACarriageReturnFromAPrintableCharacter) {
  for (int c = 0x20; c <= 0xFF; ++c) {
    // These are DEL and the five codes that CP1252 leaves undefined.
    if (c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) continue;
    // Twelve equal characters pair that character once with each character of the key.
    std::string line(12, static_cast<char>(c));
    EXPECT_EQ(Scramble(line, kKey).find('\r'), std::string::npos) << c;
  }
}

TEST(PasswordHash, MatchesOnlyTheExactPassword) {
  // 1000 iterations keep the test fast. The record must hold neither '%' nor the password.
  std::string field = HashPassword("Secreto", 1000);
  EXPECT_TRUE(IsPasswordHash(field));
  EXPECT_EQ(field.find('%'), std::string::npos);
  EXPECT_EQ(field.find("Secreto"), std::string::npos);
  EXPECT_TRUE(PasswordMatchesField("Secreto", field));
  EXPECT_FALSE(PasswordMatchesField("secreto", field));
  EXPECT_FALSE(PasswordMatchesField("", field));
  // Each call draws a fresh salt, so two records of the same password differ.
  EXPECT_NE(HashPassword("Secreto", 1000), field);  // salted
  // A field of an older file is the password itself.
  EXPECT_FALSE(IsPasswordHash("Secreto"));
  EXPECT_TRUE(PasswordMatchesField("Secreto", "Secreto"));
  // An empty typed password is refused even against an empty plain field.
  EXPECT_FALSE(PasswordMatchesField("", ""));
  // Damaged records are plain fields (and match nothing typed by a person).
  for (const std::string& bad : std::vector<std::string>{
           field.substr(0, field.size() - 2), "$pbkdf2-sha256$0$" + field.substr(22),
           std::string("$pbkdf2-sha256$99999999999$00$00")}) {
    EXPECT_FALSE(IsPasswordHash(bad)) << bad;
  }
}

class OperatorFileTest : public ::testing::Test {
 protected:
  void WritePlainLines(const std::vector<std::string>& plain) {
    std::string content;
    // Only the line is scrambled; the CR LF after it is written as it is, as in the real file.
    for (const std::string& line : plain) content += Scramble(line, kKey) + "\r\n";
    WriteFileBytes(OperatorFilePath(options), content);
  }
  std::vector<std::string> PlainLines() {
    std::string content = ReadFileBytes(OperatorFilePath(options));
    std::vector<std::string> lines;
    size_t start = 0, end;
    // Splits at each CR LF. Any bytes after the last CR LF are not returned, and the check below
    // makes them fail the test.
    while ((end = content.find("\r\n", start)) != std::string::npos) {
      lines.push_back(Unscramble(content.substr(start, end - start), kKey));
      start = end + 2;
    }
    EXPECT_EQ(start, content.size()) << "the file ends with CR LF";
    return lines;
  }

  TempDir dir;
  // 1000 iterations for new hashes keep the writing tests fast.
  OperatorFileOptions options{dir.path().string(), std::string(kKey), 1000};
};

TEST_F(OperatorFileTest, ReadsLinesSplitAtTheFirstPercent) {
  // Traced: "sinporciento" has no '%' and "corta%11" is shorter than six rights, so both are
  // skipped. The second line splits at its first '%', so the later '%' stays in the name.
  WritePlainLines({"uno%110000Ana", "dos%111111Jefe % de biblioteca", "sinporciento", "corta%11",
                   "tres%0010xxJos\xE9"});
  std::vector<Operator> table;
  ASSERT_TRUE(ReadOperatorFile(options, table));
  ASSERT_EQ(table.size(), 3u);  // malformed lines are skipped
  EXPECT_EQ(table[0].name, "Ana");
  EXPECT_EQ(table[0].password_field, "uno");
  EXPECT_TRUE(table[0].Has(kCatalogacion));
  EXPECT_TRUE(table[0].Has(kCirculacion));
  EXPECT_FALSE(table[0].Has(kOpac));
  EXPECT_EQ(table[1].name, "Jefe % de biblioteca");
  EXPECT_TRUE(table[1].Has(kUtilitarios));
  EXPECT_EQ(table[2].name, "Jos\xE9");
  // Only the character '1' grants a right: in "0010xx" the 'x's read as false, leaving right 3
  // alone.
  EXPECT_EQ(table[2].rights, (std::array<bool, 6>{false, false, true, false, false, false}));
}

TEST_F(OperatorFileTest, ReadsAtMostFifteenOperators) {
  std::vector<std::string> lines;
  // 17 well-formed lines, of which only the first kMaxOperators (15) are kept.
  for (int i = 0; i < 17; ++i) lines.push_back("c" + std::to_string(i) + "%001000op");
  WritePlainLines(lines);
  std::vector<Operator> table;
  ASSERT_TRUE(ReadOperatorFile(options, table));
  EXPECT_EQ(table.size(), 15u);
}

TEST_F(OperatorFileTest, MissingFileReadsNothing) {
  // The table starts non-empty to show that it is cleared even when the read fails.
  std::vector<Operator> table(2);
  EXPECT_FALSE(ReadOperatorFile(options, table));
  EXPECT_TRUE(table.empty());
}

TEST_F(OperatorFileTest, WritingHashesPlainFieldsAndKeepsTheLineFormat) {
  WritePlainLines({"vieja%111111Administrador", "otra%001000Lector"});
  std::vector<Operator> table;
  ASSERT_TRUE(ReadOperatorFile(options, table));
  ASSERT_TRUE(WriteOperatorFile(options, table));

  std::vector<std::string> lines = PlainLines();
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("vieja"), std::string::npos);
    EXPECT_EQ(line.find("otra"), std::string::npos);
  }
  // The part from '%' onwards, rights and name, is saved unchanged; only the password field before
  // it is replaced by a record.
  EXPECT_EQ(lines[0].substr(lines[0].find('%')), "%111111Administrador");
  EXPECT_EQ(lines[1].substr(lines[1].find('%')), "%001000Lector");
  EXPECT_TRUE(IsPasswordHash(table[0].password_field));  // the table holds the hashes too
  // Only the owner may read the hashes, even where the old file was readable.
  EXPECT_EQ(std::filesystem::status(OperatorFilePath(options)).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::vector<Operator> back;
  ASSERT_TRUE(ReadOperatorFile(options, back));
  // Reading the saved file back, each record still matches the password its plain field held.
  EXPECT_TRUE(back[0].PasswordMatches("vieja"));
  EXPECT_TRUE(back[1].PasswordMatches("otra"));
  EXPECT_FALSE(back[1].PasswordMatches("vieja"));
}

// The file's salt is the one most lines share, the earliest line's on a tie; a plain field
// saved with such a file takes that salt.
TEST_F(OperatorFileTest, PlainFieldsAreSavedWithTheSaltMostLinesShare) {
  const HashSalt a = *NewHashSalt(1000), b = *NewHashSalt(1000);
  // The name doubles as the password so the final check can test it. A null salt makes a plain
  // field.
  auto line = [](const HashSalt* salt, const std::string& password) {
    return Operator{password, salt ? HashPassword(password, *salt) : password, {}};
  };
  struct Case {
    const char* name;
    std::vector<Operator> table;
    std::optional<HashSalt> expected;  // nullopt: a fresh salt
  };
  // Traced: salt a once and b twice gives b; b first and a second is a tie, and the earliest line
  // wins; with no records a fresh salt is drawn.
  const Case cases[] = {
      {"majority after the first line",
       {line(&a, "1"), line(&b, "2"), line(&b, "3"), line(nullptr, "4")},
       b},
      {"tie: the earliest line", {line(&b, "1"), line(&a, "2"), line(nullptr, "3")}, b},
      {"no record yet", {line(nullptr, "1"), line(nullptr, "2")}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Operator> table = c.table;
    ASSERT_TRUE(WriteOperatorFile(options, table));
    // The last line of each case is plain, so its new salt is the one applied to plain fields.
    const std::optional<HashSalt> salt = SaltOf(table.back().password_field);
    ASSERT_TRUE(salt.has_value());
    if (c.expected) {
      EXPECT_EQ(*salt, *c.expected);
    } else {
      EXPECT_NE(*salt, a);
      EXPECT_NE(*salt, b);
      // With no records, both plain fields must be hashed with the same fresh salt.
      EXPECT_EQ(SaltOf(table.front().password_field), salt);
    }
    EXPECT_TRUE(table.back().PasswordMatches(table.back().name));
  }
}

// One line holding a byte that does not round-trip refuses the whole save. The error names the
// operator, and the old file keeps its bytes.
TEST_F(OperatorFileTest, LineTheShiftCannotCarryRefusesTheWholeSave) {
  WritePlainLines({"vieja%111111Administrador"});
  std::string before = ReadFileBytes(OperatorFilePath(options));
  std::vector<Operator> table(2);
  table[0].name = "Ana";
  table[0].password_field = "a";
  table[1].name = "Ma\xFFra";  // 0xFF reads back as 0
  table[1].password_field = "b";
  std::string error;
  EXPECT_FALSE(WriteOperatorFile(options, table, &error));
  EXPECT_NE(error.find("Ma\xFFra"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(OperatorFilePath(options)), before);
}

}  // namespace
}  // namespace quillor::operators
