#include "isis/iso/iso2709.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "isis/iso/iso_fuzz_target.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

namespace fs = std::filesystem;
using testsupport::ProgramInstalled;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::TestData;
using testsupport::WriteFileBytes;

struct ReadAll {
  std::vector<Record> records;
  std::vector<std::string> leaders;
  std::vector<std::string> skipped;  // the reader's messages
};

ReadAll ReadFile(const fs::path& file, const IsoOptions& options = {}) {
  ReadAll out;
  IsoReader reader;
  Status s = reader.Open(file.string(), options);
  EXPECT_TRUE(s.ok()) << s.ToString();
  Record record;
  while (true) {
    IsoReadResult r = reader.Next(record);
    if (r == IsoReadResult::kEnded || r == IsoReadResult::kError) break;
    if (r == IsoReadResult::kSkipped) {
      out.skipped.push_back(reader.message());
      continue;
    }
    out.records.push_back(record);
    out.leaders.push_back(reader.leader());
  }
  return out;
}

void WriteFile(const fs::path& file, const ReadAll& in, const IsoOptions& options) {
  IsoWriter writer;
  ASSERT_TRUE(writer.Create(file.string(), options).ok());
  for (size_t i = 0; i < in.records.size(); ++i) {
    Status s = writer.Write(in.records[i], in.leaders[i]);
    ASSERT_TRUE(s.ok()) << s.ToString();
  }
  ASSERT_TRUE(writer.Close().ok());
}

// The records of the reference dump of the cds database: "mfn=" lines, then
// one line per field: tag, two blanks, the text between the CP850 bytes AE
// and AF.
std::vector<Record> ReadDump(const fs::path& file) {
  std::vector<Record> records;
  std::istringstream in(ReadFileBytes(file));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("mfn=", 0) == 0) {
      records.emplace_back();
      records.back().mfn = std::stoll(line.substr(4));
      continue;
    }
    size_t open = line.find('\xAE');
    if (open == std::string::npos || records.empty() || line.back() != '\xAF') continue;
    records.back().add(std::stoi(line.substr(0, open)),
                       line.substr(open + 1, line.size() - open - 2));
  }
  return records;
}

TEST(IsoRead, CdsIsoMatchesTheDatabaseDump) {
  ReadAll iso = ReadFile(TestData("isis/cds/cds.iso"));
  std::vector<Record> dump = ReadDump(TestData("isis/cds/cds-dump.txt"));
  ASSERT_EQ(dump.size(), 150u);
  ASSERT_EQ(iso.records.size(), dump.size());
  EXPECT_TRUE(iso.skipped.empty());
  for (size_t i = 0; i < dump.size(); ++i) {
    const Record& got = iso.records[i];
    ASSERT_EQ(got.fields.size(), dump[i].fields.size()) << "mfn " << dump[i].mfn;
    for (size_t f = 0; f < got.fields.size(); ++f) {
      EXPECT_EQ(got.fields[f].tag, dump[i].fields[f].tag) << "mfn " << dump[i].mfn;
      EXPECT_EQ(got.fields[f].value, dump[i].fields[f].value) << "mfn " << dump[i].mfn;
    }
  }
}

TEST(IsoWrite, CdsIsoWrittenBackInTheIsisLayoutIsIdentical) {
  TempDir dir;
  ReadAll iso = ReadFile(TestData("isis/cds/cds.iso"));
  IsoOptions options;
  options.layout = IsoLayout::kIsis;
  WriteFile(dir.file("out.iso"), iso, options);
  EXPECT_EQ(ReadFileBytes(dir.file("out.iso")), ReadFileBytes(TestData("isis/cds/cds.iso")));
}

