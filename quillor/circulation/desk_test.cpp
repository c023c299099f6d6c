/*
 * Drives the loan desk through the main window as an operator would: clicking, typing, pasting,
 * and answering message boxes and inputs queued beforehand. It then checks the controls,
 * DeskState, the loan and users records written, and the printed tickets. Each test starts the
 * program first. Answers queued before an action are used in the order in which the desk asks its
 * questions.
 */
#include "quillor/circulation/desk.h"

#include <gtest/gtest.h>

#include "quillor/circulation/desk_test_fixture.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/prestamo_libre.h"

namespace quillor::circulation {
namespace {

using testing::DeskTest;
using testing::kToday;

// kAcostaDni's reader has exactly one open loan, 000217, due four days after today. The renewal,
// return and loan-line tests use it.
constexpr const char* kAcostaDni = "50109823";     // one open loan: 000217, due in 4 days
constexpr const char* kRamirezDni = "53449297";    // 000302, 23 days late
constexpr const char* kSanchezDni = "50727536";    // suspended for 10 more days
constexpr const char* kFreeCopy = "000001";        // "Cuentos de la selva", home loan
constexpr const char* kReadingRoomCopy = "000170";

// A loan-list line: "Hasta el" with the due date as dd/mm/yyyy, the inventory, then the title.
const char* const kAcostaLine217 =
    "Hasta el 20/06/2025   -  Inventario: 000217     - Cuadernos para el aula";

// Entering circulation hides both panels and shows seven days, locked because the settings don't
// allow editing. Prestar then shows only the reader entry, with focus in it, and the status label
// already carries its SUSPENDIDO caption.
TEST_F(DeskTest, CirculationStartsWithBothPanelsHiddenAndPrestarOpensALending) {
  Start();
  EXPECT_FALSE(desk().FrmUsuario.visible());
  EXPECT_FALSE(desk().FrmDocumento.visible());
  EXPECT_EQ(desk().TxtCuantosDias.text(), "7 d\xED" "as");
  EXPECT_TRUE(desk().TxtCuantosDias.locked());
  d.Click(desk().BotonPrestar);
  EXPECT_TRUE(desk().txtInputUsuario.shown());
  EXPECT_FALSE(desk().txtInputInventario.shown());
  EXPECT_FALSE(desk().BotonEfectuarPrestamo.visible());
  EXPECT_EQ(desk().FrmDocumento.caption(), "Documento a prestar");
  EXPECT_EQ(desk().BotonImprimeDomi.tool_tip(), "Imprimir los pr\xE9stamos de este usuario");
  EXPECT_EQ(desk().LblStatusUsuario.caption(), "SUSPENDIDO");
  EXPECT_EQ(d.active_form()->active_control(), &desk().txtInputUsuario);
}

// "Estadísticas", "Morosos - Hoy" and "H" open the loan views.
TEST_F(DeskTest, TheDeskOpensTheLoanViews) {
  Start();
  ShowReader(kAcostaDni);
  const std::pair<ui::Control*, const char*> views[] = {
      {&desk().Command7, "FormMorosos"}, {&desk().BtnHistorial, "FormHistorialUsuario"}};
  // Command7 and BtnHistorial each open a modal view. The handler marks it opened and closes it,
  // so that the click returns.
  for (const auto& [button, form] : views) {
    bool opened = false;
    d.OnModal(form, [&](ui::Form&) {
      opened = true;
      d.Close();
    });
    d.Click(*button);
    EXPECT_TRUE(opened) << form;
  }
}

// The data label joins the reader type, address and phone. Once a reader is shown, the reader
// entry hides, the inventory box takes its place, and loans_on_hand mirrors the list line by line.
TEST_F(DeskTest, AReaderShowsNameDataTypeAndOpenLoans) {
  Start();
  ShowReader(kAcostaDni);
  EXPECT_EQ(desk().lblNombreUsuario.caption(), "Acosta, Benjam\xEDn");
  EXPECT_EQ(desk().lblDatosUsuario.caption(), "Alumno. Lavalle 2871; 0342 433-5482");
  EXPECT_EQ(desk().lblTipodeUsuario.caption(), "Tipo de usuario: Alumno");
  ASSERT_EQ(desk().ListaDeLibrosPrestados.list_count(), 1);
  EXPECT_EQ(desk().ListaDeLibrosPrestados.list(0), kAcostaLine217);
  EXPECT_EQ(desk().state().loans_on_hand, std::vector<std::string>{"000217"});
  EXPECT_FALSE(desk().LblStatusUsuario.visible());
  EXPECT_FALSE(desk().txtInputUsuario.visible());
  EXPECT_TRUE(desk().txtInputInventario.shown());
}

// A text that is no term is looked up in its index form; still none: the
// reader panel empties and nothing can be lent to the reader shown before.
TEST_F(DeskTest, UnknownReaderTextClearsTheReader) {
  // Lowercase "acosta" finds the reader through the index form of the text. The unknown text that
  // follows clears DeskState, so a copy shown afterwards cannot be lent to the previous reader.
  Start();
  ShowReader("acosta");
  EXPECT_EQ(desk().state().reader_dni, kAcostaDni);
  d.Click(desk().BotonPrestar);
  d.Type(desk().txtInputUsuario, "nadie con este nombre\r");
  EXPECT_EQ(d.LastMessage(), LoanDesk::kNoSuchReader);
  EXPECT_FALSE(desk().state().has_reader());
  EXPECT_EQ(desk().state().reader_dni, "");
  EXPECT_FALSE(desk().lblNombreUsuario.visible());
  EXPECT_FALSE(desk().txtInputInventario.visible());
  EXPECT_TRUE(desk().txtInputUsuario.visible());
}

TEST_F(DeskTest, UserTermListFollowsTheTextAndTheInventoryListDropsItsPrefix) {
  Start();
  d.Click(desk().BotonPrestar);
  // Typing fills ListUsuario from the index term at or after the text, and choosing a term then
  // Enter shows that reader. Inventory terms are listed without the prefix of their key, so each
  // one is exactly six characters.
  d.Type(desk().txtInputUsuario, "acos");
  ASSERT_GT(desk().ListUsuario.list_count(), 0);
  EXPECT_EQ(desk().ListUsuario.list(0), "ACOSTA");
  d.Choose(desk().ListUsuario, 0);
  d.Press(13);
  EXPECT_EQ(desk().state().reader_dni, kAcostaDni);
  d.Type(desk().txtInputInventario, "00016");
  ASSERT_GT(desk().ListInventarios.list_count(), 0);
  EXPECT_EQ(desk().ListInventarios.list(0), "000160");
  for (int i = 0; i < desk().ListInventarios.list_count(); ++i)
    EXPECT_EQ(desk().ListInventarios.list(i).size(), 6u) << desk().ListInventarios.list(i);
}

// An empty list filled on focus: from the start of the users index, or from
// the first inventory term.
TEST_F(DeskTest, TermListsFilledOnFocus) {
  Start();
  d.Click(desk().BotonPrestar);
  // The lists are made visible by hand so that focus can reach them. An empty users list takes 101
  // terms from the start of the index.
  desk().ListUsuario.SetVisible(true);
  d.Focus(desk().ListUsuario);
  EXPECT_EQ(desk().ListUsuario.list_count(), 101);
  d.Type(desk().txtInputUsuario, std::string(kAcostaDni) + "\r");
  desk().ListInventarios.SetVisible(true);
  d.Focus(desk().ListInventarios);
  ASSERT_GT(desk().ListInventarios.list_count(), 0);
  EXPECT_EQ(desk().ListInventarios.list(0), "000001");
  d.Choose(desk().ListInventarios, 0);
  // Double-clicking an inventory term shows that copy, as typing its number would.
  d.DblClick(desk().ListInventarios);
  EXPECT_EQ(desk().state().item_title, "Cuentos de la selva");
}

TEST_F(DeskTest, ALoanIsWrittenListedIndexedAndTicketed) {
  Start();
  // The loan ticket is turned on and given a header, so the loan below also prints.
  shell::CurrentSettings.PrintLoanTicket = true;
  shell::CurrentSettings.TicketHeader = "Biblioteca Escolar";
  ShowReader(kAcostaDni);
  ShowCopy(kFreeCopy);
  EXPECT_TRUE(desk().RichLibroparaPrestar.visible());
  EXPECT_NE(desk().RichLibroparaPrestar.text().find("Cuentos de la selva"), std::string::npos);
  EXPECT_FALSE(desk().lblCondiciondelLibro.visible());
  ASSERT_TRUE(desk().BotonEfectuarPrestamo.shown());
  EXPECT_TRUE(desk().BotonEfectuarPrestamo.enabled());
  EXPECT_EQ(desk().BotonEfectuarPrestamo.caption(), "Efectuar el pr\xE9stamo por ");
  EXPECT_EQ(d.active_form()->active_control(), &desk().BotonEfectuarPrestamo);
  // The catalogue's display format is "inven" again.
  EXPECT_EQ(engine::FormatRecord(engine::BibArea).rfind("Cuentos de la selva", 0), 0u);
  EXPECT_NE(engine::FormatRecord(engine::BibArea).find("Inv. 000001"), std::string::npos);

  const int32_t before = LastLoan();
  // One click writes exactly one new loan record.
  d.Click(desk().BotonEfectuarPrestamo);
  const int32_t mfn = LastLoan();
  ASSERT_EQ(mfn, before + 1);
  // Field 12 holds the copy's whole 859 occurrence, and fields 20, 25 and 26 the reader's DNI,
  // name and type. Field 60 gets today and field 50 today plus the seven days of the box. Field
  // 70, which the return test shows receiving the return date, stays empty.
  const std::pair<int, std::string> fields[] = {
      {10, kFreeCopy},
      {12, "^a000001^hBueno^m821.134.2(899)-34^nQUI^ddomicilio^gCompra^fLibrer\xED" "a Santa Fe"},
      {20, kAcostaDni},
      {25, "Acosta, Benjam\xEDn"},
      {26, "Alumno"},
      {30, "Cuentos de la selva"},
      {100, "Ana"},
      {60, kToday},
      {50, "20250623"},
      {70, ""},
  };
  for (const auto& [tag, value] : fields) EXPECT_EQ(LoanField(mfn, tag), value) << tag;
  // The new loan is indexed by its inventory and appended to the reader's list. The action button
  // is disabled, so a second click cannot lend the same copy again.
  EXPECT_EQ(FindOpenLoan(kFreeCopy), mfn);
  const std::string line = "Hasta el 23/06/2025   -  Inventario: 000001     - Cuentos de la selva";
  ASSERT_EQ(desk().ListaDeLibrosPrestados.list_count(), 2);
  EXPECT_EQ(desk().ListaDeLibrosPrestados.list(1), line);
  EXPECT_EQ(desk().state().loans_on_hand.size(), 2u);
  EXPECT_FALSE(desk().BotonEfectuarPrestamo.enabled());
  // Exactly one print job is sent and ended, with one item: the ticket head, then " lleva en
  // préstamo " and the list line.
  ASSERT_EQ(printers.documents().size(), 1u);
  EXPECT_TRUE(printers.documents()[0].ended);
  ASSERT_EQ(printers.documents()[0].items.size(), 1u);
  EXPECT_EQ(printers.PrintedText(),
            "\r\n\r\nBiblioteca Escolar\r\nFecha: 16/06/25\r\nAcosta, Benjam\xEDn\r\n"
            " lleva en pr\xE9stamo " + line);

  // The copy now shows whom it is lent to, and cannot be lent again.
  d.Click(desk().ImagenItem);
  ShowCopy(kFreeCopy);
  EXPECT_EQ(desk().lblCondiciondelLibro.caption(),
            "Inventario 000001 prestado a Acosta, Benjam\xEDn hasta el 23/06/2025");
  EXPECT_TRUE(desk().lblCondiciondelLibro.visible());
  EXPECT_FALSE(desk().BotonEfectuarPrestamo.enabled());
}

TEST_F(DeskTest, TheDaysOfTheBoxAndItsRefusals) {
  Start();
  // With the days box editable, each case pastes over it. "el día" lends until today and "14 días"
  // two weeks ahead. "abc" and "-3" are refused with kBadDays, and no loan is written.
  shell::CurrentSettings.LoanDaysEditable = 1;
  d.ClickMenu("mnuCirculacion");
  struct Case {
    const char* copy;
    const char* box;  // typed over the box; "" keeps what the desk shows
    const char* due;  // "" when refused
  } cases[] = {
      {kReadingRoomCopy, "", kToday},        // "el día"
      {"000002", "14 d\xED" "as", "20250630"},
      {"000003", "abc", ""},
      {"000004", "-3", ""},
  };
  ShowReader(kAcostaDni);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    // The item image is clicked when the previous case left it showing, otherwise the inventory
    // box itself, so each case starts from the entry box.
    d.Click(desk().ImagenItem.visible() ? desk().ImagenItem : desk().txtInputInventario);
    ShowCopy(c.copy);
    if (*c.box) d.Paste(desk().TxtCuantosDias, c.box);
    const int32_t before = LastLoan();
    d.ClearMessages();
    d.Click(desk().BotonEfectuarPrestamo);
    if (*c.due) {
      ASSERT_EQ(LastLoan(), before + 1);
      EXPECT_EQ(LoanField(LastLoan(), 50), c.due);
    } else {
      EXPECT_EQ(LastLoan(), before);
      EXPECT_EQ(d.LastMessage(), LoanDesk::kBadDays);
    }
    // Whether the copy was lent or refused, the action button ends disabled.
    EXPECT_FALSE(desk().BotonEfectuarPrestamo.enabled());
  }
}

// A reading-room copy puts "el día" in the box, which LoanDaysFromBox reads as 0 days.
TEST_F(DeskTest, AReadingRoomCopyShowsElDia) {
  Start();
  ShowReader(kAcostaDni);
  ShowCopy(kReadingRoomCopy);
  EXPECT_EQ(desk().TxtCuantosDias.text(), "el d\xED" "a");
}

// A copy whose availability is neither home loan nor reading room.
TEST_F(DeskTest, ACopyThatMayNotBeLentOffersNoAction) {
  // Availability "no disponible" is neither "domicilio" nor "sala". The desk says kNotLendable and
  // shows no action button.
  Start();
  AddRecord(engine::BibArea, {{"245", "^aMapa mural"}, {"859", "^a900001^dno disponible"}});
  ShowReader(kAcostaDni);
  ShowCopy("900001");
  EXPECT_EQ(d.LastMessage(), LoanDesk::kNotLendable);
  EXPECT_FALSE(desk().BotonEfectuarPrestamo.visible());
}

// The first 859's ^a equals the number shown, while the second, 1900123, only contains it. The
// state takes the exact match, with its "sala" availability.
TEST_F(DeskTest, AnOccurrenceEqualToTheNumberWinsOverOneContainingIt) {
  Start();
  AddRecord(engine::BibArea, {{"245", "^aAtlas"},
                              {"859", "^a900123^dsala"},
                              {"859", "^a1900123^ddomicilio"}});
  ShowReader(kAcostaDni);
  ShowCopy("900123");
  EXPECT_EQ(desk().state().item_inventory, "900123");
  EXPECT_EQ(desk().state().item_holdings, "^a900123^dsala");
  EXPECT_EQ(desk().state().item_availability, "sala");
}

TEST_F(DeskTest, ReturnAndRenewalModes) {
  Start();
  shell::CurrentSettings.PrintReturnTicket = true;
  shell::CurrentSettings.TicketHeader = "Cabecera";
  ShowReader(kAcostaDni);
  const int32_t loan = FindOpenLoan("000217");
  ASSERT_NE(loan, 0);

  // Renewal mode keeps the action enabled for a copy on loan. "abc" and "-3" are refused, and a
  // cancelled input changes nothing. "10" moves the due date to ten days after today, not ten days
  // after the old due date.
  d.Click(desk().BotonRenovar);
  EXPECT_EQ(desk().FrmDocumento.caption(), "Documento a renovar");
  ShowCopy("000217");
  EXPECT_TRUE(desk().BotonEfectuarPrestamo.enabled());  // on loan, yet renewable
  for (const char* refused : {"abc", "-3"}) {
    d.InputNext(refused);
    d.Click(desk().BotonEfectuarPrestamo);
    EXPECT_EQ(d.LastMessage(), LoanDesk::kBadDays);
    EXPECT_EQ(LoanField(loan, 50), "20250620");
  }
  d.CancelNextInput();
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(LoanField(loan, 50), "20250620");
  d.InputNext("10");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kRenewed);
  EXPECT_EQ(LoanField(loan, 50), "20250626");  // counted from today

