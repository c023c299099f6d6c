// Screenshots of the listings on the demo library through Qt: the window "Quillor - Listados
// RTF" opened from the search tab after a search, the frame "Listados" of the utilities tab,
// and the author and inventory listings of the search's hits laid out as PDF
// (listado-autores.pdf, listado-inventario.pdf; render them with pdftoppm), all in
// FOLDER/screens (the library is made in FOLDER/library).
//
//   listings_screens FOLDER     (under a display: xvfb-run -a)
#include <QTimer>
#include <iostream>

#include "bench/worksheet/shown_main_window.h"
#include "common/text.h"
#include "quillor/listings/listing.h"
#include "quillor/search/search_tab.h"
#include "ui/qt/document_printer.h"

int main(int argc, char** argv) {
  std::filesystem::path folder;
  if (!bench_worksheet::ScreensFolder(argc, argv, &folder)) return 2;
  QApplication app(argc, argv);
  bench_worksheet::ShownMainWindow shown(folder);
  if (!shown.ok()) return 1;
  quillor::shell::Form1& w = shown.form();
  const std::filesystem::path screens = folder / "screens";
  std::filesystem::create_directories(screens);
  w.SolapadeCatalogacion.SetTab(1);
  w.search_tab().EfectuaBusqueda("T:CUENTOS$");
  startup::Settle(200);

  // The modal window, grabbed once shown, then closed.
  QTimer::singleShot(500, [&] {
    QWidget* window = QApplication::activeModalWidget();
    startup::SaveScreenshot(window, screens, "form-listados");
    if (window) window->close();
  });
  w.BotonListados.UserClick();

  w.SolapadeCatalogacion.SetTab(2);
  startup::Settle(300);
  startup::SaveScreenshot(shown.window(), screens, "frame6-utilitarios");

  using quillor::listings::ListingType;
  for (auto [type, name] : {std::pair{ListingType::kAutores, "listado-autores.pdf"},
                            std::pair{ListingType::kInventario, "listado-inventario.pdf"}}) {
    const quillor::listings::ListingDocument doc =
        quillor::listings::BuildListing(type, w.search_scope.hits(), LocalDay());
    const std::string pdf = (screens / name).string();
    if (!quillor::listings::SaveListing(pdf, doc.rtf, ui::qt::OpenPdfPrinter)) return 1;
    std::cout << pdf << "\n";
  }
  return 0;
}
