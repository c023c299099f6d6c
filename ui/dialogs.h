// Dialogs and desktop services for window code: message boxes, input boxes, open and save
// file dialogs, the clipboard, the mouse pointer, letting pending events run, the screen.
// Each call goes to the installed Backend (ui/backend.h): Qt in the programs, the headless
// backend in tests (scripted answers, every message recorded).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/types.h"

namespace ui {

// ---- Message box ----
enum class MsgButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel, kAbortRetryIgnore };
enum class MsgIcon { kNone, kCritical, kQuestion, kExclamation, kInformation };
enum class MsgAnswer { kOk, kCancel, kYes, kNo, kAbort, kRetry, kIgnore };

struct MessageBoxRequest {
  std::string text;
  MsgButtons buttons = MsgButtons::kOk;
  MsgIcon icon = MsgIcon::kNone;
  int default_button = 0;
  std::string title;
};

// The buttons of a set, in order, as answers.
std::vector<MsgAnswer> AnswersOf(MsgButtons buttons);
// The answer of the default button (the first when default_button is out of range).
MsgAnswer DefaultAnswer(const MessageBoxRequest& request);
// "OK", "Cancel", "Yes", ...: for logs and test messages.
const char* AnswerName(MsgAnswer answer);

// Shows a modal message box and gives the button chosen. Closing the box gives Cancel when
// the set has it, else the only button (OK) or No. A title "" is the application's title;
// default_button is the 0-based position of the button that Enter presses.
//   if (ui::MsgBox("¿Desea eliminar este subcampo?", ui::MsgButtons::kYesNo) ==
//       ui::MsgAnswer::kYes) ...
MsgAnswer MsgBox(std::string_view text, MsgButtons buttons = MsgButtons::kOk,
                 std::string_view title = "");
MsgAnswer MsgBox(std::string_view text, MsgButtons buttons, MsgIcon icon,
                 std::string_view title = "", int default_button = 0);

// ---- Input box ----
struct InputBoxRequest {
  std::string prompt;
  std::string title;
  std::string default_text;
  std::optional<Point> position;
};
// The text typed, or "" when the user cancels. A title "" is the application's title;
// `position` is the box's top-left corner on the screen in twips (none: centred).
std::string InputBox(std::string_view prompt, std::string_view title = "",
                     std::string_view default_text = "",
                     std::optional<Point> position = std::nullopt);

// ---- Open and save file dialogs ----
struct FileFilter {
  std::string description;            // "Archivos RTF (*.rtf)"
  std::vector<std::string> patterns;  // "*.rtf"; several in one text are split at ';'
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};
// Reads "desc|pattern|desc|pattern...". A description without a pattern gets "*"; empty
// parts are dropped.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

struct FileDialogRequest {
  bool save = false;
  std::vector<FileFilter> filters;  // the first one is selected
  std::string title;
  std::string initial_folder;
  std::string file_name;  // proposed name
  bool hide_read_only = true;
};
// The standard open / save dialog with the filter texts of the system ("desc|pattern|...",
// first filter selected, read-only files hidden): the chosen path, "" when cancelled.
std::string AskOpenFile(std::string_view filter);
std::string AskSaveFile(std::string_view filter);
std::string AskFile(const FileDialogRequest& request);

// ---- Clipboard: one content, offered as text and, when set as RTF, as rich text ----
namespace clipboard {
void Clear();
void SetText(std::string_view text);
std::string Text();
// Rich text content, offered with its plain text. A text that is not RTF is offered as an
// RTF document holding that text, so that other programs receive valid RTF.
void SetRtf(std::string_view rtf);
// The rich text content as RTF ("" when the clipboard holds none).
std::string Rtf();
// The rich text content as plain text; the plain text when the clipboard holds no rich text
// (pasting what a plain-text program copied must not empty a field).
std::string RtfAsText();
}  // namespace clipboard

// ---- Mouse pointer ----
enum class MousePointer { kDefault, kHourglass, kArrow, kHand };
void SetMousePointer(MousePointer pointer);
MousePointer CurrentMousePointer();
// Shows the hourglass for the life of the object and restores the previous pointer.
class HourglassScope {
 public:
  HourglassScope();
  ~HourglassScope();
  HourglassScope(const HourglassScope&) = delete;
  HourglassScope& operator=(const HourglassScope&) = delete;

 private:
  MousePointer previous_;
};

// Lets pending events (repaints, clicks on a cancel button, timers) run.
void DoEvents();

// The screen size in twips.
Size ScreenSize();

// Title used by message and input boxes that give none ("Quillor" unless set).
void SetAppTitle(std::string_view title);
const std::string& AppTitle();

}  // namespace ui