  // Switching to return mode keeps the reader. The return writes today in field 70, takes the loan
  // off the inventory key, empties the list and prints a return ticket.
  d.Click(desk().BotonDevolver);
  EXPECT_EQ(desk().FrmDocumento.caption(), "Documento a devolver");
  EXPECT_EQ(desk().state().reader_dni, kAcostaDni);  // the reader stays
  ShowCopy("000217");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kReturned);
  EXPECT_EQ(LoanField(loan, 70), kToday);
  EXPECT_EQ(FindOpenLoan("000217"), 0);
  EXPECT_EQ(desk().ListaDeLibrosPrestados.list_count(), 0);
  EXPECT_EQ(printers.PrintedText(),
            "\r\n\r\nCabecera\r\nFecha: 16/06/25\r\nAcosta, Benjam\xEDn\r\n"
            " devolvi\xF3 Cuadernos para el aula- inv: 000217");

  // Returned already: the loan has left the inventory key.
  d.ClearMessages();
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), kNoLoanToReturnMessage);
  EXPECT_EQ(printers.documents().size(), 1u);
}

// In the QRB mode writes do not index: a returned loan keeps its inventory key
// until the next regeneration, so a second return finds it and keeps the date.
TEST_F(DeskTest, QrbModeReturnsAClosedLoanAgainKeepingItsFirstDate) {
  // An installation file with the QRB paths, together with the qrb.soy argument, starts the
  // program in the QRB mode.
  shell::Settings paths;
  paths.QrbBibPath = home() + "/marc/marc";
  paths.QrbLoansPath = home() + "/presta/presta";
  paths.QrbUsersPath = home() + "/usua/usua";
  paths.QrbSpecPath = home() + "/marcesp/marcsp";
  ASSERT_TRUE(shell::WriteInstallationFile(shell::InstallationFilePath(home()), paths));
  Start({"qrb.soy"});
  ASSERT_EQ(shell::CurrentMode, shell::DeploymentMode::kQrb);
  ShowReader(kAcostaDni);
  const int32_t loan = FindOpenLoan("000217");
  d.Click(desk().BotonDevolver);
  ShowCopy("000217");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kReturned);
  // A day later the same copy is returned again, because its key remains, yet field 70 keeps the
  // date of the first return.
  SetToday(testing::kDay + std::chrono::days(1));
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kReturned);
  EXPECT_EQ(LoanField(loan, 70), kToday);
}

