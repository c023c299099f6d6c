/*
 * Tests JobDocument's joining of formatted records and JobMargins' choice of margins through the
 * public API only. The RTF cases share one header followed by a "\pard", so each expected document
 * can be written as that header plus the record bodies. The table-driven tests print each case's
 * description or format when it fails.
 */
#include "quillor/printing/print_job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/richtext.h"

namespace quillor::printing {
namespace {

// The header opens three groups and closes two, so DropSurplusClosers leaves one group open and
// Finish adds exactly one closing brace to every expected document built on it.
constexpr const char* kHeader = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}";

// A record as an RTF format gives it: the header, then the body from "\pard" on, which is where
// JobDocument splits the header from the body.
std::string Record(const std::string& body) { return kHeader + std::string("\\pard ") + body; }

// Adds the records in order and returns Finish(), the only place where the document's closing
// braces or its final line end get written.
JobText Document(const std::vector<std::string>& records, bool rich, bool whole_database) {
  JobDocument document(rich, whole_database);
  for (const std::string& r : records) document.Add(r);
  return document.Finish();
}

// Example: the record "A} }{\i x}" loses both of its leading closers, because none of its own
// groups is open yet. It then gets one brace back at its end, to close "{\i x".
TEST(JobDocument, JoinsRecordsUnderOneHeaderWithSoundGroups) {
  const struct {
    const char* what;
    std::vector<std::string> records;
    bool whole_database;
    std::string rtf;
  } cases[] = {
      {"records without their closing braces, one header",
       {Record("A\\par }}}"), Record("B\\par }")},
       false,
       std::string(kHeader) + "\\pard A\\par \\pard B\\par }"},
      {"the whole database leaves a blank line after the first record",
       {Record("A\\par "), Record("B\\par "), Record("C\\par ")},
       true,
       std::string(kHeader) + "\\pard A\\par  \\par \\par \\pard B\\par \\pard C\\par }"},
      {"a group left open is closed at the record's end",
       {Record("{\\b A\\par "), Record("B")},
       false,
       std::string(kHeader) + "\\pard {\\b A\\par }\\pard B}"},
      {"braces that would close the document are dropped",
       {Record("A} }{\\i x}"), Record("B")},
       false,
       std::string(kHeader) + "\\pard A {\\i x}\\pard B}"},
      {"escaped braces and backslashes at the end are data",
       {Record("T\\{a\\}"), Record("U\\\\")},
       false,
       std::string(kHeader) + "\\pard T\\{a\\}\\pard U\\\\}"},
      {"a record that gives no text brings no header",
       {"", Record("A")},
       false,
       std::string(kHeader) + "\\pard A}"},
      {"data that reads \\pard is not where the record starts",
       {Record("A"), "{\\rtf1 x\\\\pard y\\pard B}"},
       false,
       std::string(kHeader) + "\\pard A\\pard B}"},
      {"records of a format without \\pard run on whole",
       {"{\\rtf1 A}", "{\\rtf1 B}"},
       false,
       "{\\rtf1 A{\\rtf1 B}}"},
  };
  for (const auto& c : cases) {
    const JobText job = Document(c.records, true, c.whole_database);
    EXPECT_TRUE(job.rich) << c.what;
    EXPECT_EQ(job.text, c.rtf) << c.what;
  }
}

TEST(JobDocument, PlainRecordsAreSeparatedByOneBlankLine) {
  // The empty record adds no separator, and the blank and line ends after "Dos" are dropped, so
  // exactly one blank line separates each pair of records.
  const JobText job = Document({"Uno\r\n", "", "Dos \r\n\r\n", "Tres"}, false, true);
  EXPECT_FALSE(job.rich);
  EXPECT_EQ(job.text, "Uno\r\n\r\nDos\r\n\r\nTres\r\n");
  // Neither mode writes a closing brace or a line end into a document that got no text.
  EXPECT_EQ(Document({"", ""}, false, false).text, "");
  EXPECT_EQ(Document({"", ""}, true, false).text, "");
}

TEST(JobDocument, FieldTextWithBracesReadsBackAsTyped) {
  // Record data reaches the job escaped; whatever it holds, the document shows it as typed.
  const JobText job = Document({Record("T\\{1\\}\\par "), Record("\\}\\\\\\{\\par ")}, true, false);
  // The expected text holds the escaped braces and backslash as plain characters, with a line end
  // in place of each "\par".
  EXPECT_EQ(ui::RtfToText(job.text), "T{1}\r\n}\\{\r\n");
}

TEST(JobMargins, NarrowColumnOnlyForTheRecordShownInIsbd) {
  const struct {
    PrintScope scope;
    const char* format;
    platform::Margins margins;
  } cases[] = {
      {PrintScope::kShownRecord, "isbd", {1800, 1000, 6000, 1000}},
      {PrintScope::kShownRecord, "etiq", {1000, 1000, 1000, 1000}},
      {PrintScope::kShownRecord, "marc21", {1000, 1000, 1000, 1000}},
      {PrintScope::kSearchHits, "isbd", {1000, 1000, 1000, 1000}},
      {PrintScope::kWholeDatabase, "etiq", {1000, 1000, 1000, 1000}},
  };
  // Only the shown record in "isbd" gets the narrow column; a hit list, or any other format, keeps
  // 1000 twips on every side.
  for (const auto& c : cases) {
    const platform::Margins m = JobMargins(c.scope, c.format);
    EXPECT_EQ((std::vector<int>{m.left, m.top, m.right, m.bottom}),
              (std::vector<int>{c.margins.left, c.margins.top, c.margins.right, c.margins.bottom}))
        << c.format;
  }
}

}  // namespace
}  // namespace quillor::printing
