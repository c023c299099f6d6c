/*
 * Drives the FrmUsuarios users editor through ui::testing::Driver against the demo library, then
 * checks what the engine stored. Run builds a fresh editor, registers the script with OnModal and
 * calls Open, which returns only after the script hides the form. Answers to confirmations and
 * input boxes are queued with AnswerNext, InputNext or CancelNextInput before the click that
 * raises them. Checks inside a script read the controls; checks after Run read UsersArea records
 * back, so they see only what was written.
 */
#include "quillor/users/frm_usuarios.h"

#include <gtest/gtest.h>

#include "quillor/circulation/library_fixture.h"
#include "quillor/circulation/loans.h"
#include "ui/dialogs.h"
#include "ui/testing/driver.h"

namespace quillor::users {
namespace {

using circulation::testing::kDayText;
using engine::UsersArea;
using ui::MsgAnswer;

// Demo readers: 1 Acosta (one open loan), 3 Rodríguez (none), 39 Sánchez
// (suspended until ten days after the demo was made), 59 the last one.
constexpr int32_t kAcosta = 1;
constexpr int32_t kRodriguez = 3;
constexpr int32_t kSuspended = 39;
constexpr int32_t kLast = 59;
// The stored field 150 of reader kSuspended, compared whole: the status label shows it after
// "SUSPENDIDO HASTA EL ", and neither a duplicate nor an unsaved lift may change it in the store.
const std::string kSuspension = "20250626 (devolvi\xF3 tarde \xABLa Mancha\xBB)";

class UsersEditorTest : public circulation::testing::LibraryTest {
 protected:
  // demo=true loads the fixture's demo database, whose readers are numbered 1 to kLast.
  UsersEditorTest() : LibraryTest(/*demo=*/true) {}

  void SetUp() override {
    LibraryTest::SetUp();
    // Engine messages go through MsgBox, so the driver records them along with the form's own; the
    // locked-record test reads kRecordInUseMessage this way.
    engine::SetMessageSink([](const std::string& text) { ui::MsgBox(text); });
  }

  // Opens the editor and runs `script` on it.
  void Run(const std::function<void(FrmUsuarios&)>& script,
           shell::DeploymentMode mode = shell::DeploymentMode::kEscolar) {
    // A new editor for every Run, built with the fixture's hooks, so a test must set hooks before
    // calling Run; the second Run of the first test thus starts from scratch in another mode.
    FrmUsuarios editor(mode, hooks);
    // Registered before Open because the modal loop starts inside Open; without Hide the loop
    // would not end.
    d.OnModal("FrmUsuarios", [&](ui::Form&) {
      script(editor);
      editor.Hide();
    });
    editor.Open();
  }

  // Moves to record `mfn` as the scroll bar does, answering `save` if asked.
  void GoTo(FrmUsuarios& f, int32_t mfn) { d.Scroll(f.ScrollMfn, mfn); }

  // First occurrence of `tag` in record `mfn`; the tests expect an empty string when the field is
  // absent, as for the duplicate's field 150.
  std::string Stored(int32_t mfn, int tag) {
    engine::ReadRecord(UsersArea, mfn);
    return engine::GetField(UsersArea, tag, 1);
  }
  // Reads the record afresh, so it reports the deletion flag as stored rather than as the editor
  // shows it.
  bool StoredDeleted(int32_t mfn) {
    engine::ReadRecord(UsersArea, mfn);
    return engine::IsDeleted(UsersArea);
  }

