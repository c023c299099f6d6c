#include "quillor/shell/settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <vector>

#include "common/atomic_file.h"
#include "common/find_file.h"
#include "common/decimal.h"

namespace quillor::shell {
namespace {

// The lines of a text file without their line ends (LF or CR LF).
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (in.bad()) return std::nullopt;
  return lines;
}

// The leading numeric value of a settings text: blanks first, an optional sign, digits
// with an optional fraction ("12.5" under every locale); anything after is ignored. A
// text without a number reads 0.
double LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  return ParseLeadingDecimal(text.substr(i)).value_or(0);
}

// The value rounded to an integer of type T, or `fallback` when it does not fit.
template <typename T>
T IntegerOr(std::string_view text, T fallback) {
  double v = std::nearbyint(LeadingNumber(text));
  if (!(v >= std::numeric_limits<T>::min() && v <= std::numeric_limits<T>::max())) return fallback;
  return static_cast<T>(v);
}

bool NotZero(std::string_view text) { return IntegerOr<int32_t>(text, 0) != 0; }

// Writes `content` to `path` as a whole: a crash leaves the old file or the
// new one.
bool ReplaceFile(const std::string& path, const std::string& content, std::string* error) {
  if (!WriteFileAtomically(path, content)) return true;
  if (error) *error = "No se pudo grabar el archivo " + path;
  return false;
}

const char* Flag(bool v) { return v ? "1" : "0"; }

// A text value as one line: a line end inside it would shift every later value.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

const char* DeploymentModeName(DeploymentMode mode) {
  switch (mode) {
    case DeploymentMode::kSala:
      return "Sala";
    case DeploymentMode::kCentro:
      return "Centro";
    case DeploymentMode::kQrb:
      return "QRB";
    case DeploymentMode::kEscolar:
      break;
  }
  return "Escolar";
}

SettingsFileStatus ReadSettingsFile(const std::string& path, Settings& s) {
  const Settings defaults;
  s.DailyBackup = defaults.DailyBackup;
  s.LoanDays = defaults.LoanDays;
  s.LoanDaysEditable = defaults.LoanDaysEditable;
  s.BibPath = s.UsersPath = s.LoansPath = s.SpecPath = s.AuthPath = "";
  s.SuspensionDays = defaults.SuspensionDays;
  s.PrintLoanTicket = s.PrintReturnTicket = false;
  s.TicketHeader.clear();
  s.UsesCdu = defaults.UsesCdu;
  s.ShowF3Notice = defaults.ShowF3Notice;
  s.NoDuplicateInventory = s.AutoInventory = s.UseAuthorities = false;

  auto lines = ReadLines(path);
  if (!lines) return SettingsFileStatus::kMissing;
  // The file is read in the groups its versions grew by; a file may end after any of them.
  // One that ends inside a group gives the lines it has, and the rest keep their defaults.
  auto has = [&](size_t line) { return line <= lines->size(); };
  auto at = [&](size_t line) -> const std::string& { return (*lines)[line - 1]; };
  if (has(1)) s.DailyBackup = IntegerOr<int32_t>(at(1), 0) == 1;
  if (has(2)) s.LoanDays = IntegerOr<int16_t>(at(2), defaults.LoanDays);
  if (has(3)) s.LoanDaysEditable = IntegerOr<int16_t>(at(3), defaults.LoanDaysEditable);
  if (has(4)) s.BibPath = at(4);
  if (has(5)) s.UsersPath = at(5);
  if (has(6)) s.LoansPath = at(6);
  if (has(7)) s.SpecPath = at(7);
  if (has(8)) s.SuspensionDays = IntegerOr<int16_t>(at(8), defaults.SuspensionDays);
  if (has(9)) s.PrintLoanTicket = NotZero(at(9));
  if (has(10)) s.PrintReturnTicket = NotZero(at(10));
  if (has(11)) s.TicketHeader = at(11);
  if (has(12)) s.UsesCdu = IntegerOr<int32_t>(at(12), defaults.UsesCdu);
  if (has(13)) s.ShowF3Notice = IntegerOr<int32_t>(at(13), 1) == 0;
  if (has(14)) s.NoDuplicateInventory = NotZero(at(14));
  if (has(15)) s.AutoInventory = NotZero(at(15));
  if (has(16)) s.UseAuthorities = NotZero(at(16));
  if (has(17)) s.AuthPath = at(17);
  return SettingsFileStatus::kOk;
}