// A scanner's digits and Enter, wherever the focus is on the desk: a reader
// while none is shown, then copies; a reader's card over a copy shown changes
// the reader, who then borrows it.
TEST_F(DeskTest, ScannedNumbersGoWhereTheyBelong) {
  // Digits and Enter typed on a button or on the loan list still reach the desk. With no reader
  // shown they show a reader; after that they show copies.
  Start();
  d.Click(desk().BotonPrestar);
  d.Type(desk().BotonPrestar, std::string(kAcostaDni) + "\r");
  EXPECT_EQ(desk().state().reader_dni, kAcostaDni);
  d.Type(desk().ListaDeLibrosPrestados, std::string(kFreeCopy) + "\r");
  EXPECT_EQ(desk().state().item_title, "Cuentos de la selva");
  ASSERT_EQ(d.active_form()->active_control(), &desk().BotonEfectuarPrestamo);
  // A reader's card typed while a copy is shown replaces the reader and keeps the copy, so the
  // next click lends it to the new reader. Another inventory then shows with the action enabled.
  d.Type(desk().BotonEfectuarPrestamo, "55192731\r");  // Vera's card
  EXPECT_EQ(desk().state().reader_dni, "55192731");
  EXPECT_EQ(desk().state().item_inventory, kFreeCopy);
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(LoanField(FindOpenLoan(kFreeCopy), 20), "55192731");
  d.Type(desk().ListaDeLibrosPrestados, "000002\r");
  EXPECT_EQ(desk().state().item_inventory, "000002");
  EXPECT_TRUE(desk().BotonEfectuarPrestamo.enabled());
}

