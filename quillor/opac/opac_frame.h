// The public catalogue inside the main window's frame "FrameOpac": the material strip
// "ImgTipos" with its marker "marco" and caption "lbltipo", the search box "TxtExpresion"
// with its dictionary list "ListaDiccionario", "Buscar", and the hits shown one at a time in
// "MuestraMfnenOpac" with the slider "ScrollOpac", the count "lblHallazgos" and the call
// number to ask for, "LabelSolicitar".
//
// The frame works on the main window by control names: it needs "FrameOpac" and "ImgTipos"
// (inside it) and adds the rest. Hits are read into BibArea's buffer and shown in the
// labelled display "etiq", which becomes the current display format. The material
// restriction and the hits live as long as the object, across the window's modes and
// searches made elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quillor/shell/settings.h"
#include "ui/form.h"

namespace quillor::opac {

inline constexpr const char* kNoDocuments = "No se encontraron documentos";
inline constexpr const char* kNoDocumentsTitle = "Quillor - B\xFAsqueda Infructuosa";
inline constexpr const char* kAskFor = "Solicitar al bibliotecario por ";
inline constexpr int kMaxDictionaryEntries = 100;

// The hits of the last public-catalogue search, kept apart from every other search.
struct BusquedaOpac {
  int32_t count = 0;
  std::vector<int32_t> mfns;  // hit k (from 1) is mfns[k - 1]
};

class OpacFrame {
 public:
  // `marker_picture` is the file of the rectangle drawn around the chosen picture;
  // `settings` gives the classification scheme of the display; in the Centro `mode` the
  // strip's last picture is "Normas".
  OpacFrame(ui::Form& form, const std::string& marker_picture, const shell::Settings& settings,
            const shell::DeploymentMode& mode);
  OpacFrame(const OpacFrame&) = delete;
  OpacFrame& operator=(const OpacFrame&) = delete;

  // The mode is entered: the display fills the frame, the search box takes the focus.
  void Enter();
  // The catalogue was replaced (emptied, restored): the hits named records it no longer has.
  void ForgetHits();

  // Runs the search of the box's text (nothing when it is empty) and shows the first hit.
  void BuscaOpac();
  // The count and the call number of the hit shown.
  void CartelesOpac();

  const std::string& RestriccionTipo() const { return restriction_; }
  const BusquedaOpac& busqueda() const { return hits_; }
  // The expression of the last search ("" when its words were all left out).
  const std::string& expression() const { return expression_; }

 private:
  ui::Control& C(const char* name) const;
  void Build(const std::string& marker_picture);
  void SetHandlers();
  void RefreshDictionary();
  void ChooseSuggestion();
  void ChooseMaterial(int x);
  void NoHits();
  void ShowHit(int position);

  ui::Form& form_;
  const shell::Settings& settings_;
  const shell::DeploymentMode& mode_;
  std::string restriction_;
  std::string expression_;
  BusquedaOpac hits_;
  bool setting_slider_ = false;  // the slider is set up: its Change shows nothing
};

}  // namespace quillor::opac
