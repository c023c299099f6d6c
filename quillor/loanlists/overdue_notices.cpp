#include "quillor/loanlists/overdue_notices.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/readers.h"

namespace quillor::loanlists {

namespace {

using engine::LoansArea;

constexpr int kTwipsPerLine = 300;
constexpr int kLeftMargin = 1440;

std::string LoanField(int tag) { return engine::GetField(LoansArea, tag, 1); }

// Grade and shift of the reader of `dni`, when the users database has one.
void AddReaderData(OverdueNotice& notice) {
  const std::vector<int32_t> readers = circulation::OtherReadersWithDni(notice.dni, 0);
  if (readers.empty()) return;
  engine::ReadRecord(engine::UsersArea, readers.front());
  notice.grade = engine::GetField(engine::UsersArea, 70, 1);
  notice.shift = engine::GetField(engine::UsersArea, 75, 1);
}

}  // namespace

std::vector<OverdueNotice> OverdueNotices(const std::vector<int32_t>& mfns,
                                          const std::string& today) {
  std::map<std::string, OverdueNotice> by_dni;
  for (int32_t mfn : mfns) {
    engine::ReadRecord(LoansArea, mfn);
    if (engine::RecordMfn(LoansArea) != mfn || engine::IsDeleted(LoansArea)) continue;
    const std::string key = circulation::IndexForm(LoanField(20));
    const std::string due = LoanField(50);
    if (key.empty() ||
        circulation::StateOf(due, LoanField(70), today) != circulation::LoanState::kOverdue) {
      continue;
    }
    OverdueNotice& notice = by_dni[key];
    if (notice.dni.empty()) notice = {LoanField(20), LoanField(25), "", "", {}};
    notice.items.push_back(
        {LoanField(10), LoanField(30), due, circulation::DaysBetween(due, today)});
  }
  std::vector<OverdueNotice> notices;
  for (auto& [key, notice] : by_dni) {
    AddReaderData(notice);
    notices.push_back(std::move(notice));
  }
  std::stable_sort(notices.begin(), notices.end(), [](const auto& a, const auto& b) {
    return std::tie(a.grade, a.shift, a.name) < std::tie(b.grade, b.shift, b.name);
  });
  return notices;
}

platform::Drawing NoticePage(const OverdueNotice& notice, const std::string& institution,
                             const std::string& today) {
  platform::Drawing page;
  int top = 1440;
  auto line = [&](const std::string& text, double points = 11, bool bold = false) {
    page.texts.push_back({kLeftMargin, top, text, points, bold});
    top += static_cast<int>(kTwipsPerLine * points / 11);
  };
  line(institution, 14, true);
  line("Fecha: " + circulation::DisplayDate(today));
  top += kTwipsPerLine;
  line("Aviso de pr\xE9stamos vencidos", 13, true);
  top += kTwipsPerLine;
  line("Lector: " + notice.name + " (DNI: " + notice.dni + ")");
  line("Grado: " + notice.grade + "    Turno: " + notice.shift);
  top += kTwipsPerLine;
  line("Estimado lector: la biblioteca le recuerda que los siguientes materiales ya debieron");
  line("ser devueltos. Le agradecemos que los traiga a la brevedad.");
  top += kTwipsPerLine;
  for (const OverdueItem& item : notice.items) {
    line(item.inventory + " - " + item.title);
    line("    venci\xF3 el " + circulation::DisplayDate(item.due_date) + ", " +
         std::to_string(item.days_late) +
         (item.days_late == 1 ? " d\xED"
                                "a"
                              : " d\xED"
                                "as") +
         " de demora");
  }
  top += kTwipsPerLine;
  line("Muchas gracias.");
  return page;
}

}  // namespace quillor::loanlists