// "Devolución rápida": each copy shown in return mode is returned at once, the
// outcome in the status line, the box ready for the next.
TEST_F(DeskTest, QuickReturnsReturnEachCopyShown) {
  Start();
  d.Click(desk().BotonDevolver);
  ASSERT_TRUE(desk().ChkDevolucionRapida.shown());
  // In return mode the check box is shown. Once ticked, each copy shown is returned at once, and
  // the status line reads "inventory: message".
  d.Click(desk().ChkDevolucionRapida);
  const int32_t loan = FindOpenLoan("000343");
  ShowCopy("000343");
  EXPECT_EQ(LoanField(loan, 70), kToday);
  EXPECT_EQ(desk().lblEstadoDevolucion.caption(), "000343: Item devuelto");
  // Showing the copy a second time reports the no-loan message in the status line. No message box
  // opens, and the inventory box stays ready. Prestar hides the check box.
  ShowCopy("000343");
  EXPECT_EQ(desk().lblEstadoDevolucion.caption(),
            std::string("000343: ") + kNoLoanToReturnMessage);
  EXPECT_TRUE(d.Messages().empty());
  EXPECT_TRUE(desk().txtInputInventario.shown());
  d.Click(desk().BotonPrestar);
  EXPECT_FALSE(desk().ChkDevolucionRapida.visible());
}

