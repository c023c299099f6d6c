/*
 * Prints the list of loans overdue on a given day and, on request, writes one notice page per
 * overdue reader into a PDF, without windows. The arguments become a Request, the library settings
 * give the database paths, and engine messages go to `err` while the engine runs. The overdue
 * loans come from a full scan of the loans master file (OverdueMfnsOn), so the result does not
 * depend on when the index was last regenerated. The exit code is 2 for bad usage, 1 when the
 * loans database cannot be opened or the notices cannot be written, and 0 otherwise.
 */
#include "quillor/loanlists/overdue_command.h"

#include <chrono>
#include <optional>

#include "engine/messages.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/overdue_notices.h"
#include "quillor/shell/settings.h"

namespace quillor::loanlists {

namespace {

// "yyyymmdd" when it names a calendar day.
bool IsDateText(const std::string& text) {
  // The digit check comes first so that every std::stoi below gets only digits and cannot throw.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                        std::chrono::month{unsigned(std::stoi(text.substr(4, 2)))},
                                        std::chrono::day{unsigned(std::stoi(text.substr(6, 2)))}};
  // year_month_day::ok rejects days that the calendar lacks, so "20250230" fails here although it
  // has eight digits.
  return day.ok();
}

struct Request {
  std::string day;      // "yyyymmdd"
  std::string notices;  // PDF file of the notices, "" for none
};

// The options: --today and --notices, each once at most; nullopt for bad
// usage.
std::optional<Request> RequestOf(const std::vector<std::string>& args) {
  // Without --today the day is today; without --notices no PDF is written, so an empty argument
  // list is a valid request.
  Request request{circulation::TodayText(), ""};
  bool day_given = false;
  // Arguments come in option/value pairs. An odd count, an empty value, an unknown option, a
  // second --today, a second --notices or a malformed date each make the request invalid. For
  // example, {"--today", "20250621", "--notices", "a.pdf"} gives day "20250621" and notices
  // "a.pdf".
  for (size_t i = 0; i < args.size(); i += 2) {
    if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
    if (args[i] == "--today" && !day_given && IsDateText(args[i + 1])) {
      request.day = args[i + 1];
      day_given = true;
    } else if (args[i] == "--notices" && request.notices.empty()) {
      request.notices = args[i + 1];
    } else {
      return std::nullopt;
    }
  }
  return request;
}

// Copies the work area's table entry and then splits `path` after its last slash or backslash. For
// "/data/presta" the folder is "/data/" and the name "presta"; without a separator npos + 1 wraps
// to 0, so the folder is "" and the name is the whole path.
bool Open(engine::WorkArea& area, int entry, const std::string& path) {
  area = engine::WorkAreas[entry];
  const size_t slash = path.find_last_of("/\\");
  area.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  area.name = path.substr(slash + 1);
  return engine::OpenDatabase(area);
}

// Writes the notices of the loans overdue on `day` into the PDF `path`.
bool WriteNotices(const std::string& path, const std::string& day, const std::string& institution,
                  const PdfPrinterOpener& open_pdf, std::ostream& err) {
  // Without an opener there is no printer at all, so this counts as a failure to create the file.
  std::unique_ptr<platform::Printer> printer = open_pdf ? open_pdf(path) : nullptr;
  if (!printer) {
    err << "No se pudo crear el archivo " << path << "\n";
    return false;
  }
  // The notices use the same full-scan MFNs as the printed list, and each notice becomes one drawn
  // page.
  for (const OverdueNotice& notice : OverdueNotices(OverdueMfnsOn(day), day))
    printer->PrintDrawing(NoticePage(notice, institution, day));
  // EndDoc finishes the document, and its status decides the result, so a write error shows up
  // only here.
  const platform::PrintStatus status = printer->EndDoc();
  if (!status.ok) err << "No se pudieron escribir los avisos: " << status.error << "\n";
  return status.ok;
}

}  // namespace

int OverdueCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err, const PdfPrinterOpener& open_pdf) {
  const std::optional<Request> request = RequestOf(args);
  if (!request) {
    err << kOverdueUsage << "\n";
    return 2;
  }
  const shell::Settings settings = shell::LibrarySettings(home);
  // The sink captures `err` by reference, so it is cleared after StopEngine, before `err` can go
  // out of scope.
  engine::SetMessageSink([&err](const std::string& text) { err << text << "\n"; });
  engine::StartEngine(3);
  bool done = Open(engine::LoansArea, 1, settings.LoansPath);
  if (!done) err << "No se pudo abrir la base de pr\xE9stamos\n";
  // The list is printed before the notices are tried, so it appears on `out` even when writing the
  // PDF fails afterwards.
  if (done) out << ListText(OverdueMfnsOn(request->day), true) << kCrLf;
  if (done && !request->notices.empty()) {
    Open(engine::UsersArea, 2, settings.UsersPath);  // without it, notices lack grade and shift
    done = WriteNotices(request->notices, request->day, settings.TicketHeader, open_pdf, err);
  }
  engine::StopEngine();
  engine::SetMessageSink(nullptr);
  // done is false when the loans database did not open or the notices failed.
  return done ? 0 : 1;
}

}  // namespace quillor::loanlists
