#include "engine/records.h"

#include <fstream>
#include <memory>

#include "engine/terms.h"
#include "engine/test_fixture.h"
#include "isis/masterfile/master_file.h"

namespace engine::testing {
namespace {

using Records = EngineTest;

TEST_F(Records, OpenDatabaseFindsItsFilesWhateverTheirCase) {
  WorkArea area = WorkAreas[1];
  area.folder = area_.folder;
  area.name = "Bib.mst";  // the files are bib.mst, bib.fst, bib.pft
  ASSERT_TRUE(OpenDatabase(area));
  EXPECT_TRUE(messages_.empty());
  NewRecord(area);
  AddField(area, "100",
           "Garc\xED"
           "a");
  AddField(area, "245", "^aCien a\xF1os");
  WriteRecord(area);
  EXPECT_EQ(FormatRecord(area),
            "Garc\xED"
            "a|Cien a\xF1os");              // bib.pft
  EXPECT_TRUE(TermExists(area, "GARCIA"));  // bib.fst

  // Either separator, as the program folder's relative paths use "\\".
  area.folder = dir_.path().string() + "\\";
  area.name = "BIB";
  EXPECT_TRUE(OpenDatabase(area));

  area.folder = area_.folder;
  area.name = "nada";
  EXPECT_FALSE(OpenDatabase(area));
  EXPECT_LT(LastRc, 0);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"No existe la base de datos " + area_.folder + "nada"});
}

TEST_F(Records, NewRecordShowsItsMfnBeforeTheWrite) {
  EXPECT_EQ(LastMfn(area_), 0);
  NewRecord(area_);
  EXPECT_EQ(LastMfn(area_), 1);
  EXPECT_EQ(RecordMfn(area_), 1);
  AddField(area_, "245", "^aUno");
  WriteRecord(area_);
  EXPECT_EQ(CurrentMfn, 1);
  EXPECT_EQ(LastMfn(area_), 1);
  EXPECT_EQ(AddRecord({{"245", "^aDos"}}), 2);
}

// A new record read over by another survives: its MFN and fields come back, and it is
// written at that MFN, not at the next one.
TEST_F(Records, NewRecordComesBackAfterOtherReads) {
  NewRecord(area_);
  AddField(area_, "8", "##^aespa\xF1ol");
  const int32_t mfn = RecordMfn(area_);
  const std::string dump = DumpRecord(area_);
  NewRecord(area_);
  AddField(area_, "100", "otro");
  WriteRecord(area_);
  ReadRecord(area_, mfn + 1);
  ASSERT_TRUE(RestoreNewRecord(area_, mfn, dump));
  EXPECT_EQ(RecordMfn(area_), mfn);
  EXPECT_EQ(GetField(area_, 8, 1), "##^aespa\xF1ol");
  WriteRecord(area_);
  EXPECT_EQ(LastMfn(area_), mfn + 1);
  ReadRecord(area_, mfn);
  EXPECT_EQ(GetField(area_, 8, 1), "##^aespa\xF1ol");
  EXPECT_FALSE(RestoreNewRecord(area_, mfn, dump));  // written: it is read from now on
}

TEST_F(Records, AddFieldFoldsConvertsAndChoosesAFreeDelimiter) {
  struct Case {
    const char* value;
    const char* stored;  // as GetField gives it back
  };
  const Case cases[] = {
      {"\xD1"
       "and\xFA",
       "Nand\xFA"},  // capitals folded, lower case kept
      // "Ì" is the byte of "Þ" once in the OEM code page, "À" that of "·".
      {"\xCCndice", "\xCCndice"},
      {"\xCCndice \xC0 la", "\xCCndice \xC0 la"},
      // A value that would read as more commands stays one occurrence.
      {"x\xCC"
       "d.a1\xCCy",
       "x\xCC"
       "d.a1\xCCy"},
  };
  for (const Case& c : cases) {
    NewRecord(area_);
    EXPECT_EQ(AddField(area_, " 500 ", c.value), 0) << c.value;
    EXPECT_EQ(GetField(area_, 500, 1), c.stored);
    EXPECT_EQ(IsisRecFieldOcc(area_.space, 0, 1), 0);
    WriteRecord(area_);
    ReadRecord(area_, CurrentMfn);
    EXPECT_FALSE(IsDeleted(area_));
    EXPECT_EQ(GetFieldOccurrences(area_, 500), c.stored);
  }
  EXPECT_TRUE(messages_.empty());

  NewRecord(area_);
  EXPECT_EQ(AddField(area_, "245", ""), 0);
  EXPECT_EQ(IsisRecFieldOcc(area_.space, 0, 245), 0);
}

TEST_F(Records, FailedFieldWritesShowTheirMessage) {
  CurrentMfn = 12;
  NewRecord(area_);
  EXPECT_EQ(AddField(area_, "x1", "valor"), ISIS_ERR_UPDATE);
  EXPECT_EQ(AddFieldLines(area_, "x1", "uno\r\ndos"), ISIS_ERR_UPDATE);
  EXPECT_EQ(
      messages_,
      (std::vector<std::string>{
          "Error -503 al grabar un campo. \r\nx1\xDEvalor\xDE en el registro12 de la base bib",
          "Error -503 al grabar un campo. \r\nx1\xDEuno\xB7"
          "ax1\xB7"
          "dos\xDE"}));
}