TEST_F(DeskTest, AClickOnALoanLineReturnsOrRenewsIt) {
  Start();
  ShowReader(kAcostaDni);
  const int32_t loan = FindOpenLoan("000217");
  // Answers are queued before the line is chosen: No to returning, Yes to renewing, then 3 days,
  // which gives a due date three days after today. A later Yes to the return question returns the
  // copy and empties the list.
  d.AnswerNext(ui::MsgAnswer::kNo);   // not returned
  d.AnswerNext(ui::MsgAnswer::kYes);  // renewed
  d.InputNext("3");
  d.Choose(desk().ListaDeLibrosPrestados, 0);
  EXPECT_EQ(LoanField(loan, 50), "20250619");
  EXPECT_EQ(d.Messages().front(), "\xBF" "Desea devolver el documento 000217?");
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Choose(desk().ListaDeLibrosPrestados, 0);
  EXPECT_EQ(LoanField(loan, 70), kToday);
  EXPECT_EQ(desk().ListaDeLibrosPrestados.list_count(), 0);
}

// The banner of a copy lent to someone else: its return recorded there, the
// copy can be lent.
TEST_F(DeskTest, TheBannerRecordsThePreviousReturn) {
  Start();
  // The first No declines to suspend the late reader when shown. The later answers are Yes to
  // recording the previous return, Ok to "Item devuelto", and No to the suspension question, which
  // is asked again whenever the list is rebuilt.
  d.AnswerNext(ui::MsgAnswer::kNo);  // late, but not suspended: asked at every rebuilt list
  ShowReader(kRamirezDni);
  ShowCopy("000217");
  // 000217 is out to another reader, so a banner shows and lending is disabled. Clicking the
  // banner records that return and enables lending to the reader shown.
  ASSERT_TRUE(desk().lblCondiciondelLibro.visible());
  EXPECT_FALSE(desk().BotonEfectuarPrestamo.enabled());
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.AnswerNext(ui::MsgAnswer::kOk);  // "Item devuelto"
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Click(desk().lblCondiciondelLibro);
  d.AnswerNext(ui::MsgAnswer::kNo);
  EXPECT_FALSE(desk().lblCondiciondelLibro.visible());
  EXPECT_TRUE(desk().BotonEfectuarPrestamo.enabled());
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(LoanField(FindOpenLoan("000217"), 20), kRamirezDni);
}

