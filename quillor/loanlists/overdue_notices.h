// Overdue notices: one page per reader with overdue loans, for the reader
// or the family. Readers are found by DNI in the users database (UsersArea)
// for their grade and shift; the pages are sorted by grade, then shift, then
// name.
//
//   std::vector<OverdueNotice> notices = OverdueNotices(IndexedOverdueMfns(), TodayText());
//   for (const OverdueNotice& n : notices) printer.PrintDrawing(NoticePage(n, header, today));
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/printing.h"

namespace quillor::loanlists {

struct OverdueItem {
  std::string inventory;  // 10
  std::string title;      // 30
  std::string due_date;   // 50, "yyyymmdd"
  int days_late = 0;
};

struct OverdueNotice {
  std::string dni;
  std::string name;   // loan field 25
  std::string grade;  // reader field 70 ("" when the reader is not found)
  std::string shift;  // reader field 75
  std::vector<OverdueItem> items;
};

// The notices of the loans `mfns` of LoansArea that are overdue on `today`
// ("yyyymmdd"), one per reader (DNI in the index's form); loans without a
// DNI are left out.
std::vector<OverdueNotice> OverdueNotices(const std::vector<int32_t>& mfns,
                                          const std::string& today);

// The page of one notice: `institution`, the date, the reader, grade and
// shift, each item with its due date and days late, and a short text.
platform::Drawing NoticePage(const OverdueNotice& notice, const std::string& institution,
                             const std::string& today);

}  // namespace quillor::loanlists
