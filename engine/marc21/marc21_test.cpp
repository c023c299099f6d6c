/*
 * Tests the conversion both ways on a demo book and on a foreign record, and checks the
 * worksheet-type table. When the tools are installed, it also checks that yaz-marcdump and Perl's
 * MARC::Record read the ISO 2709 export as MARC 21, and that a record written by MARC::Record
 * comes back in our layout. Record text is kept in the stored code page through Utf8ToOem, while
 * the ISO files are UTF-8.
 */
#include "engine/marc21/marc21.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "common/codepage.h"
#include "isis/iso/iso2709.h"
#include "testing/testsupport.h"

namespace marc21 {
namespace {

using testsupport::ProgramInstalled;
using testsupport::TempDir;
using testsupport::TestData;

// Runs `command` through the shell and returns all its standard output; the result is empty when
// the pipe cannot be opened.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

// Small tables standing in for the idio and pais databases. Names are in the stored code page,
// like the fields they are compared with.
NameTables Names() {
  NameTables names;
  names.languages = {{"spa", Utf8ToOem("español")}, {"eng", Utf8ToOem("inglés")}};
  names.countries = {{"ag", "Argentina"}, {"xxu", "Estados Unidos"}};
  return names;
}

// A book of the demo catalogue as the worksheet saves it (CP850).
isis::Record DemoBook() {
  isis::Record r;
  r.add(1, "QRB000012");
  r.add(2, "00123nam  22000005  a 4500");
  r.add(5, "20240301000000.0");
  r.add(8, Utf8ToOem("##^aespañol"));
  r.add(9, "##^aag Argentina");
  r.add(18, "240301s1918    ag |||||||||||000 | spa||");
  r.add(40, "##^aAR-SfQRB");
  r.add(100, "1#^aQuiroga, Horacio");
  r.add(245, Utf8ToOem("10^aCuentos de la selva, canción^cHoracio Quiroga"));
  // Added after 040 and 245, so the exchange shows the stable sort by tag putting 020 first.
  r.add(20, "##^a9789500000001");
  r.add(859, "^a000001^ddomicilio");
  // 900 and 902 hold bare values, which the export gives as "  ^a14" and "  ^a1".
  r.add(900, "14");
  r.add(902, "1");
  return r;
}

// The demo book as our MARC export writes it: MARC 21 in UTF-8.
bool WriteDemoBook(const std::string& file) {
  isis::IsoOptions options;
  // UTF-8 output, as the external readers below are asked to read it.
  options.charset = isis::IsoCharset::kUtf8;
  isis::IsoWriter writer;
  const ExchangeRecord x = ToExchange(DemoBook());
  return writer.Create(file, options).ok() && writer.Write(x.record, x.leader).ok() &&
         writer.Close().ok();
}

TEST(Marc21Exchange, OurRecordBecomesMarc21) {
  isis::Record book = DemoBook();
  // Puts a 24-character leader in tag 2 (fields[1]), so ToExchange keeps it rather than the
  // default.
  book.fields[1].value = "00123nam  2200000   4500";
  const ExchangeRecord x = ToExchange(book);
  EXPECT_EQ(x.leader, "00123nam  2200000   4500");
  std::vector<std::pair<int, std::string>> got;
  for (const isis::Field& f : x.record.fields) got.emplace_back(f.tag, f.value);
  // No 2, 8 or 9 appear; 18 is now 008; 859 is now 949 and sorts last; '#' indicators are now
  // blanks; bare values have gained "  ^a".
  const std::vector<std::pair<int, std::string>> want = {
      {1, "QRB000012"},
      {5, "20240301000000.0"},
      {8, "240301s1918    ag |||||||||||000 | spa||"},
      {20, "  ^a9789500000001"},
      {40, "  ^aAR-SfQRB"},
      {100, "1 ^aQuiroga, Horacio"},
      {245, Utf8ToOem("10^aCuentos de la selva, canción^cHoracio Quiroga")},
      {900, "  ^a14"},
      {902, "  ^a1"},
      {949, "  ^a000001^ddomicilio"},
  };
  EXPECT_EQ(got, want);
}

TEST(Marc21Exchange, ForeignRecordBecomesOurs) {
  // Positions 12 to 16 hold "00181", which become "00000" in field 2.
  const std::string leader = "00500cam  2200181 a 4500";
  isis::Record marc;
  marc.add(1, "ocm123");
  marc.add(8, "840112s1962    xxu      b    00010 eng  ");
  marc.add(100, "1 ^aTournier, Paul.");
  marc.add(245, "10^aEscape from loneliness");
  marc.add(949, "  ^a000007");
  const isis::Record ours = FromExchange(marc, leader, Names());
  std::vector<std::pair<int, std::string>> got;
  for (const isis::Field& f : ours.fields) got.emplace_back(f.tag, f.value);
  // The order is the leader first, then the fields in input order, then 8 and 9 built after the
  // loop, then 902. "eng" at 008/35-37 gives the language name, "xxu" at 008/15-17 keeps its code
  // before the name, and type 'a' with level 'm' gives '1'.
  const std::vector<std::pair<int, std::string>> want = {
      {2, "00500cam  2200000 a 4500"},
      {1, "ocm123"},
      {18, "840112s1962    xxu      b    00010 eng  "},
      {100, "1#^aTournier, Paul."},
      {245, "10^aEscape from loneliness"},
      {859, "^a000007"},
      {8, Utf8ToOem("##^ainglés")},
      {9, "##^axxu Estados Unidos"},
      {902, "1"},
  };
  EXPECT_EQ(got, want);
}

TEST(Marc21Exchange, OwnLayoutIsTakenAsItIs) {
  const isis::Record book = DemoBook();
  // DemoBook holds tag 2, so the odd leader is never looked at.
  const isis::Record back = FromExchange(book, "whatever", Names());
  ASSERT_EQ(back.fields.size(), book.fields.size());
  for (size_t i = 0; i < book.fields.size(); ++i) EXPECT_EQ(back.fields[i].value, book.fields[i].value);
}

TEST(Marc21Exchange, WorksheetTypeFollowsTheLeader) {
  const struct {
    const char* leader;
    char type;
  } cases[] = {
      {"00000nam  22", '1'}, {"00000naa  22", '7'}, {"00000nab  22", '7'},
      {"00000nas  22", '4'}, {"00000nem  22", '3'}, {"00000nmm  22", '2'},
      {"00000ngm  22", '5'}, {"00000njm  22", '6'}, {"00000ncm  22", '6'},
  };
  for (const auto& c : cases) EXPECT_EQ(WorksheetTypeOf(c.leader), c.type) << c.leader;
}

// What yaz-marcdump reads from our export: a real MARC 21 record.
TEST(Marc21Exchange, YazReadsTheExportAsMarc21) {
  // The test is skipped when the program is missing.
  QUILLOR_NEEDS(ProgramInstalled("yaz-marcdump"), "yaz-marcdump (yaz) is not installed");
  TempDir tmp;
  const std::string file = tmp.file("out.iso");
  ASSERT_TRUE(WriteDemoBook(file));
  // Stderr is merged into the output, so any complaint by yaz-marcdump makes the comparison fail.
  const std::string yaz = RunCommand("yaz-marcdump -f utf-8 -t utf-8 '" + file + "' 2>&1");
  EXPECT_EQ(yaz,
            "00353nam a2200145   4500\n"
            "001 QRB000012\n"
            "005 20240301000000.0\n"
            "008 240301s1918    ag |||||||||||000 | spa||\n"
            "020    $a 9789500000001\n"
            "040    $a AR-SfQRB\n"
            "100 1  $a Quiroga, Horacio\n"
            "245 10 $a Cuentos de la selva, cancio\xCC\x81n $c Horacio Quiroga\n"
            "900    $a 14\n"
            "902    $a 1\n"
            "949    $a 000001 $d domicilio\n\n");
}

// MARC::Record (Perl) reads our export, and we read what it writes.
TEST(Marc21Exchange, MarcRecordOfPerlReadsOursAndWritesWhatWeRead) {
  // The system call returns 0 only when Perl can load the module.
  QUILLOR_NEEDS(std::system("perl -MMARC::Record -e1 2>/dev/null") == 0,
                "Perl MARC::Record (libmarc-record-perl) is not installed");
  TempDir tmp;
  const std::string ours = tmp.file("ours.iso");
  ASSERT_TRUE(WriteDemoBook(ours));
  // With strict_off, reading goes on despite problems. The last printed value is the number of
  // warnings, which is expected to be 0.
  const std::string read = RunCommand(
      "perl -MMARC::Batch -e '$b = MARC::Batch->new(\"USMARC\", shift); $b->strict_off; "
      "$r = $b->next; print join(\"|\", $r->leader, $r->field(\"001\")->data, "
      "$r->field(\"100\")->indicator(1), $r->subfield(\"949\", \"a\"), "
      "scalar(@{[$r->warnings]})), \"\\n\"' '" + ours + "' 2>&1");
  EXPECT_EQ(read, "00353nam a2200145   4500|QRB000012|1|000001|0\n");

  const std::string theirs = tmp.file("theirs.mrc");
  // Writes a UTF-8 record with only 008 and 245. The output is not checked here; an empty file
  // would make the reader assertions below fail.
  RunCommand(
      "perl -MMARC::Record -e 'binmode STDOUT; $r = MARC::Record->new; "
      "$r->leader(\"00000nam a2200000 a 4500\"); $r->encoding(\"UTF-8\"); "
      "$r->append_fields(MARC::Field->new(\"008\", \"240301s2019    ag            000 0 spa d\"), "
      "MARC::Field->new(\"245\", \"1\", \"0\", a => \"Canci\\xc3\\xb3n de cuna\")); "
      "print $r->as_usmarc' > '" + theirs + "'");
  isis::IsoReader reader;
  ASSERT_TRUE(reader.Open(theirs).ok());
  isis::Record record;
  ASSERT_EQ(reader.Next(record), isis::IsoReadResult::kRecord);
  // The record has no field 2, so it is converted, with its leader taken from the reader.
  const isis::Record back = FromExchange(record, reader.leader(), Names());
  EXPECT_EQ(*back.occurrence(245, 1), Utf8ToOem("10^aCanción de cuna"));
  EXPECT_EQ(*back.occurrence(18, 1), "240301s2019    ag            000 0 spa d");
  // In that 008, "spa" is at 35-37 and "ag " at 15-17; the trailing blank is trimmed before the
  // lookup.
  EXPECT_EQ(*back.occurrence(8, 1), Utf8ToOem("##^aespañol"));
  EXPECT_EQ(*back.occurrence(9, 1), "##^aag Argentina");
  // The leader's type 'a' and level 'm' give '1'.
  EXPECT_EQ(*back.occurrence(902, 1), "1");
}

}  // namespace
}  // namespace marc21