TEST_F(DeskTest, ALateReaderIsSuspendedForTheDaysLateTimesTheSetting) {
  struct Case {
    int per_day;
    const char* until;
  } cases[] = {{2, "20250801"}, {2000, "21150304"}};  // 23 days x 2; held to 32767 days
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.per_day);
    shell::CurrentSettings.SuspensionDays = static_cast<int16_t>(c.per_day);
    d.AnswerNext(ui::MsgAnswer::kYes);
    ShowReader(kRamirezDni);
    EXPECT_EQ(d.LastMessage(), LoanDesk::kSuspendQuestion);
    EXPECT_TRUE(desk().LblStatusUsuario.visible());
    EXPECT_TRUE(desk().state().suspended);
    EXPECT_EQ(ReaderField(desk().state().reader_mfn, 150), c.until);
    // Lift it for the next case.
    engine::ReadRecordToChange(engine::UsersArea, desk().state().reader_mfn);
    IsisRecFieldUpdate(engine::UsersArea.space, 0, "d150");
    engine::WriteRecord(engine::UsersArea);
  }
}

// A term several readers share offers them; the one picked is shown, and
// closing the choice shows none.
TEST_F(DeskTest, ATermOfSeveralReadersOffersAChoice) {
  // A second reader shares the surname. The choice window lists both readers as "Surname, Names -
  // DNI n - type", and picking the second shows that reader. Closing the window instead leaves no
  // reader, with the entry box shown.
  Start();
  const int32_t other = AddRecord(engine::UsersArea, {{"10", "Acosta"}, {"15", "Zulema"},
                                                      {"20", "40000001"}, {"30", "Docente"}});
  d.OnModal("FormEligeUsuario", [&](ui::Form&) {
    ASSERT_EQ(d.Get("ListLectores")->list_count(), 2);
    EXPECT_EQ(d.Get("ListLectores")->list(1), "Acosta, Zulema - DNI 40000001 - Docente");
    d.Choose(*d.Get("ListLectores"), 1);
    d.Click("BtnAceptar");
  });
  ShowReader("ACOSTA");
  EXPECT_EQ(desk().state().reader_mfn, other);
  EXPECT_EQ(desk().lblNombreUsuario.caption(), "Acosta, Zulema");
  d.OnModal("FormEligeUsuario", [&](ui::Form&) { d.Close(); });
  ShowReader("ACOSTA");
  EXPECT_TRUE(desk().txtInputUsuario.shown());
  EXPECT_FALSE(desk().lblNombreUsuario.visible());
}

// With two readers sharing a DNI, the suspension goes to the one shown.
TEST_F(DeskTest, TheSuspensionGoesToTheReaderShown) {
  // The twin shares the DNI. At 1 day per day late, the 23 days are written only to the record
  // shown, and the twin gets no field 150.
  Start();
  shell::CurrentSettings.SuspensionDays = 1;
  const int32_t twin = AddRecord(engine::UsersArea,
                                 {{"10", "Gemela"}, {"15", "Ana"}, {"20", kRamirezDni}});
  d.AnswerNext(ui::MsgAnswer::kYes);
  ShowReader("RAMIREZ");
  ASSERT_NE(desk().state().reader_mfn, twin);
  EXPECT_EQ(ReaderField(desk().state().reader_mfn, 150), "20250709");
  EXPECT_EQ(ReaderField(twin, 150), "");
}

TEST_F(DeskTest, SuspendedReadersMayReturnButNotBorrowOrRenew) {
  Start();
  ShowReader(kSanchezDni);
  EXPECT_TRUE(desk().LblStatusUsuario.visible());
  ShowCopy(kFreeCopy);
  const int32_t before = LastLoan();
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kSuspendedCannotBorrow);
  EXPECT_EQ(LastLoan(), before);
  d.Click(desk().BotonRenovar);
  ShowCopy("000217");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kSuspendedCannotRenew);
  d.Click(desk().BotonDevolver);
  ShowCopy("000217");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kReturned);
}

// A suspension lasts through its end date and leaves the record the day after.
TEST_F(DeskTest, AnExpiredSuspensionIsRemovedWhenTheReaderIsShown) {
  Start();
  const struct {
    const char* until;
    bool in_force;
  } cases[] = {{"20250616 (tarde)", true}, {"20250615", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.until);
    const int32_t mfn = AddRecord(engine::UsersArea, {{"10", "Zeta"}, {"15", c.until},
                                                      {"20", std::string("9") + c.until},
                                                      {"150", c.until}});
    ShowReader(std::string("9") + c.until);
    EXPECT_EQ(desk().state().suspended, c.in_force);
    EXPECT_EQ(desk().LblStatusUsuario.visible(), c.in_force);
    EXPECT_EQ(ReaderField(mfn, 150), c.in_force ? c.until : "");
  }
}

// A reader with no field 20 is found by surname, but lending is refused with kNoDni and no loan is
// written.
TEST_F(DeskTest, AReaderWithoutDniCannotBorrow) {
  Start();
  AddRecord(engine::UsersArea, {{"10", "Sindni"}, {"15", "Pedro"}});
  ShowReader("SINDNI");
  ShowCopy(kFreeCopy);
  const int32_t before = LastLoan();
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kNoDni);
  EXPECT_EQ(LastLoan(), before);
}

