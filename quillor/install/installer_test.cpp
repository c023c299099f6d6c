#include "quillor/install/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>

#include "common/codepage.h"
#include "isis/isis32.h"
#include "quillor/install/init_command.h"
#include "quillor/install/record_text.h"
#include "testing/testsupport.h"

namespace quillor::install {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

const std::chrono::sys_days kToday = std::chrono::sys_days{2025y / 6 / 16};

// One database of a program folder, opened through the engine's handle API.
class Database {
 public:
  Database(const fs::path& root, const std::string& name) : app_(IsisAppNew()) {
    space_ = IsisSpaNew(app_);
    path_ = (root / name).string();
    open_ = IsisSpaMf(space_, path_.c_str());
    if (open_ == 0) open_ = IsisSpaIf(space_, path_.c_str());
  }
  ~Database() { IsisAppDelete(app_); }

  int32_t open() const { return open_; }
  int32_t space() const { return space_; }
  int32_t LastMfn() const {
    IsisRecControl control{};
    return IsisRecControlMap(space_, &control) == 0 ? control.nxtmfn - 1 : -1;
  }
  bool Read(int32_t mfn) { return IsisRecRead(space_, 0, mfn) == 0; }
  // Occurrence `occ` of `tag` of the record read, as UTF-8.
  std::string Field(int tag, int occ = 1) {
    char buffer[ISIS_FIELD_SIZE];
    return IsisRecField(space_, 0, tag, occ, buffer, sizeof buffer) > 0 ? OemToUtf8(buffer) : "";
  }
  int Occurrences(int tag) { return IsisRecFieldOcc(space_, 0, tag); }
  // MFNs of the hits of `expression` (empty for none or an error).
  std::vector<int32_t> Search(const std::string& expression) {
    IsisSrcHeader header{};
    int32_t hits = IsisSrcSearch(space_, 0, expression.c_str(), &header);
    if (hits <= 0) return {};
    std::vector<int32_t> mfns(hits);
    IsisSrcMfnMap(app_, 0, 0, 1, hits, mfns.data());
    return mfns;
  }
  // The first term at or after `key` (trailing blanks removed), "" when none.
  std::string TermFrom(const std::string& key) {
    IsisTrmRead term{};
    std::memcpy(term.key, key.data(), std::min<size_t>(key.size(), ISIS_KEY_SIZE));
    int32_t rc = IsisTrmReadMap(space_, 0, &term);
    if (rc < 0 && rc != ISIS_TRM_NEXT) return "";
    std::string found(term.key, strnlen(term.key, ISIS_KEY_SIZE));
    return found.substr(0, found.find_last_not_of(' ') + 1);
  }

 private:
  int32_t app_;
  int32_t space_ = 0;
  int32_t open_ = -1;
  std::string path_;
};

class DemoLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    InitOptions options;
    options.target = dir_->path() / "biblioteca";
    options.demo = true;
    options.today = kToday;
    result_ = new InitResult(InitLibrary(options));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  void SetUp() override { ASSERT_TRUE(result_->ok) << result_->message; }
  static fs::path root() { return dir_->path() / "biblioteca"; }

  static TempDir* dir_;
  static InitResult* result_;
};
TempDir* DemoLibraryTest::dir_ = nullptr;
InitResult* DemoLibraryTest::result_ = nullptr;

