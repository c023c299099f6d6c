// The listings on a demo library opened by the main window, with a few records of our own
// whose listing is known, and readers of what a listing holds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "engine/terms.h"
#include "isis/isis32.h"
#include "platform/printing.h"
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/circulation/dates.h"
#include "quillor/listings/listing.h"
#include "ui/richtext.h"

namespace quillor::listings::testing {

// Today's date as the headings write it.
inline std::string TodayShown() { return circulation::DisplayDate(CompactDate(LocalDay())); }

// The paragraphs of a listing as a reader of RTF sees them, empty ones left out.
inline std::vector<std::string> Paragraphs(const std::string& rtf) {
  ui::RichText text;
  text.SetRtf(rtf);
  std::vector<std::string> out;
  const std::string& plain = text.text();
  for (size_t start = 0; start <= plain.size();) {
    size_t end = plain.find("\r\n", start);
    if (end == std::string::npos) end = plain.size();
    if (end > start) out.push_back(plain.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// The number of entries written in a listing's RTF.
inline int EntriesIn(const std::string& rtf) {
  int n = 0;
  for (size_t at = rtf.find("\\li1000\\fi-1000 "); at != std::string::npos;
       at = rtf.find("\\li1000\\fi-1000 ", at + 1))
    ++n;
  return n;
}

// Whether the groups of `rtf` close exactly at its end (escaped braces are text).
inline bool GroupsBalanced(const std::string& rtf) {
  int depth = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;  // the escaped character, or the first letter of a control word
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      if (--depth < 0) return false;
      if (depth == 0 && i + 1 != rtf.size()) return false;
    }
  }
  return depth == 0;
}

// A printer of PDF files for tests: keeps what it is given and writes a small file at the
// path it was opened with when the document ends, or fails.
class FilePdfPrinter : public platform::Printer {
 public:
  struct Log {
    std::vector<std::string> opened;  // the paths asked for
    std::vector<std::string> rich;    // the rich texts printed
    std::vector<platform::Margins> margins;
    bool fail = false;
  };
  FilePdfPrinter(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
  std::string Name() const override { return path_; }
  void PrintText(std::string_view) override {}
  void PrintRichText(std::string_view rtf, const platform::Margins& margins) override {
    log_.rich.emplace_back(rtf);
    log_.margins.push_back(margins);
  }
  platform::PrintStatus EndDoc() override {
    if (log_.fail) return {false, "sin papel"};
    testsupport::WriteFileBytes(path_, "%PDF-1.4 listado");
    return {};
  }
  void KillDoc() override {}

  static loanlists::PdfPrinterOpener Opener(Log& log) {
    return [&log](const std::string& path) -> std::unique_ptr<platform::Printer> {
      log.opened.push_back(path);
      return std::make_unique<FilePdfPrinter>(path, log);
    };
  }

 private:
  std::string path_;
  Log& log_;
};

class ListingTest : public catalog::testing::CatalogTest {
 protected:
  // The postings of every term of `prefix`, counted by the engine's own term reads.
  static int PostingsOf(const std::string& prefix) {
    IsisTrmRead term{};
    std::memset(term.key, ' ', sizeof term.key);
    std::memcpy(term.key, prefix.data(), prefix.size());
    int32_t rc = IsisTrmReadMap(engine::BibArea.space, 0, &term);
    if (rc == ISIS_TRM_NEXT) rc = IsisTrmReadMap(engine::BibArea.space, 0, &term);
    int n = 0;
    for (; rc >= 0 && std::string_view(term.key, prefix.size()) == prefix;
         rc = IsisTrmReadNext(engine::BibArea.space, 0, &term))
      n += rc;
    return n;
  }

  std::string Out(const std::string& name) const { return (home_path() / name).string(); }
};

}  // namespace quillor::listings::testing