  ui::testing::Driver d;
  UsersEditorHooks hooks;
};

TEST_F(UsersEditorTest, OpensOnTheLastReaderWithTheModesTypes) {
  Run([&](FrmUsuarios& f) {
    EXPECT_EQ(f.caption(), "Base de Usuarios");
    EXPECT_EQ(f.lblMfn.caption(), "59");
    EXPECT_EQ(f.ScrollMfn.max(), kLast);
    EXPECT_EQ(f.ScrollMfn.value(), kLast);
    EXPECT_EQ(f.TxtDni.text(), "ESC1234");
    EXPECT_EQ(f.ComboTipo.list_count(), 6);
    EXPECT_EQ(f.ComboTipo.list(5), "Escuela");
    EXPECT_FALSE(f.CheckAlcance.enabled());
    // Limpiar is the default button, so Return on the form clears the search expression, as the
    // term-list test checks.
    EXPECT_EQ(f.default_button(), &f.BtnLimpiar);
    const std::pair<ui::Control*, const char*> tips[] = {
        {&f.Command1, "nuevo registro"},       {&f.DuplicarRegistro, "duplicar registro"},
        {&f.BorrarRegistro, "borrar registro"}, {&f.grabarRegistro, "grabar registro"},
        {&f.AnularCambios, "anular cambios"},
    };
    for (const auto& [button, tip] : tips) EXPECT_EQ(button->tool_tip(), tip);
  });
  // Opened again, in the Centro mode: the extra types are replaced, not added.
  Run([&](FrmUsuarios& f) {
    EXPECT_EQ(f.ComboTipo.list_count(), 4);
    EXPECT_EQ(f.ComboTipo.list(3), "Investigador");
  }, shell::DeploymentMode::kCentro);
}

TEST_F(UsersEditorTest, StatusLineOfEachKindOfReader) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kSuspended);
    EXPECT_EQ(f.LblEstado.caption(), "SUSPENDIDO HASTA EL " + kSuspension);
    // Suspended readers are drawn in kDarkRed and enabled ones in kEnabledColour; the colour
    // follows each record moved to.
    EXPECT_EQ(f.LblEstado.fore_color(), FrmUsuarios::kDarkRed);
    GoTo(f, kRodriguez);
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
    EXPECT_EQ(f.LblEstado.fore_color(), FrmUsuarios::kEnabledColour);
    EXPECT_EQ(f.TxtApellido.text(), "Rodr\xEDguez");
  });
}

TEST_F(UsersEditorTest, NewReaderStartsEnabledAndSavesWhatWasTyped) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kSuspended);
    // Command1 reserves kLast + 1 = 60, widens the scroll bar to it and shows an empty, enabled
    // reader, even though the reader shown before was suspended.
    d.Click(f.Command1);
    EXPECT_EQ(f.current_mfn(), 60);
    EXPECT_EQ(f.lblMfn.caption(), "60");
    EXPECT_EQ(f.ScrollMfn.max(), 60);
    EXPECT_EQ(f.TxtApellido.text(), "");
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
    d.Type(f.TxtApellido, "Luna");
    d.Click(f.grabarRegistro);
    // A missing DNI only warns: kDniRequired comes first, and the record is still saved with field
    // 10 alone.
    EXPECT_EQ(d.Messages(), (std::vector<std::string>{FrmUsuarios::kDniRequired,
                                                      FrmUsuarios::kSaved}));
  });
  engine::ReadRecord(UsersArea, 60);
  EXPECT_EQ(engine::DumpRecord(UsersArea), "<10>Luna</10>\n");
}

TEST_F(UsersEditorTest, DuplicateNeedsItsOwnDniAndDropsTheSuspension) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kSuspended);
    d.Click(f.DuplicarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kDuplicated);
    EXPECT_EQ(f.current_mfn(), 60);
    EXPECT_EQ(f.TxtApellido.text(), "S\xE1nchez");
    // Saved at once, the DNI is the original's: refused, nothing written.
    d.Click(f.grabarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kDniInUse);
    // The refused DNI is cleared from the box, so the next save needs one typed in.
    EXPECT_EQ(f.TxtDni.text(), "");
    EXPECT_EQ(engine::LastMfn(UsersArea), 60);  // reserved only
    d.Type(f.TxtDni, "60000001");
    d.Click(f.grabarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kSaved);
  });
  EXPECT_EQ(Stored(60, 10), "S\xE1nchez");
  EXPECT_EQ(Stored(60, 20), "60000001");
  // The copy has no field 150, while the original keeps its suspension.
  EXPECT_EQ(Stored(60, 150), "");
  EXPECT_EQ(Stored(kSuspended, 150), kSuspension);
}

TEST_F(UsersEditorTest, DniTakenByAnotherReaderIsEmptiedOnLeavingTheBox) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    d.Paste(f.TxtDni, "53621204");  // its own
    d.Focus(f.TxtApellido);
    EXPECT_TRUE(d.Messages().empty());
    d.Paste(f.TxtDni, "50109823");  // Acosta's
    // The check runs when focus leaves TxtDni, not on save; the reader's own DNI stays silent,
    // another reader's raises kDniInUse and empties the box.
    d.Focus(f.TxtApellido);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kDniInUse);
    EXPECT_EQ(f.TxtDni.text(), "");
  });
}