TEST_F(DemoLibraryTest, EveryDatabaseOpensWithItsRecordsAndIndex) {
  struct Case {
    const char* name;
    int at_least;
    const char* some_term;
  } cases[] = {
      {"marc/marc", 200, "T:EL PRINCIPITO"},  {"marcesp/marcsp", 40, "HOJA:LIBROS"},
      {"marcbe/marcbe", 40, "HOJA:NORMAS"},   {"marcdo/marcdo", 40, "HOJA:ANALITICAS"},
      {"presta/presta", 40, "MES:"},          {"usua/usua", 55, "C6A"},
      {"auxiliares/roles", 10, "ILUSTRADOR"}, {"auxiliares/idio", 20, "ESPAÑOL"},
  };
  for (const Case& c : cases) {
    Database db(root(), c.name);
    ASSERT_EQ(db.open(), 0) << c.name;
    EXPECT_GE(db.LastMfn(), c.at_least) << c.name;
    std::string key = Utf8ToOem(c.some_term);
    EXPECT_EQ(db.TermFrom(key).substr(0, 4), key.substr(0, 4)) << c.name;
  }
  for (const char* file :
       {"marc/etiq.pft", "marc/marc21.pft", "marc/isbd.pft", "marc/inven.pft", "presta/presta.ori",
        "presta/presta.FST", "helps/ayuda.rtf", "helps/nada.rtf", "helps/245.rtf",
        "imagenes/1A.bmp", "imagenes/barra.gif", "imagenes/busqueda.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(root() / file)) << file;
  }
  EXPECT_TRUE(fs::is_directory(root() / "backups"));
}

// The definitions every worksheet finds under its "hoja:" key, and what the
// save needs of them: a second indicator always, a first one unless the tag
// ends in 00 or 10.
TEST_F(DemoLibraryTest, EveryWorksheetFindsDefinitionsTheSaveCanUse) {
  const std::pair<const char*, std::set<int>> sheets[] = {
      {"libros", {8, 9, 100, 110, 245, 260, 440, 609, 650, 700}},
      {"recursos electronicos", {8, 245, 256, 856}},
      {"material cartografico", {8, 245, 255, 260}},
      {"publicaciones periodicas", {8, 22, 110, 245, 310}},
      {"material visual", {8, 245, 260, 300, 700}},
      {"partituras y grabaciones", {8, 100, 245, 260, 306}},
      {"analiticas", {8, 100, 245, 650, 773}},
      {"normas", {8, 97, 110, 245}},
  };
  for (const char* spec : {"marcesp/marcsp", "marcbe/marcbe", "marcdo/marcdo"}) {
    Database db(root(), spec);
    ASSERT_EQ(db.open(), 0);
    for (const auto& [name, required] : sheets) {
      std::vector<int32_t> mfns = db.Search(std::string("HOJA:") + name);
      ASSERT_FALSE(mfns.empty()) << spec << " " << name;
      std::set<int> tags;
      int previous = 0;
      for (int32_t mfn : mfns) {
        ASSERT_TRUE(db.Read(mfn));
        int tag = std::stoi(db.Field(10));
        EXPECT_GE(tag, previous) << name << ": fields in cataloguing order";
        previous = tag;
        tags.insert(tag);
        EXPECT_FALSE(db.Field(20).empty()) << tag;
        EXPECT_GT(db.Occurrences(132), 0) << name << " " << tag;
        if (tag % 100 != 0 && tag % 100 != 10) {
          EXPECT_GT(db.Occurrences(131), 0) << tag;
        }
        for (int occ = 1; occ <= db.Occurrences(120); ++occ) {
          std::string sub = db.Field(120, occ);
          EXPECT_TRUE(sub.size() > 4 && sub[0] == '^' && (sub[2] == 'N' || sub[2] == 'R'))
              << tag << " " << sub;
        }
        std::string colour = db.Field(200);
        EXPECT_TRUE(colour >= "1" && colour <= "8") << tag;
      }
      for (int tag : required) EXPECT_TRUE(tags.count(tag)) << name << " lacks " << tag;
    }
  }
}

TEST_F(DemoLibraryTest, EverySearchPrefixHasTermsInTheDemo) {
  Database db(root(), "marc/marc");
  ASSERT_EQ(db.open(), 0);
  for (const char* prefix : {"0:",          "A:",
                             "B:",          "T:",
                             "5:",          "6:",
                             "2:",          "K:",
                             "L:",          "3:",
                             "8:",          "H:",
                             "I:",          "S:",
                             "E:",          "V:",
                             "P:",          "N:",
                             "O:",          "R:",
                             "TIPO:LIBRO",  "TIPO:CD",
                             "TIPO:MAPA",   "TIPO:REVISTA",
                             "TIPO:VIDEO",  "TIPO:PARTITURAS",
                             "TIPO:NORMAS", "D:VACIOS"}) {
    std::string term = db.TermFrom(prefix);
    EXPECT_EQ(term.rfind(prefix, 0), 0u) << prefix << " gave " << term;
  }
  // Inventory numbers are six digits; a copy's call number leads back to it.
  EXPECT_EQ(db.TermFrom("I:"), "I:000001");
  EXPECT_EQ(db.Search("I:000001").size(), 1u);
  EXPECT_EQ(db.TermFrom("S:821.134.2(899)-34 QUI"), "S:821.134.2(899)-34 QUI");
  // An analytic is found with its host's material type.
  std::vector<int32_t> analytics = db.Search("3:ANALITICA");
  ASSERT_FALSE(analytics.empty());
  std::vector<int32_t> books = db.Search("TIPO:LIBRO");
  EXPECT_TRUE(std::includes(books.begin(), books.end(), analytics.begin(), analytics.begin() + 1));
  // Online resources have no copies and are not reported as empty.
  for (int32_t mfn : db.Search("D:VACIOS")) {
    ASSERT_TRUE(db.Read(mfn));
    EXPECT_EQ(db.Occurrences(859), 0);
    EXPECT_EQ(db.Occurrences(856), 0);
  }
}

TEST_F(DemoLibraryTest, LoanKeysFollowTheLoanStates) {
  Database db(root(), "presta/presta");
  ASSERT_EQ(db.open(), 0);
  const std::string today = DateText(kToday);
  int open = 0, overdue = 0, returned = 0;
  for (int32_t mfn = 1; mfn <= db.LastMfn(); ++mfn) {
    ASSERT_TRUE(db.Read(mfn));
    const bool is_open = db.Field(70).empty();
    const bool is_overdue = is_open && db.Field(50) < today;
    open += is_open;
    overdue += is_overdue;
    returned += !is_open;
    const std::vector<int32_t> by_dni = db.Search(db.Field(20));
    const std::vector<int32_t> by_inventory = db.Search(db.Field(10));
    const bool dni_key = std::count(by_dni.begin(), by_dni.end(), mfn) > 0;
    const bool inventory_key = std::count(by_inventory.begin(), by_inventory.end(), mfn) > 0;
    EXPECT_EQ(dni_key, is_open) << mfn;
    EXPECT_EQ(inventory_key, is_open) << mfn;
  }
  std::vector<int32_t> vencidos = db.Search("VENCIDOS");
  EXPECT_GT(overdue, 0);
  EXPECT_EQ(static_cast<int>(vencidos.size()), overdue);
  for (int32_t mfn : vencidos) {
    ASSERT_TRUE(db.Read(mfn));
    EXPECT_TRUE(db.Field(70).empty());
    EXPECT_LT(db.Field(50), today);
  }
  EXPECT_GT(open, overdue);
  EXPECT_GT(returned, 10);
  EXPECT_EQ(db.TermFrom("MES:1").rfind("MES:2", 0), 0u);
  EXPECT_EQ(db.TermFrom("UMES:1"), "UMES:ALUMNO");
  EXPECT_FALSE(db.Search(db.Field(60)).empty()) << "the loan date is a key";
}

// Re-dating the loans table and rebuilding the index, as the overdue list
// does, turns loans that fell due since into "VENCIDOS".
TEST(InitLibraryTest, RedatedLoansTableMarksLaterDueLoansOverdue) {
  TempDir dir;
  InitOptions options;
  options.target = dir.path() / "b";
  options.demo = true;
  options.today = kToday;
  ASSERT_TRUE(InitLibrary(options).ok);
  const fs::path presta = dir.path() / "b/presta/presta";
  const auto later = kToday + std::chrono::days(60);
  std::string error;
  ASSERT_TRUE(WriteDatedFst(presta.string() + ".ori", presta.string() + ".FST", later, &error));
  Database db(dir.path() / "b", "presta/presta");
  ASSERT_EQ(db.open(), 0);
  const size_t before = db.Search("VENCIDOS").size();
  ASSERT_EQ(IsisSpaFst(db.space(), ("@" + presta.string() + ".FST").c_str()), 0);
  ASSERT_GE(IsisRecLnk(db.space(), 1, db.LastMfn()), 0);
  ASSERT_GE(IsisLnkSort(db.space()), 0);
  ASSERT_GT(IsisLnkIfLoad(db.space()), 0);
  int open = 0;
  for (int32_t mfn = 1; mfn <= db.LastMfn(); ++mfn) {
    ASSERT_TRUE(db.Read(mfn));
    open += db.Field(70).empty();
  }
  EXPECT_GT(static_cast<int>(before), 0);
  EXPECT_LT(static_cast<int>(before), open);
  EXPECT_EQ(static_cast<int>(db.Search("VENCIDOS").size()), open);
}

TEST_F(DemoLibraryTest, ReadersIncludeEveryTypeAndOneSuspension) {
  Database db(root(), "usua/usua");
  ASSERT_EQ(db.open(), 0);
  std::set<std::string> types;
  int suspended = 0;
  for (int32_t mfn = 1; mfn <= db.LastMfn(); ++mfn) {
    ASSERT_TRUE(db.Read(mfn));
    types.insert(db.Field(30));
    if (!db.Field(150).empty()) {
      ++suspended;
      EXPECT_GT(db.Field(150).substr(0, 8), DateText(kToday));
    }
    EXPECT_EQ(db.Search(db.Field(20)), std::vector<int32_t>{mfn}) << "DNI " << db.Field(20);
  }
  EXPECT_EQ(suspended, 1);
  EXPECT_EQ(types, (std::set<std::string>{"Alumno", "Docente", "Miembro de la comunidad", "Curso",
                                          "Dirección", "Escuela"}));
}

TEST_F(DemoLibraryTest, EveryDisplayFormatFormatsEveryRecord) {
  Database db(root(), "marc/marc");
  ASSERT_EQ(db.open(), 0);
  for (const char* format : {"etiq", "marc21", "isbd", "inven"}) {
    const std::string file = "@" + (root() / "marc" / format).string() + ".pft";
    ASSERT_EQ(IsisSpaPft(db.space(), file.c_str()), 0) << format;
    for (int32_t mfn = 1; mfn <= db.LastMfn(); ++mfn) {
      ASSERT_TRUE(db.Read(mfn));
      std::vector<char> out(ISIS_DUMP_SIZE);
      int32_t length = IsisRecFormat(db.space(), 0, out.data(), ISIS_DUMP_SIZE);
      ASSERT_GT(length, 0) << format << " MFN " << mfn;
      std::string text(out.data(), length);
      if (std::string(format) == "etiq") {
        EXPECT_EQ(text.find("CDU:") != std::string::npos, db.Occurrences(80) > 0) << mfn;
        // The display closes the groups the format leaves open (13 braces at most).
        long open =
            std::count(text.begin(), text.end(), '{') - std::count(text.begin(), text.end(), '}');
        EXPECT_TRUE(open >= 1 && open <= 13) << "MFN " << mfn << ": " << open;
      }
      if (std::string(format) == "isbd") {
        EXPECT_EQ(text.find("\\par"), std::string::npos);
      }
    }
  }
}

// The demo's installation file names the institution its records carry, so that records
// saved in the demo get the same cataloguing source and location (CP1252, as the program
// reads it).
TEST_F(DemoLibraryTest, InstallationFileCarriesTheCataloguesInstitution) {
  EXPECT_EQ(ReadFileBytes(root() / "instalacion.cfg"),
            "InstitutionCode=AR-SfEMM\r\n"
            "InstitutionLocation=^aBiblioteca Escolar \xABMariano Moreno\xBB^bSanta Fe\r\n");
}

TEST(InitLibraryTest, EmptyLibraryHasTablesButNoCatalogue) {
  TempDir dir;
  InitOptions options;
  options.target = dir.path();  // an empty folder may become the library
  options.today = kToday;
  InitResult result = InitLibrary(options);
  ASSERT_TRUE(result.ok) << result.message;
  for (const char* name : {"marc/marc", "presta/presta", "usua/usua"}) {
    Database db(dir.path(), name);
    ASSERT_EQ(db.open(), 0) << name;
    EXPECT_EQ(db.LastMfn(), 0) << name;
  }
  Database spec(dir.path(), "marcesp/marcsp");
  EXPECT_FALSE(spec.Search("HOJA:LIBROS").empty());
  Database languages(dir.path(), "auxiliares/idio");
  ASSERT_TRUE(languages.Read(1));
  EXPECT_EQ(languages.Field(1), "spa");
  EXPECT_EQ(languages.Field(3), "español");
  const std::string fst = ReadFileBytes(dir.path() / "presta/presta.FST");
  EXPECT_NE(fst.find("v50<'20250616'"), std::string::npos);
  EXPECT_EQ(fst.find("DATE"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir.path() / "instalacion.cfg"));  // no institution to name yet
}

TEST(InitLibraryTest, OnlyTheDemoHasTheReferenceCatalogue) {
  for (bool demo : {false, true}) {
    TempDir dir;
    InitOptions options;
    options.target = dir.path();
    options.demo = demo;
    ASSERT_TRUE(InitLibrary(options).ok);
    EXPECT_EQ(fs::exists(dir.path() / "referencia"), demo);
    EXPECT_EQ(fs::exists(dir.path() / "tesmocd.cfg"), demo);
    if (!demo) continue;
    Database reference(dir.path(), "referencia/referencia");
    EXPECT_GE(reference.Search("P:HISTORIA").size(), 3u);
    ASSERT_TRUE(reference.Read(1));
    EXPECT_GT(reference.Occurrences(859), 0);
    EXPECT_EQ(ReadFileBytes(dir.path() / "tesmocd.cfg"),
              (dir.path() / "referencia/referencia.mst").string() + "\r\n" +
                  (dir.path() / "marc/marc.mst").string() + "\r\n");
  }
}

TEST(InitLibraryTest, RefusesAnExistingLibraryOrAnyFolderInUse) {
  TempDir dir;
  InitOptions options;
  options.target = dir.path() / "b";
  options.today = kToday;
  ASSERT_TRUE(InitLibrary(options).ok);
  const std::string before = ReadFileBytes(dir.path() / "b/marc/marc.mst");
  options.demo = true;
  InitResult again = InitLibrary(options);
  EXPECT_FALSE(again.ok);
  EXPECT_NE(again.message.find("no se crea"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(dir.path() / "b/marc/marc.mst"), before);

  fs::create_directories(dir.path() / "otra");
  testsupport::WriteFileBytes(dir.path() / "otra/notas.txt", "mis notas");
  options.target = dir.path() / "otra";
  EXPECT_FALSE(InitLibrary(options).ok);
  EXPECT_EQ(ReadFileBytes(dir.path() / "otra/notas.txt"), "mis notas");
  EXPECT_FALSE(fs::exists(dir.path() / "otra/marc"));
}

TEST(InitLibraryTest, FailureLeavesNothingBehind) {
  TempDir dir;
  fs::create_directories(dir.path() / "datos");  // sources missing
  InitOptions options;
  options.target = dir.path() / "b";
  options.data_dir = dir.path() / "datos";
  InitResult result = InitLibrary(options);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.message.empty());
  EXPECT_FALSE(fs::exists(dir.path() / "b"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(InitLibraryTest, DatedFstReplacesEveryDateAndEndsWithCrLf) {
  TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "t.ori",
                              "50 0 if v50<DATE and v60<DATE then 'X' fi\n60 0 'date'");
  std::string error;
  ASSERT_TRUE(WriteDatedFst(dir.path() / "t.ori", dir.path() / "t.FST", kToday, &error)) << error;
  EXPECT_EQ(ReadFileBytes(dir.path() / "t.FST"),
            "50 0 if v50<'20250616' and v60<'20250616' then 'X' fi\r\n60 0 'date'\r\n");
  EXPECT_FALSE(WriteDatedFst(dir.path() / "missing.ori", dir.path() / "t.FST", kToday, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_NE(ReadFileBytes(dir.path() / "t.FST").find("20250616"), std::string::npos);
}

TEST(InitCommandTest, CommandLines) {
  TempDir dir;
  std::ostringstream out, err;
  EXPECT_EQ(RunInitCommand({"--otra"}, out, err), std::nullopt);
  EXPECT_EQ(RunInitCommand({}, out, err), std::nullopt);
  EXPECT_EQ(RunInitCommand({"--init"}, out, err), 2);
  EXPECT_NE(err.str().find("Uso:"), std::string::npos);
  const std::string target = (dir.path() / "b").string();
  EXPECT_EQ(RunInitCommand({"--init", target}, out, err), 0);
  EXPECT_NE(out.str().find("creada"), std::string::npos);
  EXPECT_EQ(RunInitCommand({"--init-demo", target}, out, err), 1);
}

ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Runs `body` with the process in `folder`, then returns to where it was.
void InFolder(const fs::path& folder, const std::function<void()>& body) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  body();
  fs::current_path(before);
}

// The folder may be named with a trailing slash or as the current folder;
// the current folder stays the one the person is in, and nothing else is
// left beside the library.
TEST(InitCommandTest, TargetsNamedWithASlashOrAsTheCurrentFolder) {
  struct Case {
    const char* run_in;  // under the temporary folder ("" for itself)
    const char* target;
    const char* library;  // where the library must be made
  } cases[] = {
      {"", "nueva/", "nueva"},
      {"", "nueva/.", "nueva"},
      {"vacia", ".", "vacia"},
      {"vacia", "./", "vacia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    TempDir dir;
    fs::create_directories(dir.path() / c.run_in);
    const fs::path library = dir.path() / c.library;
    std::ostringstream out, err;
    InFolder(dir.path() / c.run_in, [&] {
      const ino_t folder_before = fs::exists(library) ? InodeOf(library) : 0;
      EXPECT_EQ(RunInitCommand({"--init", c.target}, out, err), 0) << err.str();
      if (folder_before != 0) {
        EXPECT_EQ(InodeOf(library), folder_before);
      }
    });
    EXPECT_TRUE(fs::exists(library / "marc/marc.mst"));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{c.library});
  }
}

}  // namespace
}  // namespace quillor::install
