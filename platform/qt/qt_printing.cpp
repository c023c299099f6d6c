#include "platform/qt/qt_printing.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "common/codepage.h"

namespace platform {
namespace {

// Printer names cross as CP1252, as every text of the programs does.
std::string ToCp1252(const QString& text) { return Utf8ToAnsi(text.toUtf8().toStdString()); }

QString FromCp1252(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

}  // namespace

std::vector<std::string> QtPrinterSystem::PrinterNames() {
  std::vector<std::string> names;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(ToCp1252(name));
  return names;
}

std::string QtPrinterSystem::DefaultPrinterName() {
  return ToCp1252(QPrinterInfo::defaultPrinterName());
}

std::unique_ptr<Printer> QtPrinterSystem::OpenPrinter(const std::string& name) {
  const std::string chosen = name.empty() ? DefaultPrinterName() : name;
  if (chosen.empty()) return nullptr;
  QPrinterInfo info = QPrinterInfo::printerInfo(FromCp1252(chosen));
  if (info.isNull()) return nullptr;
  return make_(chosen, [info](QPrinter& printer) { printer.setPrinterName(info.printerName()); });
}

}  // namespace platform