// MARC files read and written back byte for byte. Through CP850 where every
// character has a CP850 form; through UTF-8 where it has not; as stored where
// the leader misstates the character set (1251.dat is Windows-1251,
// testunimarc.dat UNIMARC with raw non-sorting markers).
TEST(IsoWrite, MarcFilesGoInAndOutUnchanged) {
  struct Case {
    std::string file;
    CodePage page;
    IsoCharset charset;
    size_t records;
  } cases[] = {
      {"marc/test.dat", CodePage::Cp850, IsoCharset::kByLeader, 10},
      {"marc/marc.dat", CodePage::Cp850, IsoCharset::kByLeader, 20},
      {"marc/marc8.dat", CodePage::Cp850, IsoCharset::kByLeader, 1},
      {"marc/utf8_with_leader_flag.dat", CodePage::Cp850, IsoCharset::kByLeader, 1},
      {"marc/diacritic.dat", CodePage::Cp850, IsoCharset::kByLeader, 1},
      {"marc/regression45.dat", CodePage::Utf8, IsoCharset::kByLeader, 12},
      {"marc/1251.dat", CodePage::Cp850, IsoCharset::kAsStored, 6},
      {"marc/testunimarc.dat", CodePage::Cp850, IsoCharset::kAsStored, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    IsoOptions options;
    options.database_page = c.page;
    options.charset = c.charset;
    ReadAll in = ReadFile(TestData(c.file), options);
    EXPECT_TRUE(in.skipped.empty()) << c.file << ": " << in.skipped.front();
    EXPECT_EQ(in.records.size(), c.records) << c.file;
    WriteFile(dir.file("out.dat"), in, options);
    std::string original = ReadFileBytes(TestData(c.file));
    while (!original.empty() && original.back() == '\n')
      original.pop_back();  // after the last record
    EXPECT_EQ(ReadFileBytes(dir.file("out.dat")), original) << c.file;
  }
}

// The yaz-marcdump "line" form of a record: leader, then each field as its
// tag and text, data fields split into indicators and " $code value" parts.
std::string LineForm(const Record& record, const std::string& leader) {
  std::string out = leader + "\n";
  for (const Field& f : record.fields) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%03d ", f.tag);
    out += tag;
    if (f.tag < 10) {
      out += f.value + "\n";
      continue;
    }
    out += f.value.substr(0, 2);
    for (size_t mark = f.value.find('^', 2); mark != std::string::npos;) {
      size_t next = f.value.find('^', mark + 1);
      std::string sub =
          f.value.substr(mark + 1, next == std::string::npos ? next : next - mark - 1);
      out += " $" + sub.substr(0, 1) + " " + sub.substr(std::min<size_t>(1, sub.size()));
      mark = next;
    }
    out += "\n";
  }
  return out + "\n";
}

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

// Our decoding (to UTF-8) against the independent reader's, field by field.
TEST(IsoRead, AgreesWithYazMarcdump) {
  QUILLOR_NEEDS(ProgramInstalled("yaz-marcdump"), "yaz-marcdump (yaz) is not installed");
  struct Case {
    std::string file, yaz_from;
  } cases[] = {
      {"marc/test.dat", "MARC-8"},     {"marc/marc.dat", "MARC-8"},
      {"marc/marc8.dat", "MARC-8"},    {"marc/utf8_with_leader_flag.dat", "UTF-8"},
      {"marc/diacritic.dat", "UTF-8"}, {"marc/regression45.dat", "UTF-8"},
  };
  for (const Case& c : cases) {
    IsoOptions options;
    options.database_page = CodePage::Utf8;
    ReadAll in = ReadFile(TestData(c.file), options);
    std::string ours;
    for (size_t i = 0; i < in.records.size(); ++i) ours += LineForm(in.records[i], in.leaders[i]);
    std::string yaz = RunCommand("yaz-marcdump -f " + c.yaz_from + " -t UTF-8 -o line '" +
                                 TestData(c.file).string() + "' 2>/dev/null");
    EXPECT_EQ(ours, yaz) << c.file;
  }
}

