/*
 * Drives the main window. Typing folds the box's text and refreshes the dictionary list from
 * Catalogues. Enter or the button searches and shows hit 1, the four browse buttons move position_
 * among the hits, and the copy button asks, copies and reports. Catalogues and Form2 are made at
 * Load and the databases opened at the first activation, so they exist only between StartUp and
 * Exit. Form2 holds a reference to Catalogues' paths, so an accepted configuration changes the
 * paths Catalogues opens.
 */
#include "tesmocd/main_form.h"

#include "engine/dictionary.h"
#include "engine/messages.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace tesmocd {

Form1::Form1(std::string program_folder)
    : Form("Form1"), program_folder_(std::move(program_folder)) {
  SetCaption("TESMO-CD").Move(600, 600, 9360, 7500);
  Label1.SetFontSize(18).SetFontBold(true);
  TxtExpresion.SetFontSize(12);
  lblHallazgos.SetVisible(false);
  ListaDiccionario.SetVisible(false);
  MuestraMfnenOpac.SetLocked(true);
  TextMFN.SetLocked(true);
  AddMenu("MnuConfigura", "Configuraci\xF3n").OnClick = [this] { config_->Open(); };

  TxtExpresion.OnChange = [this] { RefreshDictionary(); };
  TxtExpresion.OnKeyPress = [this](int& ch) {
    if (ch != ui::key::kReturn) return;
    // Zeroing the character keeps the Return out of the box's text; it only triggers the search.
    ch = 0;
    Search();
  };
  TxtExpresion.OnKeyDown = [this](int& key, int) {
    if (key == ui::key::kDown && ListaDiccionario.visible()) ListaDiccionario.SetFocus();
  };
  ListaDiccionario.OnClick = [this] { ChooseSuggestion(); };
  botonBuscar.OnClick = [this] { Search(); };
  BotonDesplaza0.OnClick = [this](ui::Control& c) { Browse(c.index()); };
  // Every element of the BotonDesplaza array shares one handler, and Browse tells the buttons
  // apart by index: 0 first, 1 back, 2 forward, 3 last.
  for (ui::Control* c : Array("BotonDesplaza").Elements()) c->OnClick = BotonDesplaza0.OnClick;
  Command1.OnClick = [this] { Copy(); };
  OnLoad = [this] { StartUp(); };
  OnActivate = [this] {
    if (opening_) OpenDatabases();
  };
  OnUnload = [this](bool&) { Exit(); };
}

Form1::~Form1() {
  engine::SetMessageSink(nullptr);  // the window that showed them is gone
}

void Form1::StartUp() {
  engine::SetMessageSink([](const std::string& text) { ui::MsgBox(text); });
  catalogues_ = std::make_unique<Catalogues>();
  // Made after catalogues_ because it keeps a reference to catalogues_->paths, which must outlive
  // the window.
  config_ = std::make_unique<Form2>(catalogues_->paths, program_folder_);
  opening_ = true;
}

// Once the window is shown, so that the configuration opens over it and the
// messages follow.
void Form1::OpenDatabases() {
  opening_ = false;
  const std::optional<Paths> read = ReadConfig(program_folder_);
  if (read) catalogues_->paths = *read;
  // A missing cfg or an empty line opens the configuration, but both opens below still run and
  // report their failures with their own messages.
  if (!read || read->origin.empty() || read->destination.empty()) config_->Open();
  catalogues_->OpenOrigin();
  catalogues_->OpenDestination();
}

void Form1::RefreshDictionary() {
  const std::string folded = FoldedUpperCase(TxtExpresion.text());
  if (folded != TxtExpresion.text()) {
    // The second pass through this method finds the text already folded, and that pass fills the
    // list; the caret is then put back at the end.
    TxtExpresion.SetText(folded);  // fires Change again, which refreshes
    TxtExpresion.SetSelStart(static_cast<int>(folded.size()));
    return;
  }
  if (folded.empty()) {
    ListaDiccionario.SetVisible(false);
    return;
  }
  ListaDiccionario.Clear();
  for (const std::string& entry : catalogues_->Suggestions(folded)) ListaDiccionario.AddItem(entry);
  ListaDiccionario.SetVisible(true);
}

