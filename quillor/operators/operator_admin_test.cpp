#include "quillor/operators/operator_admin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillor/operators/password_hash.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::operators {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

class OperatorAdminTest : public ::testing::Test {
 protected:
  // A file of `n` operators "op1".."opN" with passwords "clave1".."claveN"; the first has every
  // right, the others circulation and opac. Loaded as a login would.
  void MakeOperators(int n) {
    std::vector<Operator> table(n);
    for (int i = 0; i < n; ++i) {
      table[i].name = "op" + std::to_string(i + 1);
      table[i].password_field = "clave" + std::to_string(i + 1);
      table[i].rights = {i == 0, true, true, i == 0, i == 0, i == 0};
    }
    ASSERT_TRUE(WriteOperatorFile(options, table));
    Reload();
    CurrentOperator = OperatorTable.front();
  }
  void Reload() { ASSERT_TRUE(ReadOperatorFile(options, OperatorTable)); }
  std::vector<Operator> FileTable() {
    std::vector<Operator> table;
    ReadOperatorFile(options, table);
    return table;
  }
  // Runs `script` on the dialog shown modally.
  void Run(FCreaClaves& dialog, std::function<void(ui::Form&)> script) {
    d.OnModal("FCreaClaves", std::move(script));
    dialog.Open();
  }

  ui::testing::Driver d;
  TempDir dir;
  OperatorFileOptions options{dir.path().string(), std::string(kDefaultOperatorFileKey), 1000};
};

TEST_F(OperatorAdminTest, FifteenOperatorsFillFifteenRowsAndNoneCanBeAdded) {
  MakeOperators(15);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    EXPECT_EQ(f.caption(), "Quillor - Claves");
    EXPECT_EQ(f.Array("quien").Count(), 15);
    EXPECT_EQ(f.Find("quien", 14)->text(), "op15");
    EXPECT_EQ(f.Find("quien", 14)->top(), f.Find("quien", 0)->top() + 14 * 350);
    EXPECT_EQ(f.height(), 1540 + 14 * 350);
    EXPECT_EQ(f.Find("aceptar")->top(), 720 + 14 * 350);
    EXPECT_EQ(f.Find("CrearNuevo")->top(), 720 + 14 * 350);
    EXPECT_FALSE(f.Find("CrearNuevo")->enabled());
    EXPECT_FALSE(f.Find("borrar", 0)->visible());
    EXPECT_TRUE(f.Find("borrar", 14)->shown());
    // Typing a name does not enable it either.
    d.Type(*f.Find("quien", 3), "x");
    EXPECT_FALSE(f.Find("CrearNuevo")->enabled());
    d.Close();
  });
}

TEST_F(OperatorAdminTest, PasswordBoxesShowAPlaceholderNeverThePassword) {
  MakeOperators(2);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    for (int row : {0, 1}) {
      const ui::Control& box = *f.Find("queclave", row);
      EXPECT_EQ(box.password_char(), '*');
      EXPECT_EQ(box.text().find("clave"), std::string::npos);
      EXPECT_EQ(box.text().find("pbkdf2"), std::string::npos);
      EXPECT_FALSE(box.text().empty());
    }
    d.Close();
  });
}

TEST_F(OperatorAdminTest, PasswordChangesOnlyWhenOneIsTyped) {
  MakeOperators(2);
  std::vector<Operator> before = FileTable();
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Focus(*f.Find("queclave", 0));  // visited, nothing typed
    d.Type(*f.Find("quien", 0), "z");
    d.Type(*f.Find("queclave", 1), "nueva");  // replaces the placeholder
    d.Click("aceptar");
  });
  EXPECT_FALSE(dialog.visible());
  std::vector<Operator> after = FileTable();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].name, "zop1");
  EXPECT_EQ(after[0].password_field, before[0].password_field);
  EXPECT_TRUE(after[1].PasswordMatches("nueva"));
  EXPECT_FALSE(after[1].PasswordMatches("clave2"));
  EXPECT_EQ(OperatorTable[1].password_field, after[1].password_field);
  // The new password takes the file's salt: a login still costs one hash.
  EXPECT_EQ(SaltOf(after[1].password_field), SaltOf(after[0].password_field));
  EXPECT_EQ(CurrentOperator.name, "op1");  // takes effect at the next login
}

TEST_F(OperatorAdminTest, EscapeLeavesWithoutSavingAndTheNextOpeningShowsTheFile) {
  MakeOperators(2);
  const std::string before = ReadFileBytes(OperatorFilePath(options));
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Type(*f.Find("quien", 1), "cambiado");
    d.Type(*f.Find("queclave", 1), "otra");
    d.Press(ui::key::kEscape);
  });
  EXPECT_FALSE(dialog.visible());
  EXPECT_EQ(ReadFileBytes(OperatorFilePath(options)), before);
  Run(dialog, [this](ui::Form& f) {
    EXPECT_EQ(f.Find("quien", 1)->text(), "op2");
    d.Close();
  });
}

