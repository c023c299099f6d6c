// A backend without a screen, for tests, benchmarks and tools. Dialogs take their answers
// from queues that the test fills beforehand and are all recorded; modal forms run a script
// the test registers; timers run on a clock that only AdvanceTime moves.
//
// Unanswered questions take the default button's answer (an input box: cancel; a file
// dialog: cancel) and are reported through the problem hook, as is a modal form that has no
// script or that its script leaves shown (it is then hidden so that the caller goes on).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/backend.h"

namespace ui {

class Form;

struct ShownMessage {
  MessageBoxRequest request;
  MsgAnswer answer = MsgAnswer::kOk;
};
struct ShownInputBox {
  InputBoxRequest request;
  std::optional<std::string> answer;
};

class HeadlessBackend : public Backend {
 public:
  using ModalScript = std::function<void(Form&)>;

  HeadlessBackend();
  ~HeadlessBackend() override;

  // ---- Scripted answers, used in order ----
  void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }
  void QueueInput(std::string text) { inputs_.push_back(std::move(text)); }
  void QueueInputCancel() { inputs_.push_back(std::nullopt); }
  void QueueFile(std::string path) { files_.push_back(std::move(path)); }  // "" = cancel
  // The entry (by menu name) chosen in the next pop-up menu; "" dismisses it.
  void QueuePopupChoice(std::string menu_name) { popup_choices_.push_back(std::move(menu_name)); }
  // Runs `script` when the form named `form_name` is next shown modal; the form should be
  // hidden or unloaded when the script returns.
  void OnModal(std::string form_name, ModalScript script);
  int pending_answers() const { return static_cast<int>(answers_.size()); }
  int pending_inputs() const { return static_cast<int>(inputs_.size()); }
  int pending_files() const { return static_cast<int>(files_.size()); }
  int pending_modal_scripts() const { return static_cast<int>(modal_scripts_.size()); }

  // ---- What was shown ----
  const std::vector<ShownMessage>& messages() const { return messages_; }
  // Texts of the messages shown, in order.
  std::vector<std::string> message_texts() const;
  const std::vector<ShownInputBox>& input_boxes() const { return input_boxes_; }
  const std::vector<FileDialogRequest>& file_dialogs() const { return file_dialogs_; }
  // Names of pop-up menus shown, in order.
  const std::vector<std::string>& popups() const { return popups_; }
  // "name" for each Show, "name (modal)" for each ShowModal, in order.
  const std::vector<std::string>& forms_shown() const { return forms_shown_; }
  void ClearRecords();

  // ---- Clock and timers ----
  // Moves the clock on by ms, firing each running timer of every loaded form as often as
  // its interval allows, in time order.
  void AdvanceTime(long long ms);
  int do_events_count() const { return do_events_count_; }

  // ---- Desktop ----
  void SetScreenSize(Size twips) { screen_ = twips; }
  MousePointer mouse_pointer() const { return pointer_; }

  // Called with a description of each problem (see the header comment). Default: none.
  void SetProblemHook(std::function<void(const std::string&)> hook) { problem_ = std::move(hook); }
  const std::vector<std::string>& problems() const { return problems_; }

  // ---- Backend ----
  void FormLoaded(Form& form) override;
  void FormUnloaded(Form& form) override;
  void FormDestroyed(Form& form) override;
  void ShowForm(Form& form) override;
  void HideForm(Form& form) override;
  void RunModal(Form& form) override;
  void PopupMenu(Form& form, Menu& menu) override;
  MsgAnswer MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> InputBox(const InputBoxRequest& request) override;
  std::string FileDialog(const FileDialogRequest& request) override;
  void ClearClipboard() override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardRtf(const std::string& rtf, const std::string& plain) override;
  std::string ClipboardText() override { return clipboard_text_; }
  std::string ClipboardRtf() override { return clipboard_rtf_; }
  void SetMousePointer(MousePointer pointer) override { pointer_ = pointer; }
  void DoEvents() override { ++do_events_count_; }
  Size ScreenSize() override { return screen_; }
  long long NowMs() override { return now_ms_; }

 private:
  void Problem(const std::string& text);

  std::deque<MsgAnswer> answers_;
  std::deque<std::optional<std::string>> inputs_;
  std::deque<std::string> files_;
  std::deque<std::string> popup_choices_;
  std::deque<std::pair<std::string, ModalScript>> modal_scripts_;

  std::vector<ShownMessage> messages_;
  std::vector<ShownInputBox> input_boxes_;
  std::vector<FileDialogRequest> file_dialogs_;
  std::vector<std::string> popups_;
  std::vector<std::string> forms_shown_;

  std::string clipboard_text_;
  std::string clipboard_rtf_;
  MousePointer pointer_ = MousePointer::kDefault;
  Size screen_{1024 * kTwipsPerPixelAt96Dpi, 768 * kTwipsPerPixelAt96Dpi};
  long long now_ms_ = 0;
  int do_events_count_ = 0;

  std::function<void(const std::string&)> problem_;
  std::vector<std::string> problems_;
};

}  // namespace ui
