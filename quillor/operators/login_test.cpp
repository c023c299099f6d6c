#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/system_folder.h"
#include "quillor/operators/login_form.h"
#include "quillor/operators/operators.h"
#include "quillor/operators/password_hash.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::operators {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

constexpr std::string_view kKey = kDefaultOperatorFileKey;

class LoginTest : public ::testing::Test {
 protected:
  LoginTest() {
    setenv("QUILLOR_SYSTEM_DIR", dir.path().c_str(), 1);
    options.folder = platform::WindowsFolder();
    options.hash_iterations = 1000;
    OperatorTable.clear();
    CurrentOperator = Operator{};
  }
  ~LoginTest() override { unsetenv("QUILLOR_SYSTEM_DIR"); }

  void WritePlainLines(const std::vector<std::string>& plain) {
    std::string content;
    for (const std::string& line : plain) content += Scramble(line, kKey) + "\r\n";
    WriteFileBytes(OperatorFilePath(options), content);
  }
  // The next showing of the login dialog types `password` and presses Enter.
  void TypeNext(std::string password) {
    d.OnModal("FClaves", [this, password](ui::Form&) { d.Type("clave", password + "\r"); });
  }

  ui::testing::Driver d;
  TempDir dir;
  OperatorFileOptions options;
};

TEST_F(LoginTest, FirstRunCreatesTheFileWithOneAdministratorWithEveryRight) {
  d.OnModal("FClaves", [this](ui::Form& f) {
    EXPECT_EQ(f.caption(), "Clave de acceso");
    EXPECT_TRUE(f.Find("operador")->shown());
    EXPECT_TRUE(f.Find("cartel")->shown());
    EXPECT_EQ(f.Find("cartel")->caption(), FClaves::kFirstRunNotice);
    EXPECT_EQ(f.Find("clave")->password_char(), '*');
    d.Type("operador", "Administrador");
    d.Type("clave", "Mi clave");
    d.Click("aceptar");
  });
  ASSERT_EQ(LogIn(options), LoginResult::kFirstOperator);
  EXPECT_EQ(CurrentOperator.name, "Administrador");
  EXPECT_EQ(CurrentOperator.rights, (std::array<bool, 6>{true, true, true, true, true, true}));
  ASSERT_EQ(OperatorTable.size(), 1u);

  std::string file = ReadFileBytes(dir.path() / "quillor1.ini");
  ASSERT_EQ(file.size() - file.find("\r\n"), 2u) << "one line, ended by CR LF";
  std::string plain = Unscramble(file.substr(0, file.size() - 2), kKey);
  size_t percent = plain.find('%');
  EXPECT_EQ(plain.substr(percent), "%111111Administrador");
  EXPECT_TRUE(IsPasswordHash(plain.substr(0, percent)));
  EXPECT_TRUE(PasswordMatchesField("Mi clave", plain.substr(0, percent)));
}

TEST_F(LoginTest, FirstRunWithAnEmptyPasswordAsksAgain) {
  d.OnModal("FClaves", [this](ui::Form&) { d.Click("aceptar"); });
  d.OnModal("FClaves", [this](ui::Form&) {
    d.Type("operador", "Ana");
    d.Type("clave", "a\r");
  });
  ASSERT_EQ(LogIn(options), LoginResult::kFirstOperator);
  EXPECT_EQ(CurrentOperator.name, "Ana");
}

TEST_F(LoginTest, TheOperatorOfThePasswordLogsInWithItsRights) {
  WritePlainLines({"Uno1%110000Primero", "Dos2%111111Segundo"});
  d.OnModal("FClaves", [this](ui::Form& f) {
    // Later logins ask for the password alone, in a shorter dialog.
    EXPECT_FALSE(f.Find("operador")->shown());
    EXPECT_FALSE(f.Find("cartel")->shown());
    EXPECT_LT(f.Find("clave")->top(), 1000);
    d.Type("clave", "Dos2\r");
  });
  ASSERT_EQ(LogIn(options), LoginResult::kLoggedIn);
  EXPECT_EQ(CurrentOperator.name, "Segundo");
  EXPECT_TRUE(CurrentOperator.Has(kUtilitarios));
  EXPECT_EQ(OperatorTable.size(), 2u);

  TypeNext("Uno1");
  ASSERT_EQ(LogIn(options), LoginResult::kLoggedIn);
  EXPECT_EQ(CurrentOperator.name, "Primero");
  EXPECT_TRUE(CurrentOperator.Has(kCirculacion));
  EXPECT_FALSE(CurrentOperator.Has(kOpac));
}

TEST_F(LoginTest, AWrongPasswordSaysSoBeforeAskingAgain) {
  WritePlainLines({"Uno1%110000Primero", "Dos2%111111Segundo"});
  TypeNext("dos2");
  TypeNext("DOS2");
  TypeNext("Dos2");
  ASSERT_EQ(LogIn(options), LoginResult::kLoggedIn);
  EXPECT_EQ(CurrentOperator.name, "Segundo");
  EXPECT_EQ(d.backend().forms_shown().size(), 3u);
  EXPECT_EQ(d.Messages(), (std::vector<std::string>{kWrongPasswordMessage, kWrongPasswordMessage}));
}

