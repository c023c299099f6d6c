/*
 * Tests for reading a list of readers into the users database. CsvTextOf must turn UTF-8 (with or
 * without the byte-order mark) and single-byte text into the same single-byte text. PreviewReaders
 * parses a semicolon- or comma-separated list into ImportRow values, each with its line number and
 * a status, and writes nothing. ImportReaders then saves the rows still marked new and re-checks
 * each DNI at save time. The last test drives the FrmUsuarios editor, whose import button opens
 * the FrmImportarUsuarios preview, and saves from there.
 */
#include "quillor/users/reader_import.h"

#include <gtest/gtest.h>

#include "quillor/circulation/library_fixture.h"
#include "quillor/users/frm_importar_usuarios.h"
#include "quillor/users/frm_usuarios.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace quillor::users {
namespace {

using engine::UsersArea;

TEST(CsvTextTest, Utf8WithOrWithoutMarkAndCp1252GiveTheSameText) {
  // The expected single-byte text: UTF-8, UTF-8 behind its three-byte mark, and this text itself
  // must all come out as it.
  const std::string text = "Pe\xF1" "a;Mar\xED" "a;1";
  for (const std::string& bytes : {std::string("Pe\xC3\xB1" "a;Mar\xC3\xAD" "a;1"),
                                   std::string("\xEF\xBB\xBFPe\xC3\xB1" "a;Mar\xC3\xAD" "a;1"),
                                   text}) {
    EXPECT_EQ(CsvTextOf(bytes), text);
  }
}

class ReaderImportTest : public circulation::testing::LibraryTest {
 protected:
  // With demo data the users area already holds 59 records, among them reader 1 with DNI 50109823.
  ReaderImportTest() : LibraryTest(/*demo=*/true) {}
};

// Demo reader 1 (Acosta) has DNI 50109823.
constexpr const char* kList =
    "Apellido;Nombres;DNI;Tipo;Grado;Turno;Domicilio;Tel\xE9" "fono\r\n"
    "Luna;Sof\xED" "a;60000001;Alumno;3.\xBA B;Ma\xF1" "ana;San Mart\xEDn 10;433-1\r\n"
    "\r\n"
    "Sol;Tom\xE1s;;Alumno;3.\xBA B\r\n"
    "Acosta;Benjam\xED" "n;50109823;Alumno\r\n"
    "\"O'Hara; \"\"Jr\"\"\";Sean;60000002;Docente\r\n"
    "Luna;Otra;60000001;Alumno\r\n";

TEST_F(ReaderImportTest, PreviewMarksRefusedRowsAndWritesNothing) {
  std::vector<ImportRow> rows = PreviewReaders(kList);
  ASSERT_EQ(rows.size(), 5u);
  struct Expected {
    int line;
    const char* surname;
    ImportStatus status;
  } expected[] = {
      {2, "Luna", ImportStatus::kNew},         {4, "Sol", ImportStatus::kNoDni},
      {5, "Acosta", ImportStatus::kDniInUse},  {6, "O'Hara; \"Jr\"", ImportStatus::kNew},
      {7, "Luna", ImportStatus::kRepeated},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].line, expected[i].line) << i;
    EXPECT_EQ(rows[i].reader.surname, expected[i].surname) << i;
    EXPECT_EQ(rows[i].status, expected[i].status) << i;
  }
  EXPECT_EQ(rows[0].reader.shift, "Ma\xF1" "ana");
  EXPECT_EQ(rows[0].reader.telephone, "433-1");
  EXPECT_EQ(PreviewLine(rows[2]), "L\xEDnea 5: Acosta, Benjam\xEDn - DNI 50109823 - Alumno"
                                  "   RECHAZADO: el DNI ya es de otro usuario");
  // The preview wrote nothing: the last MFN is still the demo data's 59.
  EXPECT_EQ(engine::LastMfn(UsersArea), 59);

  // A DNI taken between the preview and the save is refused then.
  engine::NewRecord(UsersArea);
  engine::AddField(UsersArea, "20", "60000002");
  engine::WriteRecord(UsersArea);
  EXPECT_EQ(ImportReaders(rows), 1);
  EXPECT_EQ(rows[3].status, ImportStatus::kDniInUse);
  engine::ReadRecord(UsersArea, 61);
  EXPECT_EQ(engine::DumpRecord(UsersArea),
            "<10>Luna</10>\n<15>Sof\xED" "a</15>\n<20>60000001</20>\n<30>Alumno</30>\n"
            "<40>San Mart\xEDn 10</40>\n<60>433-1</60>\n<70>3.\xBA B</70>\n<75>Ma\xF1" "ana</75>\n");
}

TEST_F(ReaderImportTest, CommaSeparatedListWithoutHeading) {
  std::vector<ImportRow> rows = PreviewReaders("Paz,Ana,70000001\nRuiz,Juan,70000002,Docente");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].reader.type, "Docente");
  EXPECT_EQ(rows[1].line, 2);
}

TEST_F(ReaderImportTest, TheEditorImportsAfterThePreview) {
  ui::testing::Driver d;
  const std::string file = (home() / "lista.csv").string();
  // The second row's DNI is empty, so the preview refuses it.
  testsupport::WriteFileBytes(file, "Paz;Ana;70000001\nSol;Tom\xC3\xA1s;\n");
  FrmUsuarios editor(shell::DeploymentMode::kEscolar);
  // Both handlers are registered before the editor opens; each runs when its form goes modal, the
  // preview's one inside the editor's click.
  d.OnModal("FrmImportarUsuarios", [&](ui::Form& f) {
    EXPECT_EQ(f.Find("lblResumen")->caption(), "1 usuarios nuevos, 1 rechazados");
    EXPECT_EQ(f.Find("ListFilas")->list(1),
              "L\xEDnea 2: Sol, Tom\xE1s - DNI (vac\xEDo) -    RECHAZADO: sin DNI");
    d.Click("BtnGrabar");
  });
  d.OnModal("FrmUsuarios", [&](ui::Form&) {
    d.FileNext(file);
    d.Click(editor.BtnImportar);
    EXPECT_EQ(d.LastMessage(), FrmImportarUsuarios::AddedMessage(1));
    // One added record after the 59 demo records.
    EXPECT_EQ(editor.ScrollMfn.max(), 60);
    d.Scroll(editor.ScrollMfn, 60);
    EXPECT_EQ(editor.TxtApellido.text(), "Paz");
    editor.Hide();
  });
  editor.Open();
}

}  // namespace
}  // namespace quillor::users
