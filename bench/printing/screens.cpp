// Screenshots of printing on the demo library through Qt: FormImprimir over the search tab
// after a search (two printers, the second the default, and the PDF entry), the window while
// a job gathers its records, and the search's
// hits printed in "etiq" as a PDF file, laid out as a printer lays them out.
//
//   printing_screens FOLDER   (under a display: xvfb-run -a -s "-screen 0 1600x1000x24";
//                              the PDF becomes an image with pdftoppm -png -r 60)
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <iostream>

#include "bench/worksheet/shown_main_window.h"
#include "platform/printing.h"
#include "quillor/printing/form_imprimir.h"
#include "quillor/search/search_tab.h"
#include "ui/qt/document_printer.h"

namespace {

QWidget* WindowTitled(const char* title) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == QString::fromUtf8(title)) return w;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  platform::CapturePrinterSystem printers({"Oficina", "Sala de lectura"}, "Sala de lectura");
  platform::SetPrinterSystem(&printers);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  w.open_pdf_printer = ui::qt::OpenPdfPrinter;
  const std::filesystem::path screens = folder / "screens";
  std::filesystem::create_directories(screens);

  w.SolapadeCatalogacion.SetTab(1);
  w.search_tab().EfectuaBusqueda("T:EL$");
  w.BotonImprimir.UserClick();
  auto* window = dynamic_cast<quillor::printing::FormImprimir*>(ui::ActiveForm());
  if (!window) return 1;
  window->Option1()[1]->UserClick();
  startup::Settle(400);
  const auto shot = (screens / "search-and-form-imprimir.png").string();
  QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(shot));
  std::cout << shot << "\n";
  startup::SaveScreenshot(WindowTitled("Quillor - Imprimir"), screens, "form-imprimir");

  // A job while it gathers, seen at its first record and cancelled there.
  QTimer::singleShot(0, [&] {
    startup::Settle(300);
    startup::SaveScreenshot(WindowTitled("Quillor - Imprimir"), screens, "form-imprimir-job");
    window->Command1.UserClick();
  });
  window->BotonImprimir.UserClick();

  // The job on the capture printer, then its document laid out into a PDF file.
  window->BotonImprimir.UserClick();
  if (printers.documents().empty()) return 1;
  const platform::CapturePrinterSystem::Item& item = printers.documents().back().items.at(0);
  const auto pdf = (screens / "busqueda-etiq.pdf").string();
  auto printer = ui::qt::OpenPdfPrinter(pdf);
  if (item.rich)
    printer->PrintRichText(item.text, item.margins);
  else
    printer->PrintText(item.text);
  if (!printer->EndDoc().ok) return 1;
  std::cout << pdf << " (" << w.search_scope.count << " records)\n";
  platform::SetPrinterSystem(nullptr);
  return 0;
}