TEST_F(OperatorAdminTest, DeletingRowTwoOfThreeMovesTheThirdUp) {
  MakeOperators(3);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Type(*f.Find("quien", 2), " editado");  // lost: rows after the first are made again
    d.AnswerNext(ui::MsgAnswer::kOk);
    d.Click("borrar", 1);
    const ui::ShownMessage& q = d.backend().messages().back();
    EXPECT_EQ(q.request.text, "Est\xE1 seguro que desea suprimir al operador op2?");
    EXPECT_EQ(q.request.title, "Quillor - Eliminaci\xF3n de operadores");
    EXPECT_EQ(q.request.buttons, ui::MsgButtons::kOkCancel);
    EXPECT_EQ(f.Array("quien").Count(), 2);
    EXPECT_EQ(f.Find("quien", 1)->text(), "op3");
    EXPECT_EQ(f.height(), 1540 + 350);
    EXPECT_EQ(f.Find("aceptar")->top(), 720 + 350);
    d.Click("aceptar");
  });
  std::vector<Operator> table = FileTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].name, "op3");
  EXPECT_TRUE(table[1].PasswordMatches("clave3"));
}

TEST_F(OperatorAdminTest, CancelledDeletionKeepsTheRow) {
  MakeOperators(2);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.AnswerNext(ui::MsgAnswer::kCancel);
    d.Click("borrar", 1);
    EXPECT_EQ(f.Array("quien").Count(), 2);
    d.Close();
  });
}

TEST_F(OperatorAdminTest, AnotherOperatorsPasswordIsRefused) {
  MakeOperators(3);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Type(*f.Find("queclave", 1), "clave3");  // op3's, in the file
    d.Focus(*f.Find("quien", 1));
    EXPECT_EQ(d.LastMessage(), "Clave inv\xE1lida. Por favor, elija otra");
    EXPECT_EQ(f.Find("queclave", 1)->text(), "");

    d.ClearMessages();
    d.Type(*f.Find("queclave", 2), "otra");  // typed in another row, not yet saved
    d.Type(*f.Find("queclave", 1), "otra");
    d.Focus(*f.Find("quien", 1));
    EXPECT_EQ(d.LastMessage(), "Clave inv\xE1lida. Por favor, elija otra");
    d.Close();
  });
  EXPECT_TRUE(FileTable()[1].PasswordMatches("clave2"));
}

TEST_F(OperatorAdminTest, EmptyPasswordRefusesTheSave) {
  MakeOperators(1);
  std::string before = ReadFileBytes(OperatorFilePath(options));
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Click("CrearNuevo");
    d.Type(*f.Find("quien", 1), "Nuevo");
    d.Click("aceptar");
    EXPECT_EQ(d.LastMessage(),
              "No puede haber claves vac\xED"
              "as");
    EXPECT_TRUE(f.visible());
    d.Close();
  });
  EXPECT_EQ(ReadFileBytes(OperatorFilePath(options)), before);
}

TEST_F(OperatorAdminTest, NewOperatorSavedWithNothingTickedHasOnlyRightThree) {
  MakeOperators(1);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Click("CrearNuevo");
    EXPECT_FALSE(f.Find("CrearNuevo")->enabled());
    EXPECT_TRUE(f.Find("borrar", 1)->shown());
    EXPECT_EQ(f.Find("Ckopac", 1)->value(), 1);
    d.Type(*f.Find("quien", 1), "Lector");
    EXPECT_TRUE(f.Find("CrearNuevo")->enabled());
    d.Type(*f.Find("queclave", 1), "lector1");
    d.Click("aceptar");
  });
  std::vector<Operator> table = FileTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].name, "Lector");
  EXPECT_EQ(table[1].rights, (std::array<bool, 6>{false, false, true, false, false, false}));
  EXPECT_TRUE(table[1].PasswordMatches("lector1"));
}

TEST_F(OperatorAdminTest, OlderPlainFileIsRewrittenWithHashesAtTheNextSave) {
  std::string content;
  for (const char* line : {"vieja%111111Administrador", "otra%011000Ayudante"}) {
    content += Scramble(line, kDefaultOperatorFileKey) + "\r\n";
  }
  WriteFileBytes(OperatorFilePath(options), content);
  Reload();
  CurrentOperator = OperatorTable.front();
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form&) { d.Click("aceptar"); });
  std::vector<Operator> table = FileTable();
  ASSERT_EQ(table.size(), 2u);
  for (const Operator& op : table) EXPECT_TRUE(IsPasswordHash(op.password_field)) << op.name;
  EXPECT_TRUE(table[0].PasswordMatches("vieja"));
  EXPECT_TRUE(table[1].PasswordMatches("otra"));
  EXPECT_EQ(table[1].rights, (std::array<bool, 6>{false, true, true, false, false, false}));
}

TEST_F(OperatorAdminTest, RowsSurviveBetweenOpenings) {
  MakeOperators(2);
  FCreaClaves dialog(options);
  Run(dialog, [this](ui::Form& f) {
    d.Click("CrearNuevo");
    f.Hide();
  });
  Run(dialog, [this](ui::Form& f) {
    EXPECT_EQ(f.Array("quien").Count(), 3);
    d.Close();
  });
}

}  // namespace
}  // namespace quillor::operators
