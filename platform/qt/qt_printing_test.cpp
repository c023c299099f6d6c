// The system's printers as Qt lists them, and the printers made for them.
#include "platform/qt/qt_printing.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>

namespace platform {
namespace {

// Stands for the renderer's layout: records the printers asked for.
class NamedPrinter : public Printer {
 public:
  explicit NamedPrinter(std::string name) : name_(std::move(name)) {}
  std::string Name() const override { return name_; }
  void PrintText(std::string_view) override {}
  void PrintRichText(std::string_view, const Margins&) override {}
  PrintStatus EndDoc() override { return {}; }
  void KillDoc() override {}

 private:
  std::string name_;
};

TEST(QtPrinterSystemTest, PrintersOpenOnlyByKnownNames) {
  static int argc = 1;
  static char name[] = "platform_qt_test";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  std::vector<std::string> made;
  QtPrinterSystem system([&](std::string printer, std::function<void(QPrinter&)>) {
    made.push_back(printer);
    return std::make_unique<NamedPrinter>(printer);
  });
  const std::vector<std::string> names = system.PrinterNames();
  EXPECT_EQ(system.OpenPrinter("Impresora que no existe"), nullptr);
  EXPECT_TRUE(made.empty());
  if (system.DefaultPrinterName().empty()) {
    EXPECT_EQ(system.OpenPrinter(""), nullptr);
  } else {
    EXPECT_NE(std::find(names.begin(), names.end(), system.DefaultPrinterName()), names.end());
    std::unique_ptr<Printer> printer = system.OpenPrinter("");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->Name(), system.DefaultPrinterName());
  }
}

}  // namespace
}  // namespace platform
