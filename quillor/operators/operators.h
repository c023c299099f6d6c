// Operators, their six rights and the operator file; logging an operator in.
//
// The operator file "quillor1.ini" lives in the system folder (platform::WindowsFolder()) and
// is shared by every installation of the computer. One line per operator, CR LF, each line
// Scramble(key, plain line) where the plain line is
//     password field, "%", six characters "1"/"0" (rights 1 to 6), name.
// The password field we write is a salted PBKDF2-HMAC-SHA256 record (password_hash.h). Every
// line's record carries the file's one salt, so a login hashes the typed password once. Lines
// of older files hold the password itself, or a record with a salt of its own; they still log
// in, and the next save hashes them with the file's salt wherever the password is known (a
// plain field; a password typed at login or in the administration dialog).
//
//   quillor::operators::OperatorFileOptions file{platform::WindowsFolder(),
//                                               settings.OperatorFileKey};
//   switch (quillor::operators::LogIn(file)) {
//     case LoginResult::kEndProgram: return;                  // close the program
//     case LoginResult::kFirstOperator: ...                   // every menu but "Configuración"
//     case LoginResult::kLoggedIn: ApplyRights(CurrentOperator);
//   }
//
// Everything runs on the user-interface thread; the dialogs go through ui::Backend.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillor/operators/operator_file_key.h"
#include "quillor/operators/password_hash.h"

namespace quillor::operators {

inline constexpr int kMaxOperators = 15;
inline constexpr int kRightCount = 6;
inline constexpr std::string_view kOperatorFileName = "quillor1.ini";

// The rights, numbered as the file stores them.
enum Right : int {
  kCatalogacion = 1,     // catalogue mode
  kCirculacion = 2,      // circulation mode
  kOpac = 3,             // public catalogue
  kClaves = 4,           // operator administration and configuration
  kGrabarRegistros = 5,  // the "Edición" tab and the "Editar" button
  kUtilitarios = 6,      // the "Utilitarios" tab
};

struct Operator {
  std::string name;
  // The password field as stored: a hash record, or the password itself for a line of an
  // older file. Never shown; compare typed passwords with PasswordMatches.
  std::string password_field;
  std::array<bool, kRightCount> rights{};

  bool Has(Right r) const { return rights[static_cast<int>(r) - 1]; }
  // The typed password is this operator's (exact, case included).
  bool PasswordMatches(std::string_view typed) const;
};

// Program-wide: the operators of the file in file order (entry 1 of the system is
// OperatorTable[0]; OperatorCount is size()), and the operator logged in. Set by LogIn.
extern std::vector<Operator> OperatorTable;
extern Operator CurrentOperator;

struct OperatorFileOptions {
  std::string folder;  // where the file lives: platform::WindowsFolder(); tests: a temp folder
  std::string key{kDefaultOperatorFileKey};  // 12 characters (Settings::OperatorFileKey)
  int hash_iterations = 0;  // PBKDF2 iterations of new hashes; 0: kDefaultHashIterations
};

// "<folder>/quillor1.ini".
std::string OperatorFilePath(const OperatorFileOptions& options);

// ---- The line shift ----
// Character i (from 0) of the text is paired with key[i % key.size()]. Scramble adds the key
// character's code and subtracts 255 when the sum reaches 256; Unscramble subtracts it and
// adds 255 when negative. Codes 1 to 254 round-trip; an empty key leaves the text as it is.
std::string Scramble(std::string_view text, std::string_view key);
std::string Unscramble(std::string_view text, std::string_view key);

// ---- The file ----
// Reads the file into `table` (cleared first): each line unscrambled and split at its first
// "%"; a line without "%" or shorter than the six rights is skipped; at most kMaxOperators
// lines are read. False when the file does not exist or cannot be read.
bool ReadOperatorFile(const OperatorFileOptions& options, std::vector<Operator>& table);

// The salt of the file whose lines are `table`: the one most hash records share (the earliest
// line's on a tie), or a fresh one with options.hash_iterations when no line has a record.
// nullopt when a fresh salt is needed and the system gives no random bytes.
std::optional<HashSalt> FileSalt(const std::vector<Operator>& table,
                                 const OperatorFileOptions& options);

// The password field for a password typed for a line of `table`: its hash with the file's
// salt; "" when it cannot be made (then nothing must be saved).
std::string NewPasswordField(std::string_view password, const std::vector<Operator>& table,
                             const OperatorFileOptions& options);

// Rewrites the file whole from `table`. Plain password fields (lines of older files, passwords
// just typed) are hashed with the file's salt on the way, in `table` too. A line that the shift
// cannot carry (a character that does not round-trip, or a line end) refuses the save. The new file
// is written beside the old one and renamed over it. False, with a Spanish `error`, when nothing
// was written.
bool WriteOperatorFile(const OperatorFileOptions& options, std::vector<Operator>& table,
                       std::string* error = nullptr);

// ---- Login ----
enum class LoginResult {
  kLoggedIn,       // a password of the file: CurrentOperator and OperatorTable are set
  kFirstOperator,  // first run: the file was made with this administrator, every right
  kEndProgram,     // an empty password, Escape or the dialog closed: the program ends
};

inline constexpr const char* kWrongPasswordMessage = "Clave incorrecta";
inline constexpr const char* kEmptyAdministratorNameMessage = "Ingrese el nombre del administrador";

// Shows the login dialog "FClaves" modally until a password of the operator file is typed.
// Without the file (the first run) the dialog asks for a name and a password and creates the
// file with that administrator ("%111111"); an empty name or password then asks again. A
// wrong password shows kWrongPasswordMessage and the dialog again. The typed password is
// hashed once per distinct salt of the file (once for a file we wrote). When two operators
// share a password, the later line wins. An operator whose line is of an older form (plain, or
// a salt of its own) gets, in OperatorTable, a field hashed with the file's salt, which the
// next save writes. Applying the rights to the main window is the caller's.
LoginResult LogIn(const OperatorFileOptions& options);

}  // namespace quillor::operators
