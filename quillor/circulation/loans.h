// Loan records of the loans database (LoansArea): creating, returning and
// renewing loans, their states, the loan line, and the open loans of a copy
// or of a reader as the loans index gives them.
//
// A loan record has one occurrence of each field:
//   10 inventory number   12 copy data (the holdings occurrence, or an author)
//   20 reader's DNI       25 reader's name ("Surname, Names")   26 reader type
//   30 title              100 operator   60 loan date   50 due date
//   70 return date (absent while the loan is open)
// Dates are "yyyymmdd". The index gives an open loan the keys of its DNI and
// of its inventory number, with no prefix; a key may therefore also be a loan
// date or another reader's inventory, so lookups keep only the postings whose
// record carries the value in the matching field.
//
//   LoanFields loan{.inventory = "000123", .dni = "30111222", ...,
//                   .loan_date = TodayText(), .due_date = TodayPlus(7)};
//   LoanResult r = CreateLoan(loan);
//   if (!r.ok) ui::MsgBox(r.message);
//
// Every operation uses LoansArea's one record buffer and leaves in it the
// record it read or wrote last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillor::circulation {

struct LoanFields {
  std::string inventory;      // 10
  std::string item;           // 12
  std::string dni;            // 20
  std::string reader_name;    // 25
  std::string reader_type;    // 26
  std::string title;          // 30
  std::string operator_name;  // 100
  std::string loan_date;      // 60
  std::string due_date;       // 50
};

// The outcome of a loan operation: ok, the loan record's MFN, or a message
// (Spanish) for the operator.
struct LoanResult {
  bool ok = false;
  int32_t mfn = 0;
  std::string message;
};

inline constexpr const char* kNoLoanToReturnMessage =
    "No encuentro el registro del pr\xE9stamo. No pude devolver";
inline constexpr const char* kNoLoanToRenewMessage =
    "No encuentro el registro del pr\xE9stamo. No pude renovar";
inline constexpr const char* kLoanNotWrittenMessage =
    "No se pudieron asentar todos los datos del pr\xE9stamo: no se grab\xF3.";

// Regenerates the loans FST in use (LoansArea's path + ".FST") from its
// template (path + ".ori") with Today(). Not ok, with the message of
// WriteDatedFst, when the template cannot be read or the table written; the
// table in use then stays as it was.
LoanResult RefreshLoansFst();

// Refreshes the loans FST, then writes a new loan record with the fields in
// the order 10, 12, 20, 25, 26, 30, 100, 60, 50 (empty ones left out). Refused
// when the refresh fails (nothing is written) or when a field could not be
// added (the record is not written; kLoanNotWrittenMessage). The new record is
// indexed with the refreshed table (except where writes do not index).
LoanResult CreateLoan(const LoanFields& loan);

// Closes the open loan of `inventory`: field 70 = Today() when the record has
// none (a loan returned twice keeps its first return date). Not ok with
// kNoLoanToReturnMessage when no open loan carries the inventory; not ok when
// another desk holds the record (the engine has shown its message).
LoanResult ReturnLoan(const std::string& inventory);

// Renews the open loan of `inventory`: field 50 becomes Today() + `days`.
// Failures as ReturnLoan, with kNoLoanToRenewMessage.
LoanResult RenewLoan(const std::string& inventory, int days);

enum class LoanState { kOpen, kOverdue, kReturnedOnTime, kReturnedLate };

// The state of a loan from its due date (50), return date (70, "" when
// absent) and today ("yyyymmdd" texts compared as texts).
LoanState StateOf(const std::string& due, const std::string& returned, const std::string& today);

// The record in LoansArea's buffer as one line, formatted with PftPrestamo,
// which stays set as the area's display format.
std::string LoanLine();

// The open loan of a copy: the record of the last posting of the inventory
// key whose field 10 equals `inventory` in the index's form. It is read into
// the buffer; its MFN, or 0 when there is none. Field 70 is not looked at.
int32_t FindOpenLoan(const std::string& inventory);

// An open loan of a reader.
struct OpenLoan {
  int32_t mfn = 0;
  std::string inventory;  // 10
  std::string due_date;   // 50
  std::string line;       // LoanLine()
};

// The open loans of the reader `dni`, in the order of the DNI key's postings,
// keeping those whose field 20 equals the DNI in the index's form. `dni` is
// upper-cased in place (the form the lookups use). Field 70 is not looked at.
std::vector<OpenLoan> OpenLoansOf(std::string& dni);

// The number of OpenLoansOf(dni), without formatting lines.
int CountOpenLoans(const std::string& dni);

// `text` as the index keeps it: normalised (NormalizeKey) and cut at 30.
std::string IndexForm(const std::string& text);

}  // namespace quillor::circulation
