#include "platform/printing.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PrintersTest, WithoutAnInstalledSystemThereAreNoPrinters) {
  EXPECT_TRUE(Printers().PrinterNames().empty());
  EXPECT_EQ(Printers().DefaultPrinterName(), "");
  EXPECT_EQ(Printers().OpenPrinter(""), nullptr);
}

TEST(PrintersTest, CaptureSystemOpensByNameOrDefault) {
  CapturePrinterSystem system({"Laser", "Boletas"}, "Boletas");
  PrinterSystem* previous = SetPrinterSystem(&system);
  EXPECT_EQ(Printers().PrinterNames(), (std::vector<std::string>{"Laser", "Boletas"}));
  EXPECT_EQ(Printers().OpenPrinter("")->Name(), "Boletas");
  EXPECT_EQ(Printers().OpenPrinter("Laser")->Name(), "Laser");
  EXPECT_EQ(Printers().OpenPrinter("Otra"), nullptr);
  SetPrinterSystem(previous);
  EXPECT_TRUE(Printers().PrinterNames().empty());

  CapturePrinterSystem no_default({"Laser"}, "");
  EXPECT_EQ(no_default.OpenPrinter(""), nullptr);
}

// The printer chosen is the program's until another is chosen; the default one stands in
// when it is gone, and a new printers collection starts from its default.
TEST(PrintersTest, TheCurrentPrinterIsTheOneChosenElseTheDefault) {
  CapturePrinterSystem system({"Laser", "Boletas"}, "Boletas");
  PrinterSystem* previous = SetPrinterSystem(&system);
  EXPECT_EQ(OpenCurrentPrinter()->Name(), "Boletas");
  SetCurrentPrinter("Laser");
  EXPECT_EQ(OpenCurrentPrinter()->Name(), "Laser");
  SetCurrentPrinter("Retirada");
  EXPECT_EQ(OpenCurrentPrinter()->Name(), "Boletas");
  SetCurrentPrinter("Laser");
  CapturePrinterSystem other({"Laser", "Otra"}, "Otra");
  SetPrinterSystem(&other);
  EXPECT_EQ(CurrentPrinterName(), "");
  EXPECT_EQ(OpenCurrentPrinter()->Name(), "Otra");
  SetPrinterSystem(previous);
  EXPECT_EQ(OpenCurrentPrinter(), nullptr);
}

TEST(PrintersTest, DocumentsEndOrAreDiscarded) {
  CapturePrinterSystem system;
  {
    std::unique_ptr<Printer> printer = system.OpenPrinter("");
    EXPECT_TRUE(printer->EndDoc().ok);  // nothing open: nothing happens
    printer->PrintText("\r\n\r\nBiblioteca\r\n");
    printer->PrintText("Fecha: 05/03/04\r\n");
    EXPECT_TRUE(printer->EndDoc().ok);
    printer->PrintRichText("{\\rtf1 uno}", {1800, 1000, 6000, 1000});
    printer->KillDoc();
    printer->PrintText("abandonado");
  }  // destroyed with a document open
  const auto& docs = system.documents();
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_TRUE(docs[0].ended);
  ASSERT_EQ(docs[0].items.size(), 2u);
  EXPECT_TRUE(docs[1].killed);
  EXPECT_TRUE(docs[1].items[0].rich);
  EXPECT_EQ(docs[1].items[0].margins.left, 1800);
  EXPECT_EQ(docs[1].items[0].margins.right, 6000);
  EXPECT_TRUE(docs[2].killed);
  EXPECT_EQ(system.PrintedText(), "\r\n\r\nBiblioteca\r\nFecha: 05/03/04\r\n");
}

TEST(PrintersTest, CaptureSystemCanFailLikeAPrinter) {
  CapturePrinterSystem system;
  system.FailWith("sin papel");
  std::unique_ptr<Printer> printer = system.OpenPrinter("");
  printer->PrintText("x");
  PrintStatus status = printer->EndDoc();
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.error, "sin papel");
}

}  // namespace
}  // namespace platform
