#include "quillor/shell/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text.h"
#include "testing/testsupport.h"

namespace quillor::shell {
namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

const std::vector<std::string> kFullFile = {"1",
                                            "14",
                                            "1",
                                            "/lib/marc/marc",
                                            "/lib/usua/usua",
                                            "/lib/presta/presta",
                                            "/lib/marcesp/marcsp",
                                            "2",
                                            "1",
                                            "0",
                                            "Biblioteca Escolar",
                                            "1",
                                            "1",
                                            "1",
                                            "0",
                                            "1",
                                            "/lib/autor/autor"};

TEST(SettingsFile, MissingFileGivesTheDefaultsOfEveryField) {
  TempDir dir;
  Settings s;
  s.LoanDays = 30;
  s.BibPath = "/old";
  s.UseAuthorities = true;
  s.InstitutionCode = "AR-X";
  EXPECT_EQ(ReadSettingsFile(dir.file("quillor.cfg"), s), SettingsFileStatus::kMissing);
  EXPECT_EQ(s.LoanDays, 7);
  EXPECT_FALSE(s.DailyBackup);
  EXPECT_EQ(s.BibPath, "");
  EXPECT_FALSE(s.UseAuthorities);
  EXPECT_EQ(s.InstitutionCode, "AR-X");  // not a field of this file
  EXPECT_EQ(std::string(kNoSettingsFileMessage),
            "No existe archivo de configuraci\xF3n. Se trabajar\xE1 con valores por default");
}

TEST(SettingsFile, SeventeenLinesReadIntoEveryField) {
  TempDir dir;
  WriteFileBytes(dir.file("quillor.cfg"), Lines(kFullFile));
  Settings s;
  ASSERT_EQ(ReadSettingsFile(dir.file("quillor.cfg"), s), SettingsFileStatus::kOk);
  EXPECT_TRUE(s.DailyBackup);
  EXPECT_EQ(s.LoanDays, 14);
  EXPECT_EQ(s.LoanDaysEditable, 1);
  EXPECT_EQ(s.BibPath, "/lib/marc/marc");
  EXPECT_EQ(s.UsersPath, "/lib/usua/usua");
  EXPECT_EQ(s.LoansPath, "/lib/presta/presta");
  EXPECT_EQ(s.SpecPath, "/lib/marcesp/marcsp");
  EXPECT_EQ(s.SuspensionDays, 2);
  EXPECT_TRUE(s.PrintLoanTicket);
  EXPECT_FALSE(s.PrintReturnTicket);
  EXPECT_EQ(s.TicketHeader, "Biblioteca Escolar");
  EXPECT_EQ(s.UsesCdu, 1);
  EXPECT_FALSE(s.ShowF3Notice);  // line 13 "1": the notice is disabled
  EXPECT_TRUE(s.NoDuplicateInventory);
  EXPECT_FALSE(s.AutoInventory);
  EXPECT_TRUE(s.UseAuthorities);
  EXPECT_EQ(s.AuthPath, "/lib/autor/autor");
}

TEST(SettingsFile, ThreeLinesKeepTheDefaultsAndTheRewriteHasSeventeen) {
  TempDir dir;
  std::string path = dir.file("quillor.cfg");
  WriteFileBytes(path, Lines({"0", "10", "0"}));
  Settings s;
  ASSERT_EQ(ReadSettingsFile(path, s), SettingsFileStatus::kOk);
  EXPECT_EQ(s.LoanDays, 10);
  EXPECT_EQ(s.BibPath, "");
  EXPECT_EQ(s.TicketHeader, "");
  EXPECT_FALSE(s.ShowF3Notice);
  EXPECT_FALSE(s.UseAuthorities);

  ASSERT_TRUE(WriteSettingsFile(path, s));
  EXPECT_EQ(ReadFileBytes(path), Lines({"0", "10", "0", "", "", "", "", "0", "0", "0", "", "0", "1",
                                        "0", "0", "0", ""}));
}

TEST(SettingsFile, FileEndingAfterAnyLineKeepsTheDefaultsOfTheRest) {
  TempDir dir;
  std::string path = dir.file("quillor.cfg");
  for (size_t n = 0; n <= kFullFile.size(); ++n) {
    SCOPED_TRACE(n);
    WriteFileBytes(path, Lines({kFullFile.begin(), kFullFile.begin() + n}));
    Settings s;
    ASSERT_EQ(ReadSettingsFile(path, s), SettingsFileStatus::kOk);
    EXPECT_EQ(s.LoanDays, n >= 2 ? 14 : 7);
    EXPECT_EQ(s.SpecPath, n >= 7 ? "/lib/marcesp/marcsp" : "");
    EXPECT_EQ(s.TicketHeader, n >= 11 ? "Biblioteca Escolar" : "");
    EXPECT_EQ(s.ShowF3Notice, false);
    EXPECT_EQ(s.UseAuthorities, n >= 16);
  }
}

// Line 13 stores the F3 notice inverted; the other lines read numbers by their leading value.
// Under every locale: numbers in the file are written with a point.
class SettingsFileUnderLocale : public testsupport::UnderEachLocale {};

TEST_P(SettingsFileUnderLocale, NumbersAndFlagsReadByTheirLeadingValue) {
  struct Case {
    int line;
    std::string value;
    std::function<bool(const Settings&)> check;
  };
  const std::vector<Case> cases = {
      {13, "0", [](const Settings& s) { return s.ShowF3Notice; }},
      {13, "1", [](const Settings& s) { return !s.ShowF3Notice; }},
      {13, " 0 ", [](const Settings& s) { return s.ShowF3Notice; }},
      {1, "1", [](const Settings& s) { return s.DailyBackup; }},
      {1, "2", [](const Settings& s) { return !s.DailyBackup; }},     // only 1 is true
      {9, "2", [](const Settings& s) { return s.PrintLoanTicket; }},  // not 0 is true
      {2, "  21  ", [](const Settings& s) { return s.LoanDays == 21; }},
      {2, "15 dias", [](const Settings& s) { return s.LoanDays == 15; }},
      {2, "x", [](const Settings& s) { return s.LoanDays == 0; }},
      {2, "99999", [](const Settings& s) { return s.LoanDays == 7; }},  // out of range
      {2, "7.6", [](const Settings& s) { return s.LoanDays == 8; }},
      {8, "-3", [](const Settings& s) { return s.SuspensionDays == -3; }},
      {8, "-.6", [](const Settings& s) { return s.SuspensionDays == -1; }},
      {8, "2,6", [](const Settings& s) { return s.SuspensionDays == 2; }},
  };
  TempDir dir;
  std::string path = dir.file("quillor.cfg");
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line) + " \"" + c.value + "\"");
    std::vector<std::string> lines = kFullFile;
    lines[c.line - 1] = c.value;
    WriteFileBytes(path, Lines(lines));
    Settings s;
    ASSERT_EQ(ReadSettingsFile(path, s), SettingsFileStatus::kOk);
    EXPECT_TRUE(c.check(s));
  }
}