// A failing printer gives kTicketNotPrinted followed by the printer's own text. A printer system
// with no default printer gives kNoPrinter. In both cases the loan is written before printing and
// stays. The test's printer system is set back at the end.
TEST_F(DeskTest, ATicketThatCannotPrintSaysSoAndTheLoanStays) {
  Start();
  shell::CurrentSettings.PrintLoanTicket = true;
  printers.FailWith("sin papel");
  ShowReader(kAcostaDni);
  ShowCopy(kFreeCopy);
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), std::string(LoanDesk::kTicketNotPrinted) + "sin papel");
  EXPECT_NE(FindOpenLoan(kFreeCopy), 0);

  platform::CapturePrinterSystem none({}, "");
  platform::SetPrinterSystem(&none);
  d.Click(desk().ImagenItem);
  ShowCopy("000002");
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), std::string(LoanDesk::kTicketNotPrinted) + LoanDesk::kNoPrinter);
  EXPECT_NE(FindOpenLoan("000002"), 0);
  platform::SetPrinterSystem(&printers);
}

// BotonImprimeDomi prints the head, then " tiene en préstamo: ", then each list line followed by
// CR LF.
TEST_F(DeskTest, TheReadersLoansTicket) {
  Start();
  shell::CurrentSettings.TicketHeader = "Cabecera";
  ShowReader(kAcostaDni);
  d.Click(desk().BotonImprimeDomi);
  EXPECT_EQ(printers.PrintedText(),
            "\r\n\r\nCabecera\r\nFecha: 16/06/25\r\nAcosta, Benjam\xEDn\r\n"
            " tiene en pr\xE9stamo: \r\n" + std::string(kAcostaLine217) + "\r\n");
}

// The editor's browsing and "H" leave the desk's reader; what the editor
// changed shows when it closes.
TEST_F(DeskTest, TheUsersEditorLeavesTheDesksReaderAndItsChangesShow) {
  // Scrolling and "H" inside the editor leave the desk's reader alone. The surname changed in the
  // editor shows when it closes, and a loan made afterwards carries the new name in field 25.
  Start();
  std::string history_of;
  w->open_reader_history = [&](const std::string& dni, const std::string&) { history_of = dni; };
  ShowReader(kAcostaDni);
  const int32_t mfn = desk().state().reader_mfn;
  d.OnModal("FrmUsuarios", [&](ui::Form&) {
    d.Scroll("ScrollMfn", 5);
    d.Click("BtnHistorial");
    engine::ReadRecordToChange(engine::UsersArea, mfn);
    IsisRecFieldUpdate(engine::UsersArea.space, 0, "d10");
    engine::AddField(engine::UsersArea, "10", "Acosta Paz");
    engine::WriteRecord(engine::UsersArea);
    d.Close();
  });
  d.Click(desk().BotonUsuario);
  EXPECT_NE(history_of, "");
  EXPECT_EQ(desk().lblNombreUsuario.caption(), "Acosta Paz, Benjam\xEDn");
  d.Click(desk().ImgUsuario);
  d.Type(desk().txtInputUsuario, std::string(kAcostaDni) + "\r");
  ShowCopy(kFreeCopy);
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(LoanField(LastLoan(), 20), kAcostaDni);
  EXPECT_EQ(LoanField(LastLoan(), 25), "Acosta Paz, Benjam\xEDn");
}

TEST_F(DeskTest, SalaModeLimitsLoansAndLendsTheLastHomeCopyForTheDay) {
  // In the Sala mode the term lists stay empty, and the scanner's two leading characters are
  // dropped. After two loans the reader holds three, and a fourth is refused with kLimitReached.
  Start({"sala.soy"});
  // No term lists in the Sala mode.
  d.Click(desk().BotonPrestar);
  d.Type(desk().txtInputUsuario, "acos");
  EXPECT_EQ(desk().ListUsuario.list_count(), 0);
  d.Paste(desk().txtInputUsuario, "");
  d.Type(desk().txtInputUsuario, std::string(kAcostaDni) + "\r");
  // The scanner's two leading characters are dropped: "XX000002" is 000002.
  for (const char* copy : {"XX000002", "XX000003"}) {
    ShowCopy(copy);
    d.Click(desk().BotonEfectuarPrestamo);
    d.Click(desk().ImagenItem);
  }
  EXPECT_EQ(desk().state().loans_on_hand.size(), 3u);
  ShowCopy("XX000004");
  const int32_t before = LastLoan();
  d.Click(desk().BotonEfectuarPrestamo);
  EXPECT_EQ(d.LastMessage(), LoanDesk::kLimitReached);
  EXPECT_EQ(LastLoan(), before);

  // Readers whose name holds "Biblioteca" have no limit.
  AddRecord(engine::UsersArea, {{"10", "Biblioteca"}, {"15", "Aula 3"}, {"20", "1000"},
                                {"30", "Aula"}});
  d.Click(desk().ImgUsuario);
  d.Type(desk().txtInputUsuario, "1000\r");
  for (const char* copy : {"XX000004", "XX000005", "XX000006", "XX000007"}) {
    SCOPED_TRACE(copy);
    d.ClearMessages();
    ShowCopy(copy);
    const bool last = std::string(copy) == "XX000007";  // 000005 is out with the demo
    EXPECT_EQ(d.LastMessage(), last ? LoanDesk::kLastCopy : "");
    EXPECT_EQ(desk().TxtCuantosDias.text(), last ? "el d\xED" "a" : "7 d\xED" "as");
    d.Click(desk().BotonEfectuarPrestamo);
    EXPECT_EQ(LoanField(LastLoan(), 50), last ? kToday : "20250623");
    d.Click(desk().ImagenItem);
  }
}

