#include "ui/headless.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Problem(const std::string& text) {
  problems_.push_back(text);
  if (problem_) problem_(text);
}

void HeadlessBackend::OnModal(std::string form_name, ModalScript script) {
  modal_scripts_.emplace_back(std::move(form_name), std::move(script));
}

std::vector<std::string> HeadlessBackend::message_texts() const {
  std::vector<std::string> texts;
  texts.reserve(messages_.size());
  for (const ShownMessage& m : messages_) texts.push_back(m.request.text);
  return texts;
}

void HeadlessBackend::ClearRecords() {
  messages_.clear();
  input_boxes_.clear();
  file_dialogs_.clear();
  popups_.clear();
  forms_shown_.clear();
}

void HeadlessBackend::AdvanceTime(long long ms) {
  long long target = now_ms_ + std::max(ms, 0LL);
  while (true) {
    // The timer due first, among the loaded forms (a handler may load or unload forms, so
    // the search starts again after each firing).
    Control* next = nullptr;
    long long due = target + 1;
    for (Form* form : LoadedForms()) {
      for (Control* c : form->controls()) {
        long long d = c->timer_due();
        if (d >= 0 && d < due) {
          due = d;
          next = c;
        }
      }
    }
    if (next == nullptr) break;
    now_ms_ = std::max(now_ms_, due);
    next->FireTimer();
  }
  now_ms_ = target;
}

void HeadlessBackend::FormLoaded(Form&) {}
void HeadlessBackend::FormUnloaded(Form&) {}
void HeadlessBackend::FormDestroyed(Form&) {}

void HeadlessBackend::ShowForm(Form& form) { forms_shown_.push_back(form.name()); }

void HeadlessBackend::HideForm(Form&) {}

void HeadlessBackend::RunModal(Form& form) {
  forms_shown_.push_back(form.name() + " (modal)");
  auto it = std::find_if(modal_scripts_.begin(), modal_scripts_.end(),
                         [&form](const auto& entry) { return entry.first == form.name(); });
  if (it == modal_scripts_.end()) {
    Problem("modal form " + form.name() + " shown without a script; hidden");
    form.Hide();
    return;
  }
  ModalScript script = std::move(it->second);
  modal_scripts_.erase(it);
  script(form);
  if (form.visible()) {
    Problem("modal form " + form.name() + " still shown after its script; hidden");
    form.Hide();
  }
}

void HeadlessBackend::PopupMenu(Form&, Menu& menu) {
  popups_.push_back(menu.name());
  if (popup_choices_.empty()) return;
  std::string choice = std::move(popup_choices_.front());
  popup_choices_.pop_front();
  if (choice.empty()) return;
  Menu* entry = menu.Find(choice);
  if (entry == nullptr || entry == &menu) {
    Problem("pop-up menu " + menu.name() + " has no entry " + choice);
  } else if (!entry->UserClick()) {
    Problem("pop-up menu entry " + choice + " is disabled");
  }
}

MsgAnswer HeadlessBackend::MessageBox(const MessageBoxRequest& request) {
  MsgAnswer answer = DefaultAnswer(request);
  if (!answers_.empty()) {
    MsgAnswer queued = answers_.front();
    answers_.pop_front();
    std::vector<MsgAnswer> possible = AnswersOf(request.buttons);
    if (std::find(possible.begin(), possible.end(), queued) != possible.end()) {
      answer = queued;
    } else {
      Problem(std::string("answer ") + AnswerName(queued) + " impossible for \"" + request.text +
              "\"");
    }
  } else if (request.buttons != MsgButtons::kOk) {
    Problem("no answer queued for \"" + request.text + "\"");
  }
  messages_.push_back(ShownMessage{request, answer});
  return answer;
}

std::optional<std::string> HeadlessBackend::InputBox(const InputBoxRequest& request) {
  std::optional<std::string> answer;
  if (inputs_.empty()) {
    Problem("no answer queued for the input box \"" + request.prompt + "\"");
  } else {
    answer = std::move(inputs_.front());
    inputs_.pop_front();
  }
  input_boxes_.push_back(ShownInputBox{request, answer});
  return answer;
}

std::string HeadlessBackend::FileDialog(const FileDialogRequest& request) {
  file_dialogs_.push_back(request);
  if (files_.empty()) {
    Problem(std::string("no path queued for the ") + (request.save ? "save" : "open") + " dialog");
    return "";
  }
  std::string path = std::move(files_.front());
  files_.pop_front();
  return path;
}

void HeadlessBackend::ClearClipboard() {
  clipboard_text_.clear();
  clipboard_rtf_.clear();
}

void HeadlessBackend::SetClipboardText(const std::string& text) {
  clipboard_text_ = text;
  clipboard_rtf_.clear();
}

void HeadlessBackend::SetClipboardRtf(const std::string& rtf, const std::string& plain) {
  clipboard_rtf_ = rtf;
  clipboard_text_ = plain;
}

}  // namespace ui