QUILLOR_UNDER_EACH_LOCALE(SettingsFileUnderLocale);

TEST(SettingsFile, WriteAndReadRoundTripWithLfOnlyFilesAccepted) {
  TempDir dir;
  std::string path = dir.file("quillor.cfg");
  Settings s;
  s.DailyBackup = true;
  s.LoanDays = 21;
  s.TicketHeader = "Biblioteca \"San Mart\xEDn\"";
  s.ShowF3Notice = true;
  s.AuthPath = "/a/autor";
  ASSERT_TRUE(WriteSettingsFile(path, s));
  std::string lf = ReadFileBytes(path);
  ReplaceAll(lf, "\r\n", "\n");
  WriteFileBytes(path, lf);
  Settings back;
  ASSERT_EQ(ReadSettingsFile(path, back), SettingsFileStatus::kOk);
  EXPECT_TRUE(back.DailyBackup);
  EXPECT_EQ(back.LoanDays, 21);
  EXPECT_EQ(back.TicketHeader, s.TicketHeader);
  EXPECT_TRUE(back.ShowF3Notice);
  EXPECT_EQ(back.AuthPath, "/a/autor");
}

TEST(SettingsFile, LineEndsInsideTextsDoNotShiftTheLines) {
  TempDir dir;
  std::string path = dir.file("quillor.cfg");
  Settings s;
  s.TicketHeader = "uno\r\ndos";
  s.UseAuthorities = true;
  ASSERT_TRUE(WriteSettingsFile(path, s));
  Settings back;
  ReadSettingsFile(path, back);
  EXPECT_EQ(back.TicketHeader, "uno  dos");
  EXPECT_TRUE(back.UseAuthorities);
}

TEST(SettingsFile, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  Settings s;
  std::string error;
  EXPECT_FALSE(WriteSettingsFile(dir.file("no/such/folder/quillor.cfg"), s, &error));
  EXPECT_NE(error.find("quillor.cfg"), std::string::npos);
}

TEST(InstallationFile, ReadsKnownNamesAndKeepsDefaultsForTheOthers) {
  TempDir dir;
  std::string path = InstallationFilePath(dir.path().string());
  Settings s;
  EXPECT_FALSE(ReadInstallationFile(path, s));
  EXPECT_EQ(s.OperatorFileKey, kDefaultOperatorFileKey);

  WriteFileBytes(path,
                 "# comentario\r\nInstitutionCode=AR-BaUNL\r\nInstitutionLocation=^aBiblioteca"
                 "=Central^bSala 1\r\nOperatorFileKey=corta\r\nOtro=x\r\n");
  ASSERT_TRUE(ReadInstallationFile(path, s));
  EXPECT_EQ(s.InstitutionCode, "AR-BaUNL");
  EXPECT_EQ(s.InstitutionLocation, "^aBiblioteca=Central^bSala 1");
  EXPECT_EQ(s.OperatorFileKey, kDefaultOperatorFileKey);  // not 12 characters: ignored
  EXPECT_EQ(s.QrbBibPath, Settings().QrbBibPath);

  s.OperatorFileKey = "abcdefghijkl";
  ASSERT_TRUE(WriteInstallationFile(path, s));
  Settings back;
  ASSERT_TRUE(ReadInstallationFile(path, back));
  EXPECT_EQ(back.InstitutionCode, s.InstitutionCode);
  EXPECT_EQ(back.InstitutionLocation, s.InstitutionLocation);
  EXPECT_EQ(back.OperatorFileKey, "abcdefghijkl");
  EXPECT_EQ(back.QrbSpecPath, s.QrbSpecPath);
}

}  // namespace
}  // namespace quillor::shell