void Form1::ChooseSuggestion() {
  const int chosen = ListaDiccionario.list_index();
  if (chosen < 0) return;
  const std::string entry = ListaDiccionario.list(chosen);
  const std::string text = TxtExpresion.text();
  // Only the last word is replaced. As the tests show, "HISTORIA ARG" with an entry chosen becomes
  // "HISTORIA " followed by that entry.
  TxtExpresion.SetText(engine::WithChosenSuggestion(text, LastWord(text), entry));
  TxtExpresion.SetFocus();
  TxtExpresion.SetSelStart(static_cast<int>(TxtExpresion.text().size()));
}

void Form1::Search() {
  if (TxtExpresion.text().empty()) return;
  ListaDiccionario.SetVisible(false);
  const int count = catalogues_->Search(TxtExpresion.text());
  if (count == 0) {
    ui::MsgBox(kNoHitsMessage, ui::MsgButtons::kOk, ui::MsgIcon::kNone, kNoHitsTitle);
    // A position of 0 marks that nothing is shown, and Browse then ignores every button.
    position_ = 0;
    MuestraMfnenOpac.SetText("");
    lblHallazgos.SetVisible(false);
    TextMFN.SetText("0");
    return;
  }
  ShowPosition(1);
  lblHallazgos.SetCaption(std::to_string(count) +
                          (count < 2 ? " documento hallado" : " documentos hallados"));
  lblHallazgos.SetVisible(true);
}

void Form1::Browse(int button) {
  const int count = catalogues_->hit_count();
  if (count == 0 || position_ == 0) return;
  int position = position_;
  switch (button) {
    case 0:
      position = 1;
      break;
    case 1:
      // Back and forward stop at the ends. With 5 hits, forward from 5 stays at 5 and back from 1
      // stays at 1.
      position = position > 1 ? position - 1 : position;
      break;
    case 2:
      position = position < count ? position + 1 : position;
      break;
    default:
      position = count;
      break;
  }
  ShowPosition(position);
}

void Form1::ShowPosition(int position) {
  position_ = position;
  TextMFN.SetText(std::to_string(position));
  ShowRecordText(catalogues_->ShowHit(position));
}

// The reference's format should give plain text; RTF is shown as such.
void Form1::ShowRecordText(const std::string& text) {
  // rfind at 0 tests only whether the text starts with the RTF header.
  if (text.rfind("{\\rtf", 0) == 0) {
    MuestraMfnenOpac.SetTextRtf(text);
  } else {
    MuestraMfnenOpac.SetText(text);
  }
}

void Form1::Copy() {
  // An MFN below 1 means no hit is shown, so no question is asked.
  if (catalogues_->shown_mfn() < 1) return;
  const std::string question =
      engine::QuestionNamingTitleMatches(kCopyQuestion, catalogues_->ShownTitleInDestination());
  if (ui::MsgBox(question, ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion) != ui::MsgAnswer::kYes) {
    return;
  }
  const int32_t mfn = catalogues_->CopyShown();
  const std::string& base = catalogues_->opened_destination();
  if (mfn < 1) {
    ui::MsgBox("No se pudo copiar el registro a la base " + base, ui::MsgButtons::kOk,
               ui::MsgIcon::kExclamation);
    return;
  }
  ui::MsgBox("Se ha copiado el registro a la base " + base + " con MFN: " + std::to_string(mfn));
}

void Form1::Exit() {
  // The configuration goes with the program, whatever its paths.
  if (config_) {
    // The handler is cleared first so that Form2's close guard cannot cancel this unload when a
    // path names no file.
    config_->OnUnload = nullptr;
    config_->Unload();
  }
  // Destroying Catalogues deletes both spaces and the engine application.
  catalogues_.reset();
}

}  // namespace tesmocd
