#include "ui/dialogs.h"

#include "ui/backend.h"
#include "ui/richtext.h"

namespace ui {
namespace {

std::string& AppTitleStorage() {
  static std::string title = "Quillor";
  return title;
}

std::string TitleOr(const std::string& title) { return title.empty() ? AppTitleStorage() : title; }

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

MousePointer g_pointer = MousePointer::kDefault;

}  // namespace

std::vector<MsgAnswer> AnswersOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::kOk:
      return {MsgAnswer::kOk};
    case MsgButtons::kOkCancel:
      return {MsgAnswer::kOk, MsgAnswer::kCancel};
    case MsgButtons::kYesNo:
      return {MsgAnswer::kYes, MsgAnswer::kNo};
    case MsgButtons::kYesNoCancel:
      return {MsgAnswer::kYes, MsgAnswer::kNo, MsgAnswer::kCancel};
    case MsgButtons::kRetryCancel:
      return {MsgAnswer::kRetry, MsgAnswer::kCancel};
    case MsgButtons::kAbortRetryIgnore:
      return {MsgAnswer::kAbort, MsgAnswer::kRetry, MsgAnswer::kIgnore};
  }
  return {MsgAnswer::kOk};
}

MsgAnswer DefaultAnswer(const MessageBoxRequest& request) {
  std::vector<MsgAnswer> answers = AnswersOf(request.buttons);
  int i = request.default_button;
  return i >= 0 && i < static_cast<int>(answers.size()) ? answers[i] : answers.front();
}

const char* AnswerName(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::kOk:
      return "OK";
    case MsgAnswer::kCancel:
      return "Cancel";
    case MsgAnswer::kYes:
      return "Yes";
    case MsgAnswer::kNo:
      return "No";
    case MsgAnswer::kAbort:
      return "Abort";
    case MsgAnswer::kRetry:
      return "Retry";
    case MsgAnswer::kIgnore:
      return "Ignore";
  }
  return "?";
}

MsgAnswer MsgBox(std::string_view text, MsgButtons buttons, std::string_view title) {
  return MsgBox(text, buttons, MsgIcon::kNone, title);
}

MsgAnswer MsgBox(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title,
                 int default_button) {
  MessageBoxRequest request{std::string(text), buttons, icon, default_button,
                            TitleOr(std::string(title))};
  return CurrentBackend().MessageBox(request);
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view default_text,
                     std::optional<Point> position) {
  InputBoxRequest request{std::string(prompt), TitleOr(std::string(title)),
                          std::string(default_text), position};
  return CurrentBackend().InputBox(request).value_or("");
}

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
  std::vector<std::string> parts = Split(filter, '|');
  std::vector<FileFilter> filters;
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilter f;
    f.description = parts[i];
    if (i + 1 < parts.size()) {
      for (const std::string& p : Split(parts[i + 1], ';')) {
        std::string pattern = Trim(p);
        if (!pattern.empty()) f.patterns.push_back(pattern);
      }
    }
    if (f.description.empty() && f.patterns.empty()) continue;
    if (f.patterns.empty()) f.patterns.push_back("*");
    if (f.description.empty()) f.description = f.patterns.front();
    filters.push_back(std::move(f));
  }
  return filters;
}

std::string AskFile(const FileDialogRequest& request) {
  return CurrentBackend().FileDialog(request);
}

std::string AskOpenFile(std::string_view filter) {
  FileDialogRequest request;
  request.filters = ParseFileFilter(filter);
  return AskFile(request);
}

std::string AskSaveFile(std::string_view filter) {
  FileDialogRequest request;
  request.save = true;
  request.filters = ParseFileFilter(filter);
  return AskFile(request);
}

namespace clipboard {
void Clear() { CurrentBackend().ClearClipboard(); }
void SetText(std::string_view text) { CurrentBackend().SetClipboardText(std::string(text)); }
std::string Text() { return CurrentBackend().ClipboardText(); }
void SetRtf(std::string_view rtf) {
  RichText doc = ParseRtf(rtf);
  CurrentBackend().SetClipboardRtf(IsRtf(rtf) ? std::string(rtf) : WriteRtf(doc), doc.text());
}
std::string Rtf() { return CurrentBackend().ClipboardRtf(); }
std::string RtfAsText() {
  std::string rtf = Rtf();
  return rtf.empty() ? Text() : RtfToText(rtf);
}
}  // namespace clipboard

void SetMousePointer(MousePointer pointer) {
  g_pointer = pointer;
  CurrentBackend().SetMousePointer(pointer);
}

MousePointer CurrentMousePointer() { return g_pointer; }

HourglassScope::HourglassScope() : previous_(g_pointer) {
  SetMousePointer(MousePointer::kHourglass);
}

HourglassScope::~HourglassScope() { SetMousePointer(previous_); }

void DoEvents() { CurrentBackend().DoEvents(); }

Size ScreenSize() { return CurrentBackend().ScreenSize(); }

void SetAppTitle(std::string_view title) { AppTitleStorage() = title; }

const std::string& AppTitle() { return AppTitleStorage(); }

}  // namespace ui
