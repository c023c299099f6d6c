// The program-wide settings of quillor and the two files that keep them in the program
// folder:
//
//   "quillor.cfg"      the configuration file: 17 lines, one value each, CR LF (see below).
//   "instalacion.cfg"  settings of the installation that the configuration file does not
//                      carry: the institution values, the operator-file key and the paths of
//                      the QRB deployment mode. Lines "Name=value", CR LF; unknown names and
//                      lines without "=" are ignored; a missing file or name keeps the default.
//
// Both files hold CP1252 text, as the program does; nothing here converts code pages.
//
//   quillor::shell::Settings s;                              // the defaults
//   ReadInstallationFile(home + "/instalacion.cfg", s);      // before LogIn: it needs the key
//   if (ReadSettingsFile(home + "/quillor.cfg", s) == SettingsFileStatus::kMissing)
//     ui::MsgBox(kNoSettingsFileMessage);
//   ...
//   WriteSettingsFile(home + "/quillor.cfg", s);             // at exit: always 17 lines
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "quillor/operators/operator_file_key.h"

namespace quillor::shell {

inline constexpr std::string_view kSettingsFileName = "quillor.cfg";
inline constexpr std::string_view kInstallationFileName = "instalacion.cfg";
inline constexpr std::string_view kNoSettingsFileMessage =
    "No existe archivo de configuraci\xF3n. Se trabajar\xE1 con valores por default";

using operators::kDefaultOperatorFileKey;

// The deployment mode, chosen at every start by the marker files of the program folder.
enum class DeploymentMode { kEscolar, kSala, kCentro, kQrb };
// "Escolar", "Sala", "Centro" or "QRB".
const char* DeploymentModeName(DeploymentMode mode);

// Every field starts at its value for a program folder without configuration file.
struct Settings {
  // ---- The configuration file, in its line order (line 13 stores !ShowF3Notice) ----
  bool DailyBackup = false;           // 1: the day's backup at the first exit of each day
  int16_t LoanDays = 7;               // 2: default loan period in days
  int16_t LoanDaysEditable = 0;       // 3: 1 when the desk operator may change the loan days
  std::string BibPath;                // 4: database paths without extension ("" = default)
  std::string UsersPath;              // 5
  std::string LoansPath;              // 6
  std::string SpecPath;               // 7
  int16_t SuspensionDays = 0;         // 8: days of suspension per day of delay
  bool PrintLoanTicket = false;       // 9
  bool PrintReturnTicket = false;     // 10
  std::string TicketHeader;           // 11: header line of the tickets
  int32_t UsesCdu = 0;                // 12: 1 CDU, 0 CDD
  bool ShowF3Notice = false;          // 13: stored inverted ("1" = notice disabled)
  bool NoDuplicateInventory = false;  // 14
  bool AutoInventory = false;         // 15
  bool UseAuthorities = false;        // 16: open and use the authorities database
  std::string AuthPath;               // 17

  // ---- The installation file ----
  // Subfield a of the cataloguing source (field 40) of saved and imported records.
  std::string InstitutionCode;
  // Field 852 after the indicators "##"; already in subfield form ("^a...").
  std::string InstitutionLocation;
  // Key of the operator file (see kDefaultOperatorFileKey). Every installation of a computer
  // shares that file, so they must share the key.
  std::string OperatorFileKey{kDefaultOperatorFileKey};
  // Paths that the QRB mode imposes, in this platform's form (the shared network drive G: and
  // the local drive C: of the desktops the system came from, mounted under /mnt).
  std::string QrbBibPath = "/mnt/g/ptec/qrbnet/marc/marc";
  std::string QrbLoansPath = "/mnt/c/quillor/presta/presta";
  std::string QrbUsersPath = "/mnt/c/quillor/usua/usua";
  std::string QrbSpecPath = "/mnt/g/ptec/marcsp/marcsp";
};

// ---- The configuration file ----

enum class SettingsFileStatus {
  kOk,       // read; fields after the file's last line keep their defaults
  kMissing,  // no such file (or it cannot be opened): every field of the file has its default
};

// Sets the configuration file's 17 fields to their defaults, then reads `path` in groups:
// lines 1-3, 4-7, 8, 9-11, 12, 13, 14-15, 16-17. The file may end after any line; the fields
// of the lines it lacks keep their defaults. Numbers are read by their leading numeric value
// (blanks around it are ignored, a text without one reads 0, a fraction rounds); a number
// outside its field's range keeps the default. Line 1 is true only for 1, line 13 gives
// ShowF3Notice = (value == 0), the other Booleans are true when not 0. Texts are whole lines.
// LF or CR LF line ends. The installation fields are not touched.
SettingsFileStatus ReadSettingsFile(const std::string& path, Settings& settings);

// Writes the 17 lines of the configuration file (numbers without blanks, Booleans "1"/"0",
// line 13 "0" when the notice is shown, CR LF after every line). The file is written beside
// `path` and renamed over it, so a failed write leaves the old file. False (and `error`, in
// Spanish, when given) when it cannot be written.
bool WriteSettingsFile(const std::string& path, const Settings& settings,
                       std::string* error = nullptr);

// ---- The installation file ----

// Reads the names InstitutionCode, InstitutionLocation, OperatorFileKey, QrbBibPath,
// QrbLoansPath, QrbUsersPath and QrbSpecPath; the others keep their values. An
// OperatorFileKey that is not 12 printable characters is ignored. False when the file is
// missing (normal for a new installation).
bool ReadInstallationFile(const std::string& path, Settings& settings);

// Writes every name of the installation file (same safety as WriteSettingsFile).
bool WriteInstallationFile(const std::string& path, const Settings& settings,
                           std::string* error = nullptr);

// The two files of a program folder ("<folder>/quillor.cfg", "<folder>/instalacion.cfg").
std::string SettingsFilePath(const std::string& program_folder);
std::string InstallationFilePath(const std::string& program_folder);

// "<folder>/<relative>", where `relative` may use "\" or "/" ("\marc\marc").
std::string UnderFolder(const std::string& folder, std::string_view relative);

// Empty database paths become the program folder's: "\marc\marc", "\presta\presta",
// "\usua\usua", and "\marcesp\marcsp" when its master file exists, else "\marcbe\marcbe".
void ApplyDefaultPaths(const std::string& folder, Settings& settings);

// The deployment mode from the marker files "qrb.soy", "sala.soy" and "centro.soy", tested in
// that order, each overriding the ones before. "qrb.soy" imposes the QRB paths of the
// installation settings; "centro.soy" the specification database "\marcdo\marcdo".
DeploymentMode ModeFromMarkerFiles(const std::string& folder, Settings& settings);

// The settings of the library in `folder` as the program reads them at start-up, for work
// without windows: the installation file, the configuration file, the default paths and the
// deployment mode of the marker files (also given in `mode`).
Settings LibrarySettings(const std::string& folder, DeploymentMode* mode = nullptr);

}  // namespace quillor::shell
