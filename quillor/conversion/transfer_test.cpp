// Import and export through the command functions, on temporary libraries.
#include <gtest/gtest.h>

#include <map>

#include "common/codepage.h"
#include "quillor/conversion/conversion_test_fixture.h"
#include "quillor/conversion/transfer.h"

namespace quillor::conversion {
namespace {

using testing::ConversionTest;
using testing::CreateDatabase;
using testing::ReadDatabase;
using testing::ReadIso;
using testing::Subfield;
using testing::Values;

// The fields a conversion round trip must give back as they were.
const int kKeptTags[] = {245, 100, 700, 260, 20, 650};

// Zero-pads the MFN to six digits by adding 1000000 and keeping the last six characters, then
// prefixes "QRB". For example, MFN 7 becomes "1000007", then "000007", then "QRB000007". An MFN of
// 1000000 or more keeps only its low six digits.
std::string ControlOf(int32_t mfn) {
  const std::string digits = std::to_string(1000000 + mfn);
  return "QRB" + digits.substr(digits.size() - 6);
}

// ---- Export: scopes, targets and formats ----

TEST_F(ConversionTest, ExportWritesTheScopeInEveryFormatToDatabasesAndFiles) {
  // Each scope pairs the arguments that select records with the MFNs the export must give, in
  // order. "reversed" has --from after --to and expects nothing. "clamped" has --to past the end
  // and expects the run to stop at 204. The search key is expected to find exactly MFNs 30, 32 and
  // 115.
  const struct {
    const char* name;
    std::vector<std::string> scope;
    std::vector<int32_t> mfns;
  } scopes[] = {
      {"whole", {}, RangeMfns(1, 204, 204)},
      {"search", {"--search", "5:GAUCHOS"}, {30, 32, 115}},
      {"range", {"--from", "10", "--to", "12"}, {10, 11, 12}},
      {"reversed", {"--from", "12", "--to", "10"}, {}},
      {"clamped", {"--from", "203", "--to", "999"}, {203, 204}},
  };
  // This is read once. MARC exports are compared against it by MFN, at index MFN − 1.
  const std::vector<isis::Record> source = ReadDatabase(demo_bib());
  // Each format and scope is exported twice with the same arguments. The first export goes to a
  // freshly created database. Then args[0] is swapped for an .iso path, so the file gets exactly
  // the same scope.
  for (const char* format : {"marc", "cepal", "bibes", "bibun"}) {
    for (const auto& s : scopes) {
      SCOPED_TRACE(std::string(format) + " " + s.name);
      const std::string db = file(std::string(format) + s.name);
      CreateDatabase(db);
      std::vector<std::string> args = {db, "--format", format};
      args.insert(args.end(), s.scope.begin(), s.scope.end());
      EXPECT_EQ(Export(demo(), args).code, 0);
      const std::string iso = db + ".iso";
      args[0] = iso;
      EXPECT_EQ(Export(demo(), args).code, 0);

      // The exported records carry no MFN of their own, so it is recovered from their content.
      // MARC uses field 1 after its three-letter prefix, so "QRB000030" gives 30. The other
      // formats use the first value of field 2. Comparing the lists checks both which records came
      // out and their order.
      std::vector<int32_t> in_db, in_iso;
      for (const isis::Record& r : ReadDatabase(db)) {
        // MARC is the only format expected to copy records unchanged, so only it compares full
        // dumps with the source.
        const bool marc = std::string(format) == "marc";
        in_db.push_back(marc ? std::stoi(r.occurrence(1, 1)->substr(3)) : std::stoi(Values(r, 2)[0]));
        if (marc) {
          EXPECT_EQ(testing::Dump(r), testing::Dump(source[in_db.back() - 1]));
        }
      }
      for (const isis::Record& r : ReadIso(iso)) {
        const std::string id = std::string(format) == "marc" ? *r.occurrence(1, 1) : Values(r, 2)[0];
        in_iso.push_back(std::stoi(std::string(format) == "marc" ? id.substr(3) : id));
      }
      EXPECT_EQ(in_db, s.mfns);
      EXPECT_EQ(in_iso, s.mfns);
    }
  }
}

// With --institution, every exported record must carry exactly one 852 holding the institution's
// location. The source database must dump identically before and after the export.
TEST_F(ConversionTest, InstitutionFlagGivesExactlyOneLocationAndLeavesTheSourceAlone) {
  const std::vector<isis::Record> before = ReadDatabase(demo_bib());
  const std::string db = file("inst");
  CreateDatabase(db);
  ASSERT_EQ(Export(demo(), {db, "--format", "marc", "--institution"}).code, 0);
  // The location is stored with "##" indicators and in the OEM code page, so the expected value is
  // built and converted the same way.
  const std::string location = AnsiToOem(std::string("##") + testing::kInstitutionLocation);
  const std::vector<isis::Record> exported = ReadDatabase(db);
  ASSERT_EQ(exported.size(), before.size());
  for (const isis::Record& r : exported) EXPECT_EQ(Values(r, 852), std::vector{location});
  const std::vector<isis::Record> after = ReadDatabase(demo_bib());
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(testing::Dump(after[i]), testing::Dump(before[i]));
}

// These engine calls open a space on the demo's master file, read MFN 5, update it with "d." and
// write it back. The checks below expect index 4 (MFN 5) to read as deleted afterwards.
TEST_F(ConversionTest, DeletedRecordsStayDeletedInDatabasesAndStayOutOfFiles) {
  const int32_t app = IsisAppNew();
  {
    RecordSpace space(app);
    ASSERT_TRUE(space.Open(demo_bib()));
  }
  const int32_t sp = IsisSpaNew(app);
  IsisSpaMf(sp, demo_bib().c_str());
  IsisRecRead(sp, 0, 5);
  IsisRecFieldUpdate(sp, 0, "d.");
  IsisRecWrite(sp, 0);
  IsisAppDelete(app);

  const std::string db = file("copy");
  CreateDatabase(db);
  ASSERT_EQ(Export(demo(), {db, "--format", "marc"}).code, 0);
  // A database keeps the deleted record in its slot, so index 4 is still MFN 5 and still deleted.
  // The ISO file leaves it out: 204 − 1 = 203 records.
  EXPECT_TRUE(ReadDatabase(db)[4].deleted());
  ASSERT_EQ(Export(demo(), {db + ".iso", "--format", "marc"}).code, 0);
  EXPECT_EQ(ReadIso(db + ".iso").size(), 203u);

  // Importing that database keeps all 204 slots. MFN 5 stays deleted and MFN 6 stays live, so the
  // MFNs stay aligned with the source.
  ASSERT_EQ(Import(home(), {db, "--format", "marc"}).code, 0);
  const std::vector<isis::Record> imported = ReadDatabase(bib());
  ASSERT_EQ(imported.size(), 204u);
  EXPECT_TRUE(imported[4].deleted());
  EXPECT_FALSE(imported[5].deleted());
}

// ---- Import: MARC as it is and through MARC 21 files ----

TEST_F(ConversionTest, MarcImportFromDatabaseOrMarc21FileGivesTheCatalogueBack) {
  // The demo is exported to an ISO file first, so both sources hold the same catalogue: the
  // database itself and its MARC 21 file.
  const std::vector<isis::Record> source = ReadDatabase(demo_bib());
  ASSERT_EQ(Export(demo(), {file("demo.iso"), "--format", "marc"}).code, 0);
  int libraries = 0;
  for (const std::string& from : {demo_bib(), file("demo.iso")}) {
    SCOPED_TRACE(from);
    // The counter gives each source its own library (lib1, lib2), so the second import does not
    // land after the first one's records.
    const std::string lib = FreshLibrary(std::string("lib") + std::to_string(++libraries));
    const testing::CommandResult r = Import(lib, {from, "--format", "marc"});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::vector<isis::Record> imported = ReadDatabase(lib + "/marc/marc");
    ASSERT_EQ(imported.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i) {
      // Values are compared tag by tag at the same index. This requires the import to keep the
      // source's record order as well as its content.
      for (int tag : {1, 8, 9, 18, 245, 100, 700, 650, 859, 900, 901, 902})
        EXPECT_EQ(Values(imported[i], tag), Values(source[i], tag)) << "MFN " << i + 1 << " tag " << tag;
      // The leader describes the same record; its length and addresses are the file's.
      EXPECT_EQ(Values(imported[i], 2)[0].substr(5, 4), Values(source[i], 2)[0].substr(5, 4));
      // Only leader positions 5–8 and 17 onward are compared. Positions 0–4 and 9–16 are left out
      // of the comparison.
      EXPECT_EQ(Values(imported[i], 2)[0].substr(17), Values(source[i], 2)[0].substr(17));
    }
  }
}

// Each case gives a test file, the least number of records the import must store, the expected
// exit code and an optional title fragment. bad_records.mrc expects exit code 1 and still at least
// one stored record.
TEST_F(ConversionTest, ForeignMarcFilesLoadWithTheirLeaderAndAccents) {
  const struct {
    const char* file;
    size_t records;
    int code;
    const char* title_part;  // UTF-8, found in some 245 (or 200 for UNIMARC)
  } cases[] = {
      {"marc/marc8.dat", 1, 0, "Escape from loneliness"},
      {"marc/utf8_with_leader_flag.dat", 1, 0, nullptr},
      {"marc/diacritic.dat", 1, 0, nullptr},
      {"marc/testunimarc.dat", 1, 0, nullptr},
      {"marc/bad_records.mrc", 1, 1, "pragmatic programmer"},
  };
  int libraries = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string lib = FreshLibrary(std::string("lib") + std::to_string(++libraries));
    const testing::CommandResult r =
        Import(lib, {testsupport::TestData(c.file).string(), "--format", "marc"});
    EXPECT_EQ(r.code, c.code) << r.err;
    const std::vector<isis::Record> imported = ReadDatabase(lib + "/marc/marc");
    // Reading the same file raw puts its leader in tag 3000. Records are paired by index up to the
    // shorter list, and the same leader positions as the round trip are compared with imported
    // field 2.
    const std::vector<isis::Record> raw = ReadIso(testsupport::TestData(c.file).string());
    ASSERT_GE(imported.size(), c.records);
    for (size_t i = 0; i < imported.size() && i < raw.size(); ++i) {
      EXPECT_EQ(Values(imported[i], 2)[0].substr(17), Values(raw[i], 3000)[0].substr(17));
      EXPECT_EQ(Values(imported[i], 2)[0].substr(5, 4), Values(raw[i], 3000)[0].substr(5, 4));
      EXPECT_EQ(imported[i].occurrences(902), 1);
    }
    // Titles are stored in OEM, so each 245 value of every record is converted to UTF-8 before
    // searching for the fragment.
    if (c.title_part) {
      bool found = false;
      for (const isis::Record& rec : imported)
        for (const std::string& t : Values(rec, 245))
          found |= OemToUtf8(t).find(c.title_part) != std::string::npos;
      EXPECT_TRUE(found);
    }
  }
}

// The accented values in 240 and 8 are compared after OEM to UTF-8 conversion. The plain ASCII
// fields 18, 100 and 260 are compared as stored.
TEST_F(ConversionTest, Marc8AndUtf8AccentsArriveInTheStoredCodePage) {
  ASSERT_EQ(Import(home(), {testsupport::TestData("marc/marc8.dat").string(), "--format", "marc"}).code, 0);
  const std::vector<isis::Record> imported = ReadDatabase(bib());
  ASSERT_EQ(imported.size(), 1u);
  EXPECT_EQ(OemToUtf8(Values(imported[0], 240)[0]),
            "10^aDe la solitude à la communauté.^lEnglish.");
  EXPECT_EQ(Values(imported[0], 18)[0], "840112s1962    pau      b    00010 eng  ");
  EXPECT_EQ(OemToUtf8(Values(imported[0], 8)[0]), "##^ainglés");
  EXPECT_EQ(Values(imported[0], 100)[0], "10^aTournier, Paul.");
  EXPECT_EQ(Values(imported[0], 260)[0], "0#^aPhiladelphia :^bWestminster Press,^cc1962.");
}

// ---- CEPAL and BIBES: round trips of the demo catalogue ----

TEST_F(ConversionTest, DemoCatalogueComesBackThroughCepalAndBibes) {
  // There are four round trips: CEPAL and BIBES, each to a database and to an ISO file. Each is
  // imported into its own fresh library.
  const std::vector<isis::Record> source = ReadDatabase(demo_bib());
  for (const char* format : {"cepal", "bibes"}) {
    for (bool database : {true, false}) {
      SCOPED_TRACE(std::string(format) + (database ? " database" : " file"));
      const std::string target = file(std::string(format) + (database ? "db" : ".iso"));
      // Only a database target must exist before the export. An ISO file is created by the export
      // itself.
      if (database) CreateDatabase(target);
      ASSERT_EQ(Export(demo(), {target, "--format", format}).code, 0);
      const std::string lib = FreshLibrary(std::string("lib") + format + (database ? "db" : "iso"));
      const testing::CommandResult r = Import(lib, {target, "--format", format});
      ASSERT_EQ(r.code, 0) << r.err;
      const std::vector<isis::Record> back = ReadDatabase(lib + "/marc/marc");
      ASSERT_EQ(back.size(), source.size());
      // kKeptTags and the 901 links must come back unchanged. Field 1 must be rebuilt from the new
      // MFN, no 859 may arrive, and exactly one 852 must be present.
      for (size_t i = 0; i < source.size(); ++i) {
        for (int tag : kKeptTags)
          EXPECT_EQ(Values(back[i], tag), Values(source[i], tag)) << "MFN " << i + 1 << " tag " << tag;
        EXPECT_EQ(Values(back[i], 901), Values(source[i], 901)) << "MFN " << i + 1;
        EXPECT_EQ(Values(back[i], 1), std::vector{ControlOf(static_cast<int32_t>(i + 1))});
        EXPECT_EQ(back[i].occurrences(859), 0);
        EXPECT_EQ(back[i].occurrences(852), 1);
      }
    }
  }
}

TEST_F(ConversionTest, LinksAreRenumberedAndLinksToRecordsLeftBehindDropped) {
  // Analytics 185-190 without their hosts (1, 2, 26): their links go.
  ASSERT_EQ(Export(demo(), {file("part.iso"), "--format", "marc", "--from", "185", "--to", "190"}).code, 0);
  // The six records land at MFNs 1–6 of the empty library.
  ASSERT_EQ(Import(home(), {file("part.iso"), "--format", "marc"}).code, 0);
  for (const isis::Record& r : ReadDatabase(bib())) EXPECT_EQ(r.occurrences(901), 0);
  // The whole catalogue three times after them (enough records to be written in
  // batches): every link moves to its own copy.
  ASSERT_EQ(Export(demo(), {file("all.iso"), "--format", "marc"}).code, 0);
  // Concatenating the file's bytes three times gives one file of three catalogues: 3 × 204 = 612
  // records. They follow the 6 already imported, for 618 in all.
  const std::string once = testsupport::ReadFileBytes(file("all.iso"));
  testsupport::WriteFileBytes(file("thrice.iso"), once + once + once);
  ASSERT_EQ(Import(home(), {file("thrice.iso"), "--format", "marc"}).code, 0);
  const std::vector<isis::Record> source = ReadDatabase(demo_bib());
  const std::vector<isis::Record> imported = ReadDatabase(bib());
  ASSERT_EQ(imported.size(), 3 * source.size() + 6);
  for (int copy = 0; copy < 3; ++copy) {
    // Copy k starts at index 6 + k × 204. Each link is shifted by that offset because links refer
    // to MFNs within their own copy. For example, in copy 1 (offset 210) a link to MFN 26 must
    // read 236, which is where that copy's record 26 lands.
    const int offset = 6 + copy * static_cast<int>(source.size());
    auto moved = [offset](std::vector<std::string> mfns) {
      for (std::string& m : mfns) m = std::to_string(std::stoi(m) + offset);
      return mfns;
    };
    for (size_t i = 0; i < source.size(); ++i) {
      const isis::Record& r = imported[offset + i];
      EXPECT_EQ(Values(r, 901), moved(Values(source[i], 901))) << "MFN " << i + 1;
      EXPECT_EQ(Values(r, 900), moved(Values(source[i], 900))) << "MFN " << i + 1;
      // Field 1 follows the MFN in the library (offset + i + 1), not the MFN in the source.
      EXPECT_EQ(Values(r, 1), std::vector{ControlOf(static_cast<int32_t>(offset + i + 1))});
    }
  }
  // The index knows them all: a search finds every copy.
  ASSERT_EQ(Export(home(), {file("found.iso"), "--format", "marc", "--search", "5:GAUCHOS"}).code, 0);
  // The key finds 3 records in the demo. None of MFNs 185–190 is among them, so exactly 3 × 3 = 9
  // proves that every batch of the three copies was indexed.
  EXPECT_EQ(ReadIso(file("found.iso")).size(), 9u);
}

// ---- LILACS: a real CEPAL-family database ----

class LilacsTest : public ConversionTest {
 protected:
  // Each test gets its own copy of the LILACS data in the temporary folder. lilacs_ is the
  // database's path without an extension.
  void SetUp() override {
    ConversionTest::SetUp();
    lilacs_ = testsupport::CopyTestData("isis/lilacs", tmp_.path()).string() + "/lilacs";
  }
  std::string lilacs_;
};

TEST_F(LilacsTest, DatabaseAndItsIsoFileGiveTheSameRecords) {
  // The ISO file in the ISIS layout, its text as LILACS stores it (ISO-8859-1).
  {
    isis::IsoWriter writer;
    isis::IsoOptions options;
    options.layout = isis::IsoLayout::kIsis;
    // The file is written in the ISIS layout with its text left as stored. This lets the import
    // from the file be compared byte for byte with the import from the database.
    options.charset = isis::IsoCharset::kAsStored;
    ASSERT_TRUE(writer.Create(file("lilacs.iso"), options).ok());
    for (const isis::Record& r : ReadDatabase(lilacs_)) ASSERT_TRUE(writer.Write(r).ok());
    ASSERT_TRUE(writer.Close().ok());
  }
  const testing::CommandResult from_db = Import(home(), {lilacs_, "--format", "cepal"});
  EXPECT_EQ(from_db.code, 0) << from_db.err;
  // Importing from the database must name ISO-8859-1 in its output.
  EXPECT_NE(from_db.err.find("ISO-8859-1"), std::string::npos) << from_db.err;
  const std::string lib = FreshLibrary("other");
  const testing::CommandResult from_iso = Import(lib, {file("lilacs.iso"), "--format", "cepal"});
  EXPECT_EQ(from_iso.code, 0) << from_iso.err;

  const std::vector<isis::Record> a = ReadDatabase(bib());
  const std::vector<isis::Record> b = ReadDatabase(lib + "/marc/marc");
  ASSERT_EQ(a.size(), 3225u);
  ASSERT_EQ(b.size(), a.size());
  // Both imports must give identical dumps, record by record, for all 3225 records.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(testing::Dump(a[i]), testing::Dump(b[i])) << "MFN " << i + 1;
  for (const isis::Record& r : a) {
    // Every imported record must have one 245 with a non-empty $a, one 40, one 852, one 902 and no
    // 859.
    ASSERT_EQ(r.occurrences(245), 1) << r.mfn;
    EXPECT_NE(Subfield(Values(r, 245)[0], 'a'), "") << r.mfn;
    EXPECT_EQ(r.occurrences(40), 1);
    EXPECT_EQ(r.occurrences(852), 1);
    EXPECT_EQ(r.occurrences(902), 1);
    EXPECT_EQ(r.occurrences(859), 0);
  }
}

TEST_F(LilacsTest, HandCheckedRecordsGetTheirMarcFields) {
  ASSERT_EQ(Import(home(), {lilacs_, "--format", "cepal"}).code, 0);
  const std::vector<isis::Record> r = ReadDatabase(bib());
  ASSERT_EQ(r.size(), 3225u);
  const struct {
    int32_t mfn;
    int tag;
    const char* value;  // UTF-8
  } cases[] = {
      // An analytic of a serial.
      {1, 2, "00000naa  2200000 a 4500"},
      {1, 902, "7"},
      {1, 8, "##^aespañol"},
      {1, 9, "##^acl Chile"},
      {1, 18, "860318s1985    cl |||||||||||000 | spa||"},
      {1, 100, "1#^aSchürch, Fernando"},
      {1, 245, "10^aCaracterísticas de la población consultante a un servicio de urgencia "
               "psiquiátrica"},
      {1, 773, "0#^tRevista chilena de neuro-psiquiatría^dene.-mar. 1985^gv. 23 n. 1 p. 29-38"
               "^x0034-7388"},
      {1, 650, "#4^aAlcoolismo^xepidemiología"},
      // A thesis (a monograph).
      {2737, 2, "00000nmm  2200000 a 4500"},
      {2737, 902, "1"},
      {2737, 100, "1#^aAvilán Rovira, José M"},
      {2737, 300, "##^a65 p.^bTab"},
      {2737, 502, "##^aTesis (Profesor Asociado)--Universidad Central de Venezuela. Departamento "
                  "de Medicina Preventiva y Social, 12 jul. 1984"},
      // A conference.
      {976, 110, "2#^aConselho Nacional de Desenvolvimento Científico e Tecnológico, ed"},
      {976, 711, "2#^aConferência Interamericana sobre a Avaliaçäo Tecnológica em Saúde^d14-18 nov. "
                 "1983^cBrasília"},
      {976, 8, "##^aportugués"},
      // An analytic of a monograph.
      {2448, 773, "0#^tCrecimiento intrauterino en Quito: variables sociales y biologicas, "
                  "investigaciones intrahospitalarias^ds.l: Universidad Central del Ecuador, 1984^g p. 209-18"},
      {2448, 260, "##^as.l^bUniversidad Central del Ecuador^c1984"},
  };
  for (const auto& c : cases) {
    // Records are indexed from MFN 1 at position 0. Stored values are in OEM, so they are
    // converted to UTF-8 before comparison.
    const std::vector<std::string> values = Values(r[c.mfn - 1], c.tag);
    ASSERT_FALSE(values.empty()) << c.mfn << " " << c.tag;
    EXPECT_EQ(OemToUtf8(values[0]), c.value) << c.mfn << " " << c.tag;
  }
  // Field 40 must hold the institution code after "##^a", converted to OEM as stored.
  EXPECT_EQ(Values(r[0], 40), std::vector<std::string>{AnsiToOem(std::string("##^a") + testing::kInstitutionCode)});
}

// ---- What is refused, and what is left out ----

TEST_F(ConversionTest, RefusalsWriteNothing) {
  // The target database is created empty. Every case below must be refused, and both databases
  // must still be empty afterwards.
  CreateDatabase(file("target"));
  const struct {
    bool import;
    std::vector<std::string> args;
    int code;
    const char* message;  // UTF-8, part of the output
  } cases[] = {
      {true, {"", "--format", "marc"}, 2, "Uso:"},
      {true, {file("x.iso"), "--format", "bibun"}, 2, "Uso:"},
      {true, {file("x.iso")}, 2, "Uso:"},
      {true, {file("missing.iso"), "--format", "cepal"}, 1, "No se encontró el archivo iso"},
      {true, {bib(), "--format", "marc"}, 1, "No se puede importar desde la base bibliográfica"},
      {true, {bib() + ".MST", "--format", "marc"}, 1, "No se puede importar desde la base"},
      {false, {bib(), "--format", "marc"}, 1, "No se puede exportar a la base bibliográfica"},
      {false, {file("t.iso"), "--format", "marc", "--from", "x", "--to", "3"}, 2, "Uso:"},
      {false, {file("t.iso"), "--format", "marc", "--from", "3"}, 2, "Uso:"},
      {false, {file("t.iso"), "--format", "marc", "--search", "A", "--from", "1", "--to", "2"}, 2, "Uso:"},
      {false, {file("target"), "--format", "xml"}, 2, "Uso:"},
  };
  // Exit 2 with "Uso:" marks usage errors. These are an empty path, bibun for import, a missing
  // --format, a non-numeric or unpaired --from, --search together with a range, and xml. Exit 1
  // marks refusals at run time: a missing file, and importing from or exporting to the library's
  // own bibliographic database.
  for (const auto& c : cases) {
    const testing::CommandResult r = c.import ? Import(home(), c.args) : Export(home(), c.args);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadDatabase(bib()).size(), 0u);
  EXPECT_EQ(ReadDatabase(file("target")).size(), 0u);
}

TEST_F(ConversionTest, ConversionsTheEngineRejectsOrThatGiveNothingAreLeftOut) {
  const struct {
    const char* format;  // the import format
    const char* problem;
  } cases[] = {
      {"'d*a245Þ10^a',v18", "el motor rechazó la conversión"},  // unterminated command
      {"'d*'", "la conversión no dio ningún campo"},
      {"'d*' if v2 = '2' then 'a245Þ10^aX' fi", "el motor rechazó la conversión"},
  };
  // The three CEPAL records exported here are the input for every case.
  CreateDatabase(file("cepal"));
  ASSERT_EQ(Export(demo(), {file("cepal"), "--format", "cepal", "--from", "1", "--to", "3"}).code, 0);
  for (const auto& c : cases) {
    // Each case overwrites the library's marc/cepal2m.pft, converting its text from UTF-8 to ANSI
    // and then to OEM. With that file every one of the three records must be left out, with exit 1
    // and a count of 0 written and 3 left out.
    testsupport::WriteFileBytes(home_path() / "marc" / "cepal2m.pft", AnsiToOem(Utf8ToAnsi(c.format)));
    const testing::CommandResult r = Import(home(), {file("cepal"), "--format", "cepal"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("0 registros grabados, 3 quedaron afuera"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadDatabase(bib()).size(), 0u);
}

}  // namespace
}  // namespace quillor::conversion