TEST_F(UsersEditorTest, DeleteThenUndeleteBySaving) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    // Deleting asks first; the Yes is queued before the click that raises the question.
    d.AnswerNext(MsgAnswer::kYes);
    d.Click(f.BorrarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kDeletedMessage);
    EXPECT_EQ(f.LblEstado.caption(), "REGISTRO BORRADO");
    EXPECT_TRUE(StoredDeleted(kRodriguez));
    // Moving away and back reloads the record, which still reads as deleted.
    GoTo(f, kAcosta);
    GoTo(f, kRodriguez);
    EXPECT_EQ(f.LblEstado.caption(), "REGISTRO BORRADO");
    // Saving a deleted record undeletes it and keeps its fields.
    d.Click(f.grabarRegistro);
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
  });
  EXPECT_FALSE(StoredDeleted(kRodriguez));
  EXPECT_EQ(Stored(kRodriguez, 20), "53621204");
}

TEST_F(UsersEditorTest, AReaderWithOpenLoansIsNotDeleted) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kAcosta);
    d.AnswerNext(MsgAnswer::kYes);
    d.Click(f.BorrarRegistro);
    // The refusal includes the count of open loans, and nothing is deleted.
    EXPECT_EQ(d.LastMessage(),
              "El usuario tiene 1 pr\xE9stamos pendientes: no se puede eliminar.");
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
  });
  EXPECT_FALSE(StoredDeleted(kAcosta));
}

// A DNI that is also a loan date: the loans of that day are not the reader's.
TEST_F(UsersEditorTest, ADniEqualToALoanDateHasNoneOfThatDaysLoans) {
  // A loan to reader 1 dated kDayText; reader 3 then takes kDayText as its DNI, and deleting it
  // must not count this loan, whose date merely equals that DNI.
  circulation::LoanFields loan{.inventory = "000900", .item = "", .dni = "50109823",
                               .reader_name = "Acosta, Benjam\xEDn", .reader_type = "Alumno",
                               .title = "T", .operator_name = "M", .loan_date = kDayText,
                               .due_date = kDayText};
  ASSERT_TRUE(circulation::CreateLoan(loan).ok);
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    d.Paste(f.TxtDni, kDayText);
    d.Click(f.grabarRegistro);
    d.AnswerNext(MsgAnswer::kYes);
    d.Click(f.BorrarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kDeletedMessage);
  });
  EXPECT_TRUE(StoredDeleted(kRodriguez));
}

TEST_F(UsersEditorTest, SuspendByHandAsksUntilADate) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    // Cancelled date: nothing changes.
    d.AnswerNext(MsgAnswer::kOk);
    // The status click first shows a message, answered OK, and then asks for a date; cancelling
    // that input leaves the reader enabled.
    d.CancelNextInput();
    d.Click(f.LblEstado);
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");

    d.AnswerNext(MsgAnswer::kOk);
    // Three inputs for one click: an impossible date, which draws kNotADate and a new prompt, then
    // a valid date, then the reason.
    d.InputNext("31/02/2004");
    d.InputNext("31/12/2004");
    d.InputNext("libro da\xF1" "ado | a150|x");
    d.Click(f.LblEstado);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kNotADate);
    // The typed day 31/12/2004 becomes 20041231, and the reason, its '|' characters included,
    // follows in parentheses.
    EXPECT_EQ(f.LblEstado.caption(), "SUSPENDIDO HASTA EL 20041231 (libro da\xF1" "ado | a150|x)");
    EXPECT_EQ(f.LblEstado.fore_color(), FrmUsuarios::kDarkRed);
    d.Click(f.grabarRegistro);
  });
  EXPECT_EQ(Stored(kRodriguez, 150), "20041231 (libro da\xF1" "ado | a150|x)");
  // The current record is still the one Stored read; all occurrences of field 150 together give
  // the same single text.
  EXPECT_EQ(engine::GetFieldOccurrences(UsersArea, 150), "20041231 (libro da\xF1" "ado | a150|x)");
}