TEST_F(Records, AddFieldLinesAddsOneOccurrencePerNonEmptyLine) {
  struct Case {
    const char* text;
    const char* occurrences;  // GetFieldOccurrences
  };
  const Case cases[] = {
      {"ALFA\r\n\r\nBETA\r\n", "ALFA\r\nBETA"},
      {"uno", "uno"},
      {"A & B\r\nC\r\n\r\n", "A & B\r\nC"},  // the first delimiter occurs in the text
      {"\xC1rbol\r\n\xE1rbol", "Arbol\r\n\xE1rbol"},
  };
  for (const Case& c : cases) {
    NewRecord(area_);
    EXPECT_EQ(AddFieldLines(area_, "650", c.text), 0) << c.text;
    EXPECT_EQ(GetFieldOccurrences(area_, 650), c.occurrences);
  }
  EXPECT_EQ(IsisRecFieldOcc(area_.space, 0, 650), 2);  // no empty occurrence
  EXPECT_EQ(AddFieldLines(area_, "650", ""), -1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Records, FieldsAreTrimmedAndConverted) {
  NewRecord(area_);
  ASSERT_EQ(
      IsisRecFieldUpdate(area_.space, 0, "a20|  a\xA4o  |a20|   |a20|b|a245|^aT\xA1tulo ^bsub|"),
      0);
  EXPECT_EQ(GetField(area_, 20, 1), "a\xF1o");
  EXPECT_EQ(GetField(area_, 20, 2), "");
  EXPECT_EQ(GetField(area_, 20, 9), "");
  EXPECT_EQ(GetField(area_, 99, 1), "");
  EXPECT_EQ(GetFieldOccurrences(area_, 20), "a\xF1o\r\nb");
  EXPECT_EQ(GetSubfield(area_, 245, 1, 'a'), "T\xEDtulo");
  EXPECT_EQ(GetSubfield(area_, 245, 1, 'c'), "");
  ClearRecord(area_);
  EXPECT_EQ(IsisRecFieldOcc(area_.space, 0, 20), 0);
}

TEST_F(Records, DumpsGoBackIntoARecord) {
  const int32_t mfn = AddRecord({{"245", "^aCien a\xF1os"}, {"650", "A & B <C>"}});
  ReadRecord(area_, mfn);
  EXPECT_EQ(DumpRecord(area_), "<245>^aCien a\xF1os</245>\n<650>A &amp; B &lt;C></650>\n");
  const std::string raw = DumpRecordRaw(area_);
  EXPECT_EQ(raw, "<245>^aCien a\xA4os</245>\n<650>A &amp; B &lt;C></650>\n");
  NewRecord(area_);
  ASSERT_EQ(IsisRecUpdate(area_.space, 0, raw.c_str()), 0);
  EXPECT_EQ(DumpRecordRaw(area_), raw);
}

TEST_F(Records, DeleteAndUndelete) {
  const int32_t mfn = AddRecord({{"245", "^aUno"}});
  DeleteRecord(area_, mfn);
  ReadRecord(area_, mfn);
  EXPECT_TRUE(IsDeleted(area_));
  EXPECT_EQ(GetField(area_, 245, 1), "^aUno");
  UndeleteRecord(area_);
  WriteRecord(area_);
  ReadRecord(area_, mfn);
  EXPECT_FALSE(IsDeleted(area_));

  // A record that does not exist is not created by deleting it.
  DeleteRecord(area_, 7);
  EXPECT_EQ(LastRc, ISIS_ERR_NO_RECORD);
  EXPECT_EQ(LastMfn(area_), 1);
}

TEST_F(Records, ReadingAMissingRecordLeavesNoOtherRecordInTheBuffer) {
  const int32_t mfn = AddRecord({{"245", "^aUno"}});
  DeleteRecord(area_, mfn);
  ReadRecord(area_, mfn);
  ASSERT_TRUE(IsDeleted(area_));
  ReadRecord(area_, 5);
  EXPECT_EQ(LastRc, ISIS_ERR_NO_RECORD);
  EXPECT_FALSE(IsDeleted(area_));
  EXPECT_EQ(GetField(area_, 245, 1), "");
  EXPECT_EQ(RecordMfn(area_), 0);
}

TEST_F(Records, FormatsAndTheirErrors) {
  const int32_t mfn = AddRecord({{"100", "P\xE9rez"}, {"245", "^aT\xEDtulo"}});
  ReadRecord(area_, mfn);
  EXPECT_EQ(FormatRecord(area_), "P\xE9rez|T\xEDtulo");
  EXPECT_EQ(FormatRecordRaw(area_), "P\x82rez|T\xA1tulo");
  testsupport::WriteFileBytes(dir_.path() / "otro.pft", "'<'v245^a'>'");
  LoadDisplayFormat(area_, area_.folder + "OTRO");
  EXPECT_EQ(FormatRecord(area_), "<T\xEDtulo>");
  EXPECT_TRUE(messages_.empty());
  testsupport::WriteFileBytes(dir_.path() / "malo.pft", "v245^a,(((");
  LoadDisplayFormat(area_, area_.folder + "malo");
  EXPECT_EQ(FormatRecord(area_), "");
  EXPECT_EQ(messages_, std::vector<std::string>{"Hubo un error en el formato"});
}

TEST_F(Records, CompanionLayerIsTheSameCodeConfigured) {
  StopEngine();
  Options() = CompanionOptions();
  StartEngine(0);
  ASSERT_EQ(WorkAreas.size(), 1u);
  ASSERT_TRUE(OpenDatabase(area_.folder + "BIB.MST"));
  WorkArea& only = WorkAreas[0];
  IsisRecDummy(only.space, 0);
  CurrentMfn = 0;
  EXPECT_EQ(AddField(only, "x", "v"), ISIS_ERR_UPDATE);
  EXPECT_EQ(messages_.back(),
            "Error -503 al grabar un campo. \r\nx\xDEv\xDE en el registro0 de la base ");
  AddField(only, "100",
           "Garc\xED"
           "a");
  WriteRecord(only);
  EXPECT_EQ(CurrentMfn, 1);
  EXPECT_TRUE(TermExists(only, "GARCIA"));  // always indexed
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST_F(EngineTest, WholeDumpKeepsEveryFieldOfARecordBeyondTheDumpBuffer) {
  // "&" takes five bytes in the dump: this record's dump is over 100,000.
  const int32_t mfn = AddRecord({{"500", std::string(20000, '&')}, {"245", "^aTitle"}});
  ReadRecord(area_, mfn);
  EXPECT_LE(DumpRecordRaw(area_).size(), size_t{kDumpBufferSize});
  const std::string whole = DumpRecordWholeRaw(area_);
  EXPECT_GT(whole.size(), size_t{100000});
  EXPECT_NE(whole.find("<245>^aTitle</245>"), std::string::npos);
  ClearRecord(area_);
  ASSERT_EQ(IsisRecUpdate(area_.space, 0, whole.c_str()), 0);
  EXPECT_EQ(DumpRecordWholeRaw(area_), whole);
}

// Overwrites the MFN in the stored leader of `mfn`'s current version, so
// that reading it fails.
void DamageLeader(const std::string& path, int32_t mfn) {
  std::unique_ptr<isis::MasterFile> file;
  ASSERT_TRUE(isis::MasterFile::Open(path, isis::OpenMode::kReadOnly, &file).ok());
  isis::XrfPointer where;
  ASSERT_TRUE(file->Locate(mfn, &where).ok());
  file.reset();
  std::fstream mst(path + ".mst", std::ios::in | std::ios::out | std::ios::binary);
  mst.seekp(where.position);
  mst.write("\x63\x00\x00\x00", 4);
}

// A scan meets what ReadRecord meets on every MFN, and only that.
TEST_F(Records, ScanSeesWhatReadRecordSees) {
  AddRecord({{"100", "  Uno  "}, {"245", "^aT\xEDtulo"}, {"245", "^aOtro"}});
  const int32_t deleted = AddRecord({{"100", "Dos"}});
  DeleteRecord(area_, deleted);
  const int32_t damaged = AddRecord({{"100", "Tres"}});
  NewRecord(area_);  // reserved, never written
  const int32_t reserved = RecordMfn(area_);
  AddRecord({{"100", "A\xF1o"}});
  const int32_t beyond = AddRecord({{"100", "Seis"}});
  DamageLeader(area_.path(), damaged);
  ReadRecord(area_, 1);

  struct Seen {
    int32_t mfn;
    bool deleted;
    std::string name, title, second_title;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> scanned, read;
  ASSERT_TRUE(ScanRecords(area_, beyond - 1, [&](const ScannedRecord& r) {
    scanned.push_back({r.mfn(), r.deleted(), r.Field(100), r.Field(245), r.Field(245, 2)});
  }));
  EXPECT_EQ(RecordMfn(area_), 1);  // the buffer is left alone
  for (int32_t mfn = 1; mfn < beyond; ++mfn) {
    ReadRecord(area_, mfn);
    if (RecordMfn(area_) != mfn) continue;
    read.push_back({mfn, IsDeleted(area_), GetField(area_, 100, 1), GetField(area_, 245, 1),
                    GetField(area_, 245, 2)});
  }
  EXPECT_EQ(scanned, read);
  std::vector<int32_t> mfns;
  for (const Seen& s : scanned) mfns.push_back(s.mfn);
  EXPECT_EQ(mfns, (std::vector<int32_t>{1, deleted, reserved + 1}));
  EXPECT_EQ(scanned[0].name, "Uno");
  EXPECT_EQ(scanned[2].name, "A\xF1o");

  WorkArea missing = area_;
  missing.name = "nada";
  EXPECT_FALSE(ScanRecords(missing, 5, [](const ScannedRecord&) {}));
}

}  // namespace
}  // namespace engine::testing
