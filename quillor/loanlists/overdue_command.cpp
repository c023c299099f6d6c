#include "quillor/loanlists/overdue_command.h"

#include <chrono>
#include <optional>

#include "engine/messages.h"
#include "engine/work_area.h"
#include "quillor/circulation/dates.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/shell/settings.h"

namespace quillor::loanlists {

namespace {

// "yyyymmdd" when it names a calendar day.
bool IsDateText(const std::string& text) {
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const std::chrono::year_month_day day{std::chrono::year{std::stoi(text.substr(0, 4))},
                                        std::chrono::month{unsigned(std::stoi(text.substr(4, 2)))},
                                        std::chrono::day{unsigned(std::stoi(text.substr(6, 2)))}};
  return day.ok();
}

// The day asked for: today without --today; nullopt for bad usage.
std::optional<std::string> DayOf(const std::vector<std::string>& args) {
  if (args.empty()) return circulation::TodayText();
  if (args.size() == 2 && args[0] == "--today" && IsDateText(args[1])) return args[1];
  return std::nullopt;
}

// The loans database of the library: its configured path, or the default.
std::string LoansPathOf(const std::string& home) {
  shell::Settings settings;
  shell::ReadSettingsFile(home + "/" + std::string(shell::kSettingsFileName), settings);
  return settings.LoansPath.empty() ? home + "/presta/presta" : settings.LoansPath;
}

bool OpenLoans(const std::string& path) {
  engine::StartEngine(2);
  engine::LoansArea = engine::WorkAreas[1];
  const size_t slash = path.find_last_of("/\\");
  engine::LoansArea.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  engine::LoansArea.name = path.substr(slash + 1);
  return engine::OpenDatabase(engine::LoansArea);
}

}  // namespace

int OverdueCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
  const std::optional<std::string> day = DayOf(args);
  if (!day) {
    err << kOverdueUsage << "\n";
    return 2;
  }
  engine::SetMessageSink([&err](const std::string& text) { err << text << "\n"; });
  const bool opened = OpenLoans(LoansPathOf(home));
  if (opened) out << ListText(OverdueMfnsOn(*day), true) << kCrLf;
  engine::StopEngine();
  engine::SetMessageSink(nullptr);
  if (!opened) err << "No se pudo abrir la base de pr\xE9stamos\n";
  return opened ? 0 : 1;
}

}  // namespace quillor::loanlists