TEST_F(UsersEditorTest, LiftedSuspensionNotSavedStaysStored) {
  int lifted = 0;
  // Counts the calls the editor makes to this hook when a suspension is lifted.
  hooks.suspension_lifted = [&] { ++lifted; };
  Run([&](FrmUsuarios& f) {
    GoTo(f, kSuspended);
    d.AnswerNext(MsgAnswer::kOk);
    d.Click(f.LblEstado);
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
    EXPECT_EQ(lifted, 1);
    d.Click(f.AnularCambios);  // the stored record again
    EXPECT_EQ(f.LblEstado.caption(), "SUSPENDIDO HASTA EL " + kSuspension);
    d.AnswerNext(MsgAnswer::kOk);
    d.Click(f.LblEstado);
    // Leaving the changed reader asks kSaveQuestion; No discards the lifted suspension, so the
    // store keeps kSuspension.
    d.AnswerNext(MsgAnswer::kNo);  // to the save question
    GoTo(f, kRodriguez);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kSaveQuestion);
  });
  EXPECT_EQ(Stored(kSuspended, 150), kSuspension);
}

TEST_F(UsersEditorTest, SearchWithAndWithoutHitsAndTheScope) {
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    d.Paste(f.TxtExpresion, "zzzz");
    // Without hits, kNoHits is shown, and the reader, scroll value and scope all stay as they
    // were.
    d.Click(f.BotonBuscar);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kNoHits);
    EXPECT_EQ(f.current_mfn(), kRodriguez);
    EXPECT_EQ(f.TxtApellido.text(), "Rodr\xEDguez");
    EXPECT_EQ(f.ScrollMfn.value(), kRodriguez);
    EXPECT_EQ(f.CheckAlcance.value(), 0);

    d.Paste(f.TxtExpresion, "a$");
    d.Click(f.BotonBuscar);
    const int hits = static_cast<int>(f.hits().size());
    ASSERT_GT(hits, 2);
    EXPECT_EQ(d.LastMessage(), " " + std::to_string(hits) + " usuarios encontrados");
    EXPECT_EQ(f.CheckAlcance.value(), 1);
    EXPECT_EQ(f.CheckAlcance.caption(), "la b\xFAsqueda");
    // In the hits scope the scroll bar counts positions among the hits, so its maximum is their
    // number.
    EXPECT_EQ(f.ScrollMfn.max(), hits);
    EXPECT_EQ(f.current_mfn(), f.hits()[0]);

    // The scroll value is a position here, so 3 shows the third hit, hits()[2].
    GoTo(f, 3);
    const int32_t third = f.hits()[2];
    EXPECT_EQ(f.current_mfn(), third);
    d.Click(f.CheckAlcance);  // whole database, from the same reader
    EXPECT_EQ(f.CheckAlcance.caption(), "Todos los usuarios");
    EXPECT_EQ(f.ScrollMfn.max(), kLast);
    EXPECT_EQ(f.ScrollMfn.value(), third);
    EXPECT_EQ(f.current_mfn(), third);
    // Back in the hits scope, browsing restarts at position 1 rather than at the reader shown.
    d.Click(f.CheckAlcance);
    EXPECT_EQ(f.ScrollMfn.value(), 1);
    EXPECT_EQ(f.current_mfn(), f.hits()[0]);
  });
}

TEST_F(UsersEditorTest, TermListNormalisesAndHandsBackTheTerm) {
  Run([&](FrmUsuarios& f) {
    EXPECT_FALSE(f.ListTerminos.visible());
    // Typing turns the text to capitals with the caret kept at its end, and fills ListTerminos
    // with 100 terms, here starting with ACOSTA.
    d.Type(f.TxtExpresion, "acos");
    EXPECT_EQ(f.TxtExpresion.text(), "ACOS");
    EXPECT_EQ(f.TxtExpresion.sel_start(), 4);
    ASSERT_TRUE(f.ListTerminos.visible());
    EXPECT_EQ(f.ListTerminos.list_count(), 100);
    EXPECT_EQ(f.ListTerminos.list(0).rfind("ACOSTA", 0), 0u);
    d.Press(ui::key::kDown);
    EXPECT_TRUE(f.ListTerminos.has_focus());
    d.Choose(f.ListTerminos, 1);
    const std::string chosen = f.ListTerminos.list(1);
    d.Press(f.ListTerminos, 'T', ui::kCtrlMask);  // Ctrl+T
    // Ctrl+T copies the chosen term back without its trailing blanks and returns focus to the
    // expression.
    EXPECT_EQ(f.TxtExpresion.text(), chosen.substr(0, chosen.find_last_not_of(' ') + 1));
    EXPECT_TRUE(f.TxtExpresion.has_focus());
    d.Press(ui::key::kReturn);  // the default button: Limpiar
    EXPECT_EQ(f.TxtExpresion.text(), "");
  });
}

