/*
 * A modal window showing one of two loan lists: the overdue loans, found through the indexed
 * "VENCIDOS" key after the dated table is refreshed, or the loans made today. hits_ keeps the MFNs
 * of the list shown. Buttons save the shown text as RTF, rebuild the loans index and reload the
 * overdue list, show help, and print one overdue notice per reader.
 */
#include <fstream>

#include "engine/terms.h"
#include "engine/work_area.h"
#include "platform/shell_open.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"
#include "quillor/loanlists/overdue_notices.h"
#include "ui/dialogs.h"

namespace quillor::loanlists {

namespace {

// Writes `text` to `path`; false when the file could not be written whole.
bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes unchanged, and trunc replaces any earlier content of the file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Closing flushes the stream first, so fail() also catches an error from the final flush,
  // besides an open or write failure.
  return !out.fail();
}

// Refreshes the dated loans FST; a refusal is told to the operator.
bool RefreshFst() {
  // When the refresh is refused, the engine's message is shown to the operator, and false tells
  // the caller not to go on.
  const circulation::LoanResult refreshed = circulation::RefreshLoansFst();
  if (!refreshed.ok) ui::MsgBox(refreshed.message);
  return refreshed.ok;
}

}  // namespace

FormMorosos::FormMorosos(LoanViewHooks hooks)
    : Form("FormMorosos"),
      Option1(Add(ui::ControlKind::kOptionButton, "Option1")),
      Option2(Add(ui::ControlKind::kOptionButton, "Option2")),
      TextLista(Add(ui::ControlKind::kRichTextBox, "TextLista")),
      BotonImprimir(Add(ui::ControlKind::kButton, "BotonImprimir")),
      BotonInvertido(Add(ui::ControlKind::kButton, "BotonInvertido")),
      Command1(Add(ui::ControlKind::kButton, "Command1")),
      BotonAvisos(Add(ui::ControlKind::kButton, "BotonAvisos")),
      hooks_(std::move(hooks)) {
  SetCaption("Quillor - Morosos").Move(0, 0, 12600, 7400).SetCloseOnEscape(true);
  // Option1 starts chosen, so Open shows the overdue list by default.
  Option1.Move(120, 120, 1800, 315).SetCaption("Morosos").SetValue(1);
  Option2.Move(2040, 120, 2200, 315).SetCaption("Prestados hoy");
  TextLista.Move(120, 540, 12240, 5640).SetLocked(true);
  TextLista.SetFontName("Courier New").SetFontSize(9);
  BotonImprimir.Move(120, 6360, 1500, 435).SetCaption("Imprimir");
  BotonInvertido.Move(1740, 6360, 2000, 435).SetCaption("Regenerar Indice");
  Command1.Move(3860, 6360, 435, 435).SetCaption("?");
  BotonAvisos.Move(4420, 6360, 1500, 435).SetCaption("Avisos");
  BotonAvisos.SetToolTip("Imprimir un aviso para cada lector con pr\xE9stamos vencidos");
  Option1.OnClick = [this](ui::Control&) { Lista(); };
  Option2.OnClick = [this](ui::Control&) { TodaysList(); };
  BotonImprimir.OnClick = [this](ui::Control&) { SaveList(); };
  BotonInvertido.OnClick = [this](ui::Control&) { RegenerateIndex(); };
  BotonAvisos.OnClick = [this](ui::Control&) { PrintNotices(); };
  Command1.OnClick = [this](ui::Control&) {
    // Without a help hook, the same text is shown in a plain message box.
    if (hooks_.show_help)
      hooks_.show_help(kOverdueHelpText);
    else
      ui::MsgBox(kOverdueHelpText);
  };
}

void FormMorosos::Open() {
  // When Option1 is already chosen, the list is built here directly.
  if (Option1.value() == 1)
    Lista();
  else
    Option1.SetValue(1);  // its Click builds the list
  ShowModal();
}

void FormMorosos::Lista() {
  SetCaption("Quillor - Morosos");
  // The result is not checked here: the list is read from the index even after a refused refresh,
  // once the operator has seen the message.
  RefreshFst();
  hits_ = IndexedOverdueMfns();
  // Passing true drops lines whose inventory, name and DNI columns are all blank. The list of
  // today's loans keeps such lines.
  TextLista.SetText(ListText(hits_, true));
}

void FormMorosos::TodaysList() {
  SetCaption("Quillor - Prestados hoy");
  // LoansMadeOn keeps only hits whose loan-date field equals today's text exactly.
  hits_ = LoansMadeOn(circulation::TodayText());
  TextLista.SetText(ListText(hits_, false));
}

void FormMorosos::SaveList() {
  // An empty path means the dialog was cancelled.
  const std::string path = ui::AskSaveFile("Archivos RTF (*.rtf)|*.rtf");
  if (path.empty()) return;
  ui::HourglassScope hourglass;
  // The RTF text is saved with a CR LF added at its end.
  if (!WriteFile(path, TextLista.text_rtf() + kCrLf)) {
    ui::MsgBox("No se pudo guardar el listado en el archivo " + path);
    return;
  }
  if (ui::MsgBox("El listado ha sido guardado en el archivo " + path +
                     ". \xBF"
                     "Desea editarlo?",
                 ui::MsgButtons::kYesNo) == ui::MsgAnswer::kYes) {
    // The saved file is opened through the shell, with whatever program is set for it.
    platform::AbreConShell(path);
  }
}

void FormMorosos::RegenerateIndex() {
  ui::HourglassScope hourglass;
  // The index takes its "VENCIDOS" keys from the dated table: never rebuild
  // it with a table of another day.
  if (!RefreshFst()) return;
  // The engine reports through LastRc, and a negative value means the rebuild failed.
  engine::RebuildInvertedFile(engine::LoansArea);
  if (engine::LastRc < 0) {
    ui::MsgBox(kRebuildFailedMessage);
    return;
  }
  // Only the overdue list is reloaded, so that it shows the new "VENCIDOS" keys. A shown list of
  // today's loans is left as it was.
  if (Option1.value() == 1) Lista();
  ui::MsgBox(kListUpdatedMessage);
}

// The notices of the overdue list (whichever list is shown), one page per reader.
void FormMorosos::PrintNotices() {
  const std::string today = circulation::TodayText();
  // The same date text is passed to OverdueNotices and to each NoticePage, so every notice and its
  // page agree on the day.
  const std::vector<OverdueNotice> notices = OverdueNotices(IndexedOverdueMfns(), today);
  if (notices.empty()) {
    ui::MsgBox(kNoOverdueLoansMessage);
    return;
  }
  // The callback adds one drawing per notice to the printer. open_pdf is passed on to
  // PrintDocument together with it.
  PrintDocument(
      [&](platform::Printer& printer) {
        for (const OverdueNotice& notice : notices)
          printer.PrintDrawing(NoticePage(notice, hooks_.ticket_header, today));
      },
      hooks_.open_pdf);
}

}  // namespace quillor::loanlists
