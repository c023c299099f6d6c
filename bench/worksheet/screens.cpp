// Screenshots of the cataloguing worksheet on the demo library: each of the eight worksheets
// on a demo record of its type, then "libros" after rows are added and removed and scrolled
// to its subjects, as PNG files in FOLDER/screens (the library is made in FOLDER/library).
//
//   worksheet_screens FOLDER     (under a display: xvfb-run -a -s ..., or offscreen)

#include "bench/worksheet/shown_main_window.h"
#include "engine/records.h"
#include "quillor/shell/program.h"

namespace {

// A demo record of each worksheet type (tag 902).
struct Sheet {
  int type;
  int mfn;
  const char* name;
};
constexpr Sheet kSheets[] = {
    {1, 99, "1-libros"},
    {2, 165, "2-recursos-electronicos"},
    {3, 133, "3-material-cartografico"},
    {4, 124, "4-publicaciones-periodicas"},
    {5, 143, "5-material-visual"},
    {6, 155, "6-partituras-y-grabaciones"},
    {7, 185, "7-analiticas"},
    {8, 175, "8-normas"},
};

ui::Control* Tagged(quillor::shell::Form1& w, const char* array, const std::string& tag) {
  for (ui::Control* c : w.Array(array).Elements())
    if (!c->design_time() && c->tag() == tag) return c;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  auto shot = [&](const std::string& name) { shown.Shot(name, 200); };
  for (const Sheet& s : kSheets) {
    engine::ReadRecord(engine::BibArea, s.mfn);
    w.worksheet().ArmaHoja(s.type);
    shot(s.name);
  }
  // "libros" edited: "^cSede" added to 110, the only row of 650's third occurrence removed,
  // a fourth occurrence added, then the sheet scrolled down to the subjects.
  engine::ReadRecord(engine::BibArea, 99);
  w.worksheet().ArmaHoja(1);
  if (ui::Control* selector = Tagged(w, "ComboSubcampos", "11001")) selector->SetListIndex(2);
  shot("libros-row-added");
  quillor::shell::CurrentSettings.ShowF3Notice = true;  // the hint under a focused subfield
  if (ui::Control* box = Tagged(w, "TextoCampo", "11001a")) box->SetFocus();
  shot("libros-f3-hint");
  quillor::shell::CurrentSettings.ShowF3Notice = false;
  if (ui::Control* label = Tagged(w, "Labelsubcampo", "65003a"))
    w.worksheet().EliminaSubcampo(label->index());
  if (ui::Control* box = Tagged(w, "TextoCampo", "65002a")) {
    box->SetFocus();
    box->UserKeyDown(ui::key::kF7, 0);
  }
  if (ui::Control* box = Tagged(w, "TextoCampo", "65001a")) box->SetFocus();
  shot("libros-subjects-edited");
  return 0;
}