TEST_F(UsersEditorTest, HistoryGetsTheReaderShown) {
  std::vector<std::string> asked;
  hooks.open_history = [&](const std::string& dni, const std::string& name) {
    asked = {dni, name};
  };
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    // The hook gets the shown DNI and the name as "surname, names"; with the DNI box empty it is
    // not called.
    d.Click(f.BtnHistorial);
    EXPECT_EQ(asked, (std::vector<std::string>{"53621204", "Rodr\xEDguez, Ramiro"}));
    asked.clear();
    d.Paste(f.TxtDni, "");
    d.Click(f.BtnHistorial);
    EXPECT_TRUE(asked.empty());
  });
}

TEST_F(UsersEditorTest, AReservedNumberNeverSavedShowsEmpty) {
  Run([&](FrmUsuarios& f) {
    d.Click(f.Command1);
    d.Click(f.Command1);
    EXPECT_EQ(f.current_mfn(), 61);
    // Leaving the reserved 61 asks whether to save; with No nothing is kept, and 60, never saved,
    // shows as an empty enabled reader.
    d.AnswerNext(MsgAnswer::kNo);
    GoTo(f, 60);
    EXPECT_EQ(f.TxtApellido.text(), "");
    EXPECT_EQ(f.LblEstado.caption(), "HABILITADO");
    // Saved there, the reader takes a number of its own.
    d.Type(f.TxtApellido, "Luna");
    d.Type(f.TxtDni, "60000009");
    d.Click(f.grabarRegistro);
    EXPECT_EQ(d.LastMessage(), FrmUsuarios::kSaved);
    // 62 follows the two reserved numbers, 60 and 61.
    EXPECT_EQ(f.lblMfn.caption(), "62");
    GoTo(f, kRodriguez);
    EXPECT_EQ(f.TxtApellido.text(), "Rodr\xEDguez");
  });
  EXPECT_EQ(Stored(62, 10), "Luna");
  engine::ReadRecord(UsersArea, 60);
  // Reading 60 fails: reserving a number wrote no record.
  EXPECT_NE(engine::LastRc, 0);
}

TEST_F(UsersEditorTest, AReaderHeldByAnotherDeskIsNotSaved) {
  // A second engine workspace on the users master file holds a lock on reader 3 throughout the
  // Run.
  const int32_t other_desk = IsisSpaNew(engine::EngineApp);
  ASSERT_EQ(IsisSpaMf(other_desk, (home() / "usua" / "usua").c_str()), 0);
  ASSERT_EQ(IsisRecLock(other_desk, kRodriguez), 0);
  Run([&](FrmUsuarios& f) {
    GoTo(f, kRodriguez);
    d.Paste(f.TxtOtrosDatos, "nuevo");
    d.Click(f.grabarRegistro);
    EXPECT_EQ(d.LastMessage(), engine::kRecordInUseMessage);
  });
  IsisSpaDelete(other_desk);
  EXPECT_EQ(Stored(kRodriguez, 80), "");
}

// Record numbers beyond a 16-bit scroll bar's range browse like any other.
class LargeUsersDatabaseTest : public circulation::testing::LibraryTest {};

TEST_F(LargeUsersDatabaseTest, NumbersBeyond32767Browse) {
  engine::Options().index_on_write = false;
  for (int n = 1; n <= 32770; ++n) {
    engine::NewRecord(UsersArea);
    engine::AddField(UsersArea, "10", "R" + std::to_string(n));
    engine::WriteRecord(UsersArea);
  }
  ui::testing::Driver d;
  FrmUsuarios editor(shell::DeploymentMode::kEscolar);
  d.OnModal("FrmUsuarios", [&](ui::Form&) {
    EXPECT_EQ(editor.ScrollMfn.max(), 32770);
    EXPECT_EQ(editor.lblMfn.caption(), "32770");
    EXPECT_EQ(editor.TxtApellido.text(), "R32770");
    // Scrolling to 32768 must reach that record, past the signed 16-bit maximum of 32767.
    d.Scroll(editor.ScrollMfn, 32768);
    EXPECT_EQ(editor.TxtApellido.text(), "R32768");
    d.Click(editor.Command1);
    EXPECT_EQ(editor.lblMfn.caption(), "32771");
    editor.Hide();
  });
  editor.Open();
}

}  // namespace
}  // namespace quillor::users
