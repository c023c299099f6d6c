// Printers: the installed ones, the default one, and documents of plain
// text (tickets, lists) and rich text (records laid out page by page within
// margins). The system's printers come from a PrinterSystem that the program
// installs at start (platform_qt's Qt printers); until one is installed the
// system has no printers. Tests install a CapturePrinterSystem.
//
// Texts are the program's CP1252 text; rich text is the RTF that the rich
// text box gives back. Single-threaded, like the windows that print.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Distances from the paper's edges, in twips (1440 per inch).
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A page drawn at fixed places, in twips from the paper's top-left corner:
// filled black rectangles (bar codes, rules) and texts of one line each,
// whose `top` is the top of the line. Used where text and marks must line up
// exactly (reader cards), which flowing text cannot promise.
struct Drawing {
  struct Rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  struct Text {
    int left = 0;
    int top = 0;
    std::string text;
    double points = 10;  // font size
    bool bold = false;
  };
  std::vector<Rectangle> rectangles;
  std::vector<Text> texts;
};

struct PrintStatus {
  bool ok = true;
  std::string error;  // why the document did not come out, when !ok
};

// One printer with at most one open document. A document opens with the
// first Print call and ends with EndDoc (its pages come out) or KillDoc
// (nothing is printed). Destroying a printer with an open document kills it.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual std::string Name() const = 0;
  // Adds plain text; lines end with CR LF (a lone LF also ends one). Texts
  // sent one after another run on as one text; text that follows rich text
  // starts on a new page. Text longer than a page goes on over new pages.
  virtual void PrintText(std::string_view text) = 0;
  // Adds rich text, starting on a new page when the document already holds
  // something, laid out within `margins` and continued page by page until
  // every character is printed. Malformed RTF prints what can be read.
  virtual void PrintRichText(std::string_view rtf, const Margins& margins) = 0;
  // Adds one page drawn as `drawing` says, starting on a new page when the
  // document already holds something. A printer that cannot draw drops it.
  virtual void PrintDrawing(const Drawing& drawing) { (void)drawing; }
  // Sends the open document to the printer. An EndDoc with no open
  // document does nothing and succeeds.
  virtual PrintStatus EndDoc() = 0;
  // Drops the open document.
  virtual void KillDoc() = 0;
};

// The printers collection.
class PrinterSystem {
 public:
  virtual ~PrinterSystem() = default;
  // Device names of the installed printers, in the order the system gives.
  virtual std::vector<std::string> PrinterNames() = 0;
  // The default printer's name; "" when there is none.
  virtual std::string DefaultPrinterName() = 0;
  // The printer of that name, or the default one for ""; nullptr when
  // there is no such printer (or no default).
  virtual std::unique_ptr<Printer> OpenPrinter(const std::string& name) = 0;
};

// Makes `system` the printers collection (not owned; it must outlive its
// use). nullptr restores the empty one. Returns the previous one.
PrinterSystem* SetPrinterSystem(PrinterSystem* system);
PrinterSystem& Printers();

// The printer the program prints on: the one an operator chose last in this run
// (SetCurrentPrinter; "" again when the printers collection changes), else the default.
void SetCurrentPrinter(const std::string& name);
const std::string& CurrentPrinterName();
// The current printer; the default one when the printer chosen is gone. nullptr when
// there is neither.
std::unique_ptr<Printer> OpenCurrentPrinter();

// A printers collection that keeps every document instead of printing it.
class CapturePrinterSystem : public PrinterSystem {
 public:
  struct Item {
    bool rich = false;  // PrintRichText (true) or PrintText
    std::string text;   // as given
    Margins margins;    // for rich text
    bool drawn = false;  // PrintDrawing: the page is `drawing`
    Drawing drawing;
  };
  struct Document {
    std::string printer;
    std::vector<Item> items;
    bool ended = false;   // EndDoc was called
    bool killed = false;  // KillDoc, or the printer went away with it open
  };

  // `names` are the installed printers; `default_name` one of them or "".
  explicit CapturePrinterSystem(std::vector<std::string> names = {"Captura"},
                                std::string default_name = "Captura");

  std::vector<std::string> PrinterNames() override { return names_; }
  std::string DefaultPrinterName() override { return default_name_; }
  std::unique_ptr<Printer> OpenPrinter(const std::string& name) override;

  // Every document opened so far, in order, open ones included.
  const std::vector<Document>& documents() const { return *documents_; }
  // The plain text of the ended documents' text items, concatenated.
  std::string PrintedText() const;
  // Makes every later EndDoc fail with `error` ("" to succeed again).
  void FailWith(std::string error) { *fail_with_ = std::move(error); }

 private:
  std::vector<std::string> names_;
  std::string default_name_;
  std::shared_ptr<std::vector<Document>> documents_ = std::make_shared<std::vector<Document>>();
  std::shared_ptr<std::string> fail_with_ = std::make_shared<std::string>();
};

}  // namespace platform