// Our writer's MARC-8 and UTF-8 against the independent reader: a file read
// into CP850 and written in the other character set reads, for yaz-marcdump,
// as the original does (leaders aside, whose position 09 names the set).
TEST(IsoWrite, YazMarcdumpReadsOurMarc8AndUtf8) {
  QUILLOR_NEEDS(ProgramInstalled("yaz-marcdump"), "yaz-marcdump (yaz) is not installed");
  auto without_leaders = [](const std::string& lines) {
    std::istringstream in(lines);
    std::string line, out;
    bool leader_next = true;
    while (std::getline(in, line)) {
      if (!leader_next) out += line + "\n";
      leader_next = line.empty();
    }
    return out;
  };
  struct Case {
    std::string file, from, leader_09, written_from;
  } cases[] = {
      {"marc/marc8.dat", "MARC-8", "a", "UTF-8"},
      {"marc/test.dat", "MARC-8", "a", "UTF-8"},
      {"marc/utf8_with_leader_flag.dat", "UTF-8", " ", "MARC-8"},
      {"marc/diacritic.dat", "UTF-8", " ", "MARC-8"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ReadAll in = ReadFile(TestData(c.file));
    for (std::string& leader : in.leaders) leader[9] = c.leader_09[0];
    WriteFile(dir.file("out.dat"), in, IsoOptions{});
    auto yaz = [](const std::string& file, const std::string& from) {
      return RunCommand("yaz-marcdump -f " + from + " -t UTF-8 -o line '" + file + "' 2>&1");
    };
    std::string original = yaz(TestData(c.file).string(), c.from);
    std::string ours = yaz(dir.file("out.dat"), c.written_from);
    ASSERT_NE(without_leaders(original), "") << c.file;
    EXPECT_EQ(without_leaders(ours), without_leaders(original)) << c.file;
  }
}

TEST(IsoRead, MalformedRecordsAreReportedAndSkipped) {
  struct Case {
    std::string file;
    size_t records;
    std::vector<std::string> messages;  // the start of each skip message, in order
  } cases[] = {
      {"marc/bad_records.mrc",
       2,
       {"record 2: base address 99937", "record 3: base address 0", "record 4: directory length 13",
        "record 5: directory length 13", "record 6: base address \"f0037\"",
        "record 7: record has no fields"}},
      {"marc/bad_indicator.dat", 0, {"record 1: tag \"0 2\""}},
      {"marc/bad_subfield_code.dat", 0, {"record 1: record length 755 does not end"}},
  };
  for (const Case& c : cases) {
    ReadAll in = ReadFile(TestData(c.file));
    EXPECT_EQ(in.records.size(), c.records) << c.file;
    ASSERT_EQ(in.skipped.size(), c.messages.size()) << c.file;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(in.skipped[i].rfind(c.messages[i], 0), 0u) << in.skipped[i];
    }
  }
  // The good records of bad_records.mrc are the first and the last.
  ReadAll in = ReadFile(TestData("marc/bad_records.mrc"));
  ASSERT_EQ(in.records.size(), 2u);
  EXPECT_EQ(*in.records[1].occurrence(245, 1),
            "01^aThe pragmatic programmer : ^bfrom journeyman to master /^cAndrew Hunt, David "
            "Thomas.");
}

TEST(IsoRead, TruncatedAndGarbageInput) {
  TempDir dir;
  std::string good = ReadFileBytes(TestData("marc/marc8.dat"));
  struct Case {
    std::string name, bytes;
    size_t records, skipped;
  } cases[] = {
      {"truncated", good + good.substr(0, 500), 1, 1},
      {"garbage between", good + "xyz\x1d" + good, 2, 1},
      {"garbage only", "not an ISO file at all", 0, 1},
      {"short tail", good + "12", 1, 1},
      {"blank lines", "\r\n" + good + "\r\n\r\n" + good + "   \x1a", 2, 0},
      {"empty", "", 0, 0},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir.file("in.iso"), c.bytes);
    ReadAll in = ReadFile(dir.file("in.iso"));
    EXPECT_EQ(in.records.size(), c.records) << c.name;
    EXPECT_EQ(in.skipped.size(), c.skipped) << c.name;
  }
  IsoReader reader;
  EXPECT_EQ(reader.Open(dir.file("missing.iso")).code(), StatusCode::kNoDatabase);
}