TEST_F(LoginTest, FirstRunWithoutAnAdministratorNameAsksAgain) {
  for (const char* blank : {"", "   "}) {
    SCOPED_TRACE(std::string("name \"") + blank + "\"");
    std::filesystem::remove(OperatorFilePath(options));
    d.ClearMessages();
    d.OnModal("FClaves", [this, blank](ui::Form&) {
      d.Type("operador", blank);
      d.Type("clave", "clave\r");
    });
    d.OnModal("FClaves", [this](ui::Form&) {
      d.Type("operador", "Ana");
      d.Type("clave", "clave\r");
    });
    ASSERT_EQ(LogIn(options), LoginResult::kFirstOperator);
    EXPECT_EQ(CurrentOperator.name, "Ana");
    EXPECT_EQ(d.Messages(), std::vector<std::string>{kEmptyAdministratorNameMessage});
  }
}

TEST_F(LoginTest, LaterLineWinsWhenTwoShareAPassword) {
  WritePlainLines({"igual%100000Primero", "igual%010000Segundo"});
  TypeNext("igual");
  ASSERT_EQ(LogIn(options), LoginResult::kLoggedIn);
  EXPECT_EQ(CurrentOperator.name, "Segundo");
}

TEST_F(LoginTest, EmptyPasswordEscapeOrClosingEndsTheProgram) {
  WritePlainLines({"Uno1%111111Primero"});
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"empty password", [this] { d.Click("aceptar"); }},
      {"Escape", [this] { d.Press("clave", ui::key::kEscape); }},
      {"close box", [this] { d.Close(); }},
  };
  for (const auto& [name, act] : ways) {
    SCOPED_TRACE(name);
    d.OnModal("FClaves", [act = act](ui::Form&) { act(); });
    EXPECT_EQ(LogIn(options), LoginResult::kEndProgram);
  }
  EXPECT_TRUE(d.Messages().empty());
}

// Fifteen operators: a file we write, where every line shares the file's salt, and a file of
// an earlier version, where each line has a salt of its own. Both log in their first and last
// operator; the earlier file's operator gets the file's salt for the next save.
TEST_F(LoginTest, FilesWithOneSaltAndWithASaltPerLineLogInFirstAndLast) {
  struct Case {
    const char* file;
    bool salt_per_line;
  };
  for (const Case& c : {Case{"one salt", false}, Case{"a salt per line", true}}) {
    SCOPED_TRACE(c.file);
    std::vector<Operator> table;
    for (int i = 1; i <= kMaxOperators; ++i) {
      const std::string password = "clave" + std::to_string(i);
      table.push_back({"Op" + std::to_string(i),
                       c.salt_per_line ? HashPassword(password, 1000) : password,
                       {true, false, false, false, false, i == 1}});
    }
    ASSERT_TRUE(WriteOperatorFile(options, table));
    for (int i : {1, kMaxOperators}) {
      TypeNext("clave" + std::to_string(i));
      ASSERT_EQ(LogIn(options), LoginResult::kLoggedIn);
      EXPECT_EQ(CurrentOperator.name, "Op" + std::to_string(i));
      EXPECT_EQ(CurrentOperator.Has(kUtilitarios), i == 1);
      // In memory the operator's line has the file's salt: the first line's, in both files.
      EXPECT_EQ(SaltOf(OperatorTable[i - 1].password_field),
                SaltOf(OperatorTable[0].password_field));
      EXPECT_EQ(CurrentOperator.password_field, OperatorTable[i - 1].password_field);
      EXPECT_TRUE(CurrentOperator.PasswordMatches("clave" + std::to_string(i)));
    }
    // The next save writes the moved line: the last operator now shares the first one's salt.
    std::vector<Operator> saved = OperatorTable;
    ASSERT_TRUE(WriteOperatorFile(options, saved));
    std::vector<Operator> back;
    ASSERT_TRUE(ReadOperatorFile(options, back));
    EXPECT_EQ(SaltOf(back.back().password_field), SaltOf(back.front().password_field));
    EXPECT_TRUE(back.back().PasswordMatches("clave15"));
    EXPECT_TRUE(d.Messages().empty());
  }
}

TEST_F(LoginTest, AFileWeWriteCostsOneHashPerTypedPassword) {
  std::vector<Operator> table;
  for (int i = 1; i <= kMaxOperators; ++i)
    table.push_back({"Op" + std::to_string(i), "clave" + std::to_string(i), {}});
  ASSERT_TRUE(WriteOperatorFile(options, table));
  std::vector<Operator> back;
  ASSERT_TRUE(ReadOperatorFile(options, back));
  for (const char* typed : {"clave15", "clave1", "ninguna"}) {
    SCOPED_TRACE(typed);
    PasswordMatcher matcher(typed);
    int matches = 0;
    for (const Operator& op : back) matches += matcher.Matches(op.password_field) ? 1 : 0;
    EXPECT_EQ(matches, std::string(typed) == "ninguna" ? 0 : 1);
    EXPECT_EQ(matcher.hashes_computed(), 1);
  }
}

}  // namespace
}  // namespace quillor::operators
