// Screenshots of the analytic records on the demo library: FormAnalitica over record 1 with
// each option chosen, and the grey analytic 185 with its host summary, as PNG files of the
// whole screen in FOLDER/screens (the library is made in FOLDER/library).
//
//   analytics_screens FOLDER     (under a display: xvfb-run -a -s "-screen 0 1600x1000x24")
#include <QTimer>
#include <QtTest/QTest>

#include "bench/worksheet/shown_main_window.h"
#include "quillor/analytics/analytic_records.h"
#include "quillor/catalog/catalog_state.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  quillor::analytics::AnalyticRecords& analytics = w.analytics();
  quillor::analytics::FormAnalitica& dialog = analytics.dialog();
  auto shot = [&](const std::string& name) { shown.Shot(name, 300, /*whole_screen=*/true); };
  w.MuestraMfn.SetText("1");
  w.record_editor().CargaRegistro(1);
  const char* names[] = {"dialog-create", "dialog-transform", "dialog-list"};
  for (int option = 0; option < 3; ++option) {
    QTimer::singleShot(600, [&, option] {
      dialog.Option1()[option]->UserClick();
      if (option == quillor::analytics::FormAnalitica::kTransform) dialog.TextMadre.SetText("2");
      if (option == quillor::analytics::FormAnalitica::kList) dialog.List1.SetListIndex(0);
      shot(names[option]);
      dialog.Hide();
    });
    analytics.BotonAnaliticaClick();
  }
  w.MuestraMfn.SetText("185");
  w.record_editor().CargaRegistro(185);
  startup::Settle(200);
  // The mouse passes over "M": the summary shows for a second.
  auto& qt = dynamic_cast<ui::qt::QtBackend&>(ui::CurrentBackend());
  QWidget* button = qt.WidgetOf(*w.Find("BotonAnalitica"));
  QTest::mouseMove(button, button->rect().center());
  shot("analytic-host-summary");
  return 0;
}
