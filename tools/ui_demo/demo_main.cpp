// Shows the demonstration window. With --screenshot FILE it saves a picture
// of the window once it is on screen and ends.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "ui/qt/document_printer.h"
#include "tools/ui_demo/demo_form.h"
#include "ui/qt/qt_backend.h"

namespace {

// A small book cover for the picture box.
std::string MakeCover() {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(40, 80, 150));
  p.setPen(QPen(QColor(20, 40, 90), 2));
  p.drawRoundedRect(18, 8, 60, 80, 4, 4);
  p.setBrush(QColor(240, 230, 200));
  p.drawRect(26, 20, 44, 22);
  p.setPen(QColor(20, 40, 90));
  p.drawText(QRect(26, 20, 44, 22), Qt::AlignCenter, "Q");
  p.end();
  QString path = QDir::temp().filePath("quillor_demo_tapa.png");
  image.save(path);
  return path.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const char* screenshot = nullptr;
  const char* pdf = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
    if (std::strcmp(argv[i], "--pdf") == 0) pdf = argv[i + 1];
  }
  ui::qt::QtBackend backend;
  ui::BackendScope scope(backend);
  demo::DemoForm form(MakeCover());
  if (pdf) {
    // The record box as a record is printed (narrow column), then a ticket.
    std::unique_ptr<platform::Printer> printer = ui::qt::OpenPdfPrinter(pdf);
    printer->PrintRichText(form.Find("rtfRegistro")->text_rtf(), {1800, 1000, 6000, 1000});
    printer->PrintText(
        "\r\n\r\nBiblioteca Escolar\r\nFecha: 12/12/26\r\nAna P\xE9rez\r\n"
        " lleva en pr\xE9stamo Cien a\xF1os de soledad - inv: 1234\r\n");
    platform::PrintStatus status = printer->EndDoc();
    if (!status.ok) std::fprintf(stderr, "%s\n", status.error.c_str());
    return status.ok ? 0 : 1;
  }
  form.Show();
  if (screenshot) {
    QTimer::singleShot(800, [&] {
      backend.WindowOf(form)->grab().save(QString::fromLocal8Bit(screenshot));
      form.Unload();
    });
  }
  return backend.RunEventLoop();
}