TEST(IsoWrite, CharacterSetsAndLayouts) {
  Record record;
  record.add(1, "QRB1000001");
  record.add(245,
             "10^aEspa\xA4"
             "a^bd\x82"
             "cada");  // CP850 "España", "década"
  struct Case {
    IsoLayout layout;
    IsoCharset charset;
    std::string leader;
    std::string field, leader_09;
  } cases[] = {
      {IsoLayout::kMarc, IsoCharset::kByLeader, "",
       "10\x1f"
       "aEspan\xCC\x83"
       "a\x1f"
       "bde\xCC\x81"
       "cada\x1e",
       "a"},
      {IsoLayout::kMarc, IsoCharset::kByLeader, "00000cam  2200000 a 4500",
       "10\x1f"
       "aEspa\xE4na\x1f"
       "bd\xE2"
       "ecada\x1e",
       " "},
      {IsoLayout::kMarc, IsoCharset::kLatin1, "",
       "10\x1f"
       "aEspa\xF1"
       "a\x1f"
       "bd\xE9"
       "cada\x1e",
       " "},
      {IsoLayout::kIsis, IsoCharset::kByLeader, "",
       "10^aEspa\xA4"
       "a^bd\x82"
       "cada#",
       "0"},
  };
  for (const Case& c : cases) {
    IsoOptions options;
    options.layout = c.layout;
    options.charset = c.charset;
    std::string bytes;
    ASSERT_TRUE(EncodeIsoRecord(record, c.leader, options, bytes).ok());
    EXPECT_NE(bytes.find(c.field), std::string::npos) << c.field;
    EXPECT_EQ(bytes.substr(9, 1), c.leader_09);
    Record back;
    std::string leader;
    ASSERT_TRUE(DecodeIsoRecord(bytes, options, back, leader).ok());
    ASSERT_EQ(back.fields.size(), 2u);
    EXPECT_EQ(back.fields[1].value, record.fields[1].value);
  }
}

TEST(IsoWrite, RecordsIsoCannotHoldAreRefusedWhole) {
  TempDir dir;
  IsoWriter writer;
  ASSERT_TRUE(writer.Create(dir.file("out.iso")).ok());
  Record big_tag, long_field, long_record;
  big_tag.add(1000, "x");
  long_field.add(245, std::string(9999, 'x'));
  for (int i = 0; i < 12; ++i) long_record.add(500, std::string(9000, 'y'));
  EXPECT_EQ(writer.Write(big_tag).code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(writer.Write(long_field).code(), StatusCode::kTooLarge);
  EXPECT_EQ(writer.Write(long_record).code(), StatusCode::kTooLarge);
  Record ok;
  ok.add(245, std::string(9998, 'x'));
  EXPECT_TRUE(writer.Write(ok).ok());
  ASSERT_TRUE(writer.Close().ok());
  ReadAll in = ReadFile(dir.file("out.iso"));
  ASSERT_EQ(in.records.size(), 1u);
  EXPECT_EQ(in.records[0].fields[0].value.size(), 9998u);
}

TEST(IsoWrite, IsisLinesAreEightyCharacters) {
  TempDir dir;
  Record record;
  record.add(24, std::string(200, 'a'));
  IsoOptions options;
  options.layout = IsoLayout::kIsis;
  IsoWriter writer;
  ASSERT_TRUE(writer.Create(dir.file("out.iso"), options).ok());
  ASSERT_TRUE(writer.Write(record).ok());
  ASSERT_TRUE(writer.Write(record).ok());
  ASSERT_TRUE(writer.Close().ok());
  std::istringstream lines(ReadFileBytes(dir.file("out.iso")));
  std::string line;
  std::vector<size_t> lengths;
  while (std::getline(lines, line)) lengths.push_back(line.size());
  // 24 + 12 + 1 + 201 + 1 = 239 bytes: 80, 80, 79, each line ending CR LF.
  EXPECT_EQ(lengths, (std::vector<size_t>{81, 81, 80, 81, 81, 80}));
  EXPECT_EQ(ReadFile(dir.file("out.iso")).records.size(), 2u);
}

// Inputs found by fuzzing the reader: none may crash it, and every record it
// accepts must survive being written and read again.
TEST(IsoRead, FuzzCorpusReplays) {
  bool any = false;
  for (const auto& entry : fs::directory_iterator(QUILLOR_ISO_CORPUS_DIR)) {
    any = true;
    EXPECT_TRUE(IsoRecordsSurviveRoundTrip(ReadFileBytes(entry.path()))) << entry.path();
  }
  EXPECT_TRUE(any) << "empty corpus " << QUILLOR_ISO_CORPUS_DIR;
}

}  // namespace
}  // namespace isis
