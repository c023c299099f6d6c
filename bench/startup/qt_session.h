// Runs the main window on the Qt renderer without a person: a demo library made once, an
// operator file with one librarian, and a watcher that types the password into the login and
// answers message boxes as they appear.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace startup {

inline constexpr const char* kPassword = "demo";

// Makes the demo library in `folder` unless it exists, and the operator file (one librarian
// with every right) in `system_folder`, which becomes QUILLOR_SYSTEM_DIR. False with a
// message on stderr when the library cannot be made.
bool PrepareLibrary(const std::filesystem::path& folder,
                    const std::filesystem::path& system_folder);

// How the operator file's lines are hashed.
enum class Salts {
  kOnePerFile,  // as the program writes them
  kOnePerLine,  // as earlier versions wrote them
};

// Rewrites the operator file of `system_folder` with `count` operators, hashed with the
// default iterations; line `librarian_line` (from 1) is the librarian of kPassword, every
// right; the others have passwords of their own and the public catalogue only.
bool WriteOperators(const std::filesystem::path& system_folder, int count, int librarian_line,
                    Salts salts);

// Watches the modal windows of the running application every few milliseconds: the login gets
// the password and Enter; a message box is closed with its default button. `seen` is called
// with each such window (and its kind, "login" or "message") before it is answered. The
// watcher lives until the application ends.
void WatchModals(std::function<void(QWidget* window, const std::string& kind)> seen = {});

// Texts of the message boxes answered so far.
const std::vector<std::string>& AnsweredMessages();

// Lets pending events run (layouts, paints) for about `ms` milliseconds.
void Settle(int ms);

// The arguments of a screenshot program, "PROGRAM LIBRARY OUTPUT_FOLDER": both made absolute,
// the output folder created, and the library prepared (PrepareLibrary, with the operator file
// in OUTPUT_FOLDER/system). False, with the usage or the reason on stderr, when it cannot run.
bool ScreenshotFolders(int argc, char** argv, std::filesystem::path* library,
                       std::filesystem::path* out);

// Saves what `window` shows as FOLDER/NAME.png and prints the file's path.
void SaveScreenshot(QWidget* window, const std::filesystem::path& folder, const std::string& name);

}  // namespace startup