bool WriteSettingsFile(const std::string& path, const Settings& s, std::string* error) {
  const std::string values[] = {
      Flag(s.DailyBackup),
      std::to_string(s.LoanDays),
      std::to_string(s.LoanDaysEditable),
      OneLine(s.BibPath),
      OneLine(s.UsersPath),
      OneLine(s.LoansPath),
      OneLine(s.SpecPath),
      std::to_string(s.SuspensionDays),
      Flag(s.PrintLoanTicket),
      Flag(s.PrintReturnTicket),
      OneLine(s.TicketHeader),
      std::to_string(s.UsesCdu),
      Flag(!s.ShowF3Notice),
      Flag(s.NoDuplicateInventory),
      Flag(s.AutoInventory),
      Flag(s.UseAuthorities),
      OneLine(s.AuthPath),
  };
  std::string content;
  for (const std::string& v : values) content += v + "\r\n";
  return ReplaceFile(path, content, error);
}

namespace {

struct InstallationName {
  const char* name;
  std::string Settings::*field;
};
const InstallationName kInstallationNames[] = {
    {"InstitutionCode", &Settings::InstitutionCode},
    {"InstitutionLocation", &Settings::InstitutionLocation},
    {"OperatorFileKey", &Settings::OperatorFileKey},
    {"QrbBibPath", &Settings::QrbBibPath},
    {"QrbLoansPath", &Settings::QrbLoansPath},
    {"QrbUsersPath", &Settings::QrbUsersPath},
    {"QrbSpecPath", &Settings::QrbSpecPath},
};

bool ValidOperatorFileKey(std::string_view key) {
  if (key.size() != kDefaultOperatorFileKey.size()) return false;
  for (char c : key) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

bool ReadInstallationFile(const std::string& path, Settings& s) {
  auto lines = ReadLines(path);
  if (!lines) return false;
  for (const std::string& line : *lines) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string_view name(line.data(), eq);
    std::string value = line.substr(eq + 1);
    for (const InstallationName& n : kInstallationNames) {
      if (name != n.name) continue;
      if (n.field == &Settings::OperatorFileKey && !ValidOperatorFileKey(value)) break;
      s.*n.field = value;
    }
  }
  return true;
}

bool WriteInstallationFile(const std::string& path, const Settings& s, std::string* error) {
  std::string content;
  for (const InstallationName& n : kInstallationNames) {
    content += std::string(n.name) + "=" + OneLine(s.*n.field) + "\r\n";
  }
  return ReplaceFile(path, content, error);
}

std::string SettingsFilePath(const std::string& program_folder) {
  return program_folder + "/" + std::string(kSettingsFileName);
}

std::string InstallationFilePath(const std::string& program_folder) {
  return program_folder + "/" + std::string(kInstallationFileName);
}

namespace {

bool Exists(const std::string& folder, std::string_view relative) {
  return FindFileAnyCase(UnderFolder(folder, relative)).has_value();
}

}  // namespace

std::string UnderFolder(const std::string& folder, std::string_view relative) {
  std::string path = folder;
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (!relative.empty() && relative.front() != '\\' && relative.front() != '/') path += '/';
  for (char c : relative) path += c == '\\' ? '/' : c;
  return path;
}

void ApplyDefaultPaths(const std::string& folder, Settings& settings) {
  if (settings.BibPath.empty()) settings.BibPath = UnderFolder(folder, "\\marc\\marc");
  if (settings.LoansPath.empty()) settings.LoansPath = UnderFolder(folder, "\\presta\\presta");
  if (settings.UsersPath.empty()) settings.UsersPath = UnderFolder(folder, "\\usua\\usua");
  if (settings.SpecPath.empty()) {
    settings.SpecPath = Exists(folder, "\\marcesp\\marcsp.mst")
                            ? UnderFolder(folder, "\\marcesp\\marcsp")
                            : UnderFolder(folder, "\\marcbe\\marcbe");
  }
}

DeploymentMode ModeFromMarkerFiles(const std::string& folder, Settings& settings) {
  DeploymentMode mode = DeploymentMode::kEscolar;
  if (Exists(folder, "\\qrb.soy")) {
    mode = DeploymentMode::kQrb;
    settings.BibPath = settings.QrbBibPath;
    settings.LoansPath = settings.QrbLoansPath;
    settings.UsersPath = settings.QrbUsersPath;
    settings.SpecPath = settings.QrbSpecPath;
  }
  if (Exists(folder, "\\sala.soy")) mode = DeploymentMode::kSala;
  if (Exists(folder, "\\centro.soy")) {
    mode = DeploymentMode::kCentro;
    settings.SpecPath = UnderFolder(folder, "\\marcdo\\marcdo");
  }
  return mode;
}

Settings LibrarySettings(const std::string& folder, DeploymentMode* mode) {
  Settings settings;
  ReadInstallationFile(InstallationFilePath(folder), settings);
  ReadSettingsFile(SettingsFilePath(folder), settings);
  ApplyDefaultPaths(folder, settings);
  const DeploymentMode found = ModeFromMarkerFiles(folder, settings);
  if (mode) *mode = found;
  return settings;
}

}  // namespace quillor::shell
