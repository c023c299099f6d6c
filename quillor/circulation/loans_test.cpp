/*
 * Tests the loans module on a fresh copy of the empty library, so each test's first loan is MFN 1,
 * and moves the program's day with SetToday. The tests follow one loan through create, renew and
 * return, checking the fields and the index postings at each step. They also cover the VENCIDOS
 * key appearing only after a reindex, StateOf and LoanLine, and keys shared by dates, DNIs and
 * inventories. The last tests cover the refusals: a failed FST refresh, a field the engine rejects
 * and a record locked by another desk.
 */
#include "quillor/circulation/loans.h"

#include <gtest/gtest.h>

#include "quillor/circulation/library_fixture.h"
#include "testing/testsupport.h"

namespace quillor::circulation {
namespace {

using engine::LoansArea;
using testing::kDay;
using testing::kDayText;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

// The due date is TodayPlus(days), so on kDay with the default of 7 it is "20250623".
LoanFields Loan(const std::string& inventory, const std::string& dni, int days = 7) {
  return {.inventory = inventory,
          .item = "^a" + inventory + "^ddomicilio",
          .dni = dni,
          .reader_name = "L\xF3pez, Pedro",
          .reader_type = "Alumno",
          .title = "Cuentos de la selva",
          .operator_name = "Marta",
          .loan_date = TodayText(),
          .due_date = TodayPlus(days)};
}

// LibraryTest is built with its default of demo = false, so the loans database starts empty.
class LoansTest : public testing::LibraryTest {
 protected:
  // EXPECT rather than ASSERT: a failed create is reported, and the test goes on with the returned
  // MFN.
  int32_t Lend(const LoanFields& loan) {
    LoanResult r = CreateLoan(loan);
    EXPECT_TRUE(r.ok) << r.message;
    return r.mfn;
  }
  std::vector<int32_t> Postings(const std::string& term) { return PostingsOf(LoansArea, term); }
  std::string Dump(int32_t mfn) {
    engine::ReadRecord(LoansArea, mfn);
    return engine::DumpRecord(LoansArea);
  }
  // Moves the program's day and regenerates the loans index as the overdue
  // list's "Regenerar Indice" does.
  void ReindexOn(std::chrono::sys_days day) {
    SetToday(day);
    ASSERT_TRUE(RefreshLoansFst().ok);
    engine::RebuildInvertedFile(LoansArea);
  }
};

TEST_F(LoansTest, ALoanThroughCreateRenewAndReturn) {
  const int32_t mfn = Lend(Loan("000123", "30111222"));
  EXPECT_EQ(mfn, 1);
  EXPECT_EQ(Dump(mfn),
            "<10>000123</10>\n<12>^a000123^ddomicilio</12>\n<20>30111222</20>\n"
            "<25>L\xF3pez, Pedro</25>\n<26>Alumno</26>\n<30>Cuentos de la selva</30>\n"
            "<100>Marta</100>\n<60>20250616</60>\n<50>20250623</50>\n");
  // All five keys post only this record: the DNI, the inventory, the loan date in field 60, and
  // the MES and UMES keys that the table derives.
  for (const char* term : {"30111222", "000123", "20250616", "MES:2025-06", "UMES:ALUMNO"}) {
    EXPECT_EQ(Postings(term), std::vector<int32_t>{mfn}) << term;
  }
  EXPECT_TRUE(Postings("VENCIDOS").empty());
  // The table in use, as CreateLoan refreshed it, holds no "DATE" text.
  EXPECT_EQ(ReadFileBytes(loans_path().string() + ".FST").find("DATE"), std::string::npos);

  SetToday(kDay + std::chrono::days(3));
  // The renewal is on day +3 (20250619), and 10 more days gives 20250629. The old field 50 is
  // deleted first, so there is no second occurrence.
  ASSERT_TRUE(RenewLoan("000123", 10).ok);
  engine::ReadRecord(LoansArea, mfn);
  EXPECT_EQ(engine::GetField(LoansArea, 50, 1), "20250629");
  EXPECT_EQ(engine::GetField(LoansArea, 50, 2), "");
  EXPECT_EQ(Postings("000123"), std::vector<int32_t>{mfn});

  SetToday(kDay + std::chrono::days(5));
  // The return is on day +5, which gives 20250621. That is not after the due date of 20250629, so
  // the loan was returned on time.
  ASSERT_TRUE(ReturnLoan("000123").ok);
  engine::ReadRecord(LoansArea, mfn);
  EXPECT_EQ(engine::GetField(LoansArea, 70, 1), "20250621");
  EXPECT_EQ(StateOf("20250629", "20250621", TodayText()), LoanState::kReturnedOnTime);
  // A returned loan loses its DNI and inventory keys but keeps its date and month keys.
  for (const char* gone : {"30111222", "000123"}) EXPECT_TRUE(Postings(gone).empty()) << gone;
  for (const char* kept : {"20250616", "MES:2025-06", "UMES:ALUMNO"}) {
    EXPECT_EQ(Postings(kept), std::vector<int32_t>{mfn}) << kept;
  }
  // With the inventory key gone, FindOpenLoan finds nothing, so both operations give their
  // not-found message.
  EXPECT_EQ(ReturnLoan("000123").message, kNoLoanToReturnMessage);
  EXPECT_EQ(RenewLoan("000123", 7).message, kNoLoanToRenewMessage);
}

TEST_F(LoansTest, OverdueOnlyAfterAReindexPastTheDueDate) {
  const int32_t same_day = Lend(Loan("000001", "111", 0));
  const int32_t week = Lend(Loan("000002", "222", 7));
  // Reindexed on kDay, the loan due "20250616" is not overdue on its own due day.
  ReindexOn(kDay);
  EXPECT_TRUE(Postings("VENCIDOS").empty());
  // Due today: not overdue today, overdue from tomorrow, but only once the
  // index is made again.
  SetToday(kDay + std::chrono::days(1));
  // Moving the day alone leaves the index as it was built.
  EXPECT_TRUE(Postings("VENCIDOS").empty());
  ReindexOn(kDay + std::chrono::days(1));
  // 20250617 is after the due date 20250616 but not after 20250623, so only same_day is listed.
  EXPECT_EQ(Postings("VENCIDOS"), std::vector<int32_t>{same_day});
  // 20250624 is after both due dates.
  ReindexOn(kDay + std::chrono::days(8));
  EXPECT_EQ(Postings("VENCIDOS"), (std::vector<int32_t>{same_day, week}));
  // A return re-indexes the record: it leaves the list.
  ASSERT_TRUE(ReturnLoan("000001").ok);
  EXPECT_EQ(Postings("VENCIDOS"), std::vector<int32_t>{week});
}

TEST_F(LoansTest, States) {
  struct Case {
    const char* due;
    const char* returned;
    LoanState state;
  } cases[] = {
      {"20250616", "", LoanState::kOpen},           {"20250615", "", LoanState::kOverdue},
      {"20250616", "20250616", LoanState::kReturnedOnTime},
      {"20250610", "20250611", LoanState::kReturnedLate},
  };
  // Today is 20250616. "20250615" < today is overdue, a return equal to the due date is on time,
  // and 20250611 > 20250610 is late.
  for (const Case& c : cases) EXPECT_EQ(StateOf(c.due, c.returned, kDayText), c.state) << c.due;
}

TEST_F(LoansTest, LoanLineStaysTheAreasFormat) {
  LoanFields untitled = Loan("000007", "111");
  untitled.title.clear();
  // The empty title is left out of the record, so field 30 reads "".
  const int32_t mfn = Lend(untitled);
  engine::ReadRecord(LoansArea, mfn);
  EXPECT_EQ(engine::GetField(LoansArea, 30, 1), "");
  EXPECT_EQ(LoanLine(), "Hasta el 23/06/2025   -  Inventario: 000007     - ");
  // LoanLine leaves PftPrestamo as the area's format, so a plain FormatRecord gives the same line.
  EXPECT_EQ(engine::FormatRecord(LoansArea), LoanLine());
}

TEST_F(LoansTest, WithoutReindexASecondReturnKeepsTheFirstDate) {
  // From here on, writes do not update the index. The fixture resets the options in TearDown.
  engine::Options().index_on_write = false;
  Lend(Loan("000123", "30111222"));
  // A single rebuild posts the loan under its inventory key.
  engine::RebuildInvertedFile(LoansArea);
  SetToday(kDay + std::chrono::days(2));
  // This first return is on day +2 (20250618). Without indexing, the inventory key keeps the
  // record, so the return on day +4 finds it again and ReturnLoan keeps the existing field 70.
  ASSERT_TRUE(ReturnLoan("000123").ok);
  SetToday(kDay + std::chrono::days(4));
  // Still under its inventory key until the index is made again.
  ASSERT_TRUE(ReturnLoan("000123").ok);
  EXPECT_EQ(engine::GetField(LoansArea, 70, 1), "20250618");
  EXPECT_EQ(engine::GetField(LoansArea, 70, 2), "");
}

// Loan keys have no prefix: a DNI may be a loan date, an inventory number may
// be a DNI. Lookups keep the records that carry the value in the right field.
TEST_F(LoansTest, KeysSharedByADateADniAndAnInventory) {
  const int32_t others = Lend(Loan("000010", "40000000"));      // dated 20250616
  const int32_t his = Lend(Loan("000011", kDayText));            // DNI = the loan date
  const int32_t as_dni = Lend(Loan("000012", "000010"));         // DNI = an inventory
  Lend(Loan("000013", "50000000"));
  // All four loans are dated 20250616, and the loan "his" is also posted under it as its DNI: five
  // postings in all.
  EXPECT_EQ(Postings(kDayText).size(), 5u);  // four loan dates and one DNI

  std::string dni = kDayText;
  std::vector<OpenLoan> loans = OpenLoansOf(dni);
  // The two postings of "his" are merged, and the other three records lack the date in field 20.
  ASSERT_EQ(loans.size(), 1u);  // his own loan once, though posted twice
  EXPECT_EQ(loans[0].mfn, his);
  EXPECT_EQ(loans[0].inventory, "000011");
  EXPECT_EQ(loans[0].due_date, "20250623");
  EXPECT_EQ(loans[0].line, "Hasta el 23/06/2025   -  Inventario: 000011     - Cuentos de la selva");
  EXPECT_EQ(CountOpenLoans(kDayText), 1);
  // The key "000010" posts both "others" (as its inventory) and "as_dni" (as its DNI), but only
  // "as_dni" has it in field 20.
  EXPECT_EQ(CountOpenLoans("000010"), 1);

  // FindOpenLoan keeps only the record whose field 10 equals the inventory, and it leaves that
  // record's MFN in CurrentMfn.
  EXPECT_EQ(FindOpenLoan("000010"), others);  // not the loan of the reader "000010"
  EXPECT_EQ(engine::CurrentMfn, others);
  std::string inventory_as_dni = "000010";
  ASSERT_EQ(OpenLoansOf(inventory_as_dni).size(), 1u);
  EXPECT_EQ(OpenLoansOf(inventory_as_dni)[0].mfn, as_dni);
  // No record carries the date in field 10.
  EXPECT_EQ(FindOpenLoan(kDayText), 0);  // a date is no inventory
}

TEST_F(LoansTest, OpenLoansOfADniInPostingOrderAndUpperCased) {
  const int32_t a = Lend(Loan("000020", "ab123"));
  Lend(Loan("000021", "ZZ999"));
  // "ab123" and "AB123" share one key. ZZ999's record is left out, and the rest come back in
  // posting order.
  const int32_t b = Lend(Loan("000022", "AB123"));
  std::string dni = "ab123";
  std::vector<OpenLoan> loans = OpenLoansOf(dni);
  EXPECT_EQ(dni, "AB123");
  ASSERT_EQ(loans.size(), 2u);
  EXPECT_EQ(loans[0].mfn, a);
  EXPECT_EQ(loans[1].mfn, b);
}

TEST_F(LoansTest, AFailedRefreshRefusesTheLoan) {
  const std::string in_use = ReadFileBytes(loans_path().string() + ".FST");
  // Without the template the refresh fails, and CreateLoan returns before NewRecord.
  std::filesystem::remove(loans_path().string() + ".ori");
  SetToday(kDay + std::chrono::days(1));
  LoanResult r = CreateLoan(Loan("000123", "30111222"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "No se puede leer el archivo " + loans_path().string() +
                           ".ori: no se actualiz\xF3 el \xEDndice de pr\xE9stamos.");
  // Nothing was written: there is no record, and the table in use is byte for byte as before.
  EXPECT_EQ(engine::LastMfn(LoansArea), 0);
  EXPECT_EQ(ReadFileBytes(loans_path().string() + ".FST"), in_use);
}

TEST_F(LoansTest, ALoanWhoseFieldsCannotAllBeAddedIsNotWritten) {
  LoanFields loan = Loan("000123", "30111222");
  loan.item = std::string("^a000123\0^x", 11);  // a NUL cuts the engine's command
  LoanResult r = CreateLoan(loan);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kLoanNotWrittenMessage);
  ASSERT_FALSE(messages.empty());
  // rfind at position 0 checks that the captured message begins with this text.
  EXPECT_EQ(messages.back().rfind("Error -503 al grabar un campo.", 0), 0u) << messages.back();
  // Record 1 does not exist, so the read fails, and the DNI has no postings.
  engine::ReadRecord(LoansArea, 1);
  EXPECT_NE(engine::LastRc, 0);
  EXPECT_TRUE(Postings("30111222").empty());
}

TEST_F(LoansTest, ALoanHeldByAnotherDeskIsNotChanged) {
  const int32_t mfn = Lend(Loan("000123", "30111222"));
  // The second space opens the same master file and locks the loan, so ReturnLoan's
  // ReadRecordToChange fails with the lock error. The engine then sends kRecordInUseMessage to the
  // sink.
  const int32_t other_desk = IsisSpaNew(engine::EngineApp);
  ASSERT_EQ(IsisSpaMf(other_desk, loans_path().c_str()), 0);
  ASSERT_EQ(IsisRecLock(other_desk, mfn), 0);
  LoanResult r = ReturnLoan("000123");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(messages.back(), engine::kRecordInUseMessage);
  // Deleting the space lets go of it, and the record still has no return date.
  IsisSpaDelete(other_desk);
  engine::ReadRecord(LoansArea, mfn);
  EXPECT_EQ(engine::GetField(LoansArea, 70, 1), "");
}

}  // namespace
}  // namespace quillor::circulation