TEST_F(DeskTest, AnUncataloguedItemIsLentAndAddedToTheCatalogue) {
  // Yes to kNotInCatalogue opens the uncatalogued-loan window with the typed number, which is
  // zero-filled when focus leaves the box. BtnPrestayCarga lends the item with the author in loan
  // field 12. It also adds a catalogue record holding a home-loan 859, the title, the author and a
  // 959 ending in today's date.
  Start();
  ShowReader(kAcostaDni);
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.OnModal("FormPrestamoLibre", [&](ui::Form& f) {
    EXPECT_EQ(f.caption(), "Quillor - Pr\xE9stamo libre");
    EXPECT_EQ(d.Get("TxtInventario")->text(), "9876");
    d.Focus("TxtInventario");
    d.Type("TxtTitulo", "Revista del aula");
    EXPECT_EQ(d.Get("TxtInventario")->text(), "009876");  // filled on leaving the box
    d.Type("txtAutor", "Varios");
    d.Click("BtnPrestayCarga");
  });
  ShowCopy("9876");
  EXPECT_EQ(d.Messages().front(), LoanDesk::kNotInCatalogue);
  const int32_t loan = LastLoan();
  const std::pair<int, std::string> fields[] = {
      {10, "009876"}, {12, "Varios"}, {20, kAcostaDni}, {30, "Revista del aula"},
      {100, "Ana"},   {60, kToday},   {50, "20250623"},
  };
  for (const auto& [tag, value] : fields) EXPECT_EQ(LoanField(loan, tag), value) << tag;
  EXPECT_EQ(desk().ListaDeLibrosPrestados.list_count(), 2);
  EXPECT_EQ(desk().state().loans_on_hand.back(), "009876");
  const int32_t record = engine::FindRecordByKey(engine::BibArea, "I:009876");
  ASSERT_NE(record, 0);
  EXPECT_EQ(engine::GetField(engine::BibArea, 859, 1), "^a009876^ddomicilio");
  EXPECT_EQ(engine::GetField(engine::BibArea, 245, 1), "^aRevista del aula");
  EXPECT_EQ(engine::GetField(engine::BibArea, 100, 1), "^aVarios");
  EXPECT_EQ(engine::GetField(engine::BibArea, 959, 1), std::string("^eAna^f") + kToday);

  // Found at the desk from now on, as a home-loan copy on loan.
  d.Click(desk().BotonDevolver);
  ShowCopy("009876");
  EXPECT_EQ(desk().state().item_availability, "domicilio");
  EXPECT_TRUE(desk().lblCondiciondelLibro.visible());
}

TEST_F(DeskTest, UncataloguedLoansThatAreRefused) {
  Start();
  ShowReader(kAcostaDni);
  struct Case {
    const char* typed;
    const char* button;  // "" closes the window
    const char* message;
  } cases[] = {
      {"A12", "btnPrestaSolo", ""},                                   // lent as typed
      {"", "btnPrestaSolo", FormPrestamoLibre::kNoInventory},
      {"1", "btnPrestaSolo", FormPrestamoLibre::kInCatalogue},        // 000001
      {"A12", "btnPrestaSolo", FormPrestamoLibre::kOnLoan},
      {"77", "", ""},
  };
  // The cases run in order. "A12" is lent as typed, without zero-filling. An empty box, a
  // catalogued number ("1", filled to 000001) and "A12" again are refused, each with its message.
  // Closing the window lends nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const int32_t before = LastLoan();
    d.ClearMessages();
    d.OnModal("FormPrestamoLibre", [&](ui::Form&) {
      d.Paste("TxtInventario", c.typed);
      if (*c.button) d.Click(c.button);
      if (d.active_form()->name() == "FormPrestamoLibre") d.Close();
    });
    desk().prestamo_libre().Open("");
    const bool lent = std::string(c.typed) == "A12" && !*c.message;
    EXPECT_EQ(LastLoan(), before + (lent ? 1 : 0));
    EXPECT_EQ(d.LastMessage(), c.message);
  }
  EXPECT_EQ(LoanField(LastLoan() , 10), "A12");
}

}  // namespace
}  // namespace quillor::circulation
