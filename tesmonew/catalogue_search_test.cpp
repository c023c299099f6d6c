// The catalogue search against yaz-ztest, YAZ's test server, on localhost:
// over Z39.50 and over SRU (which it also answers), and through tesmonew's
// windows. yaz-ztest finds as many records as a numeric term says, and a
// made-up number of its one sample record for a word.
#include "tesmonew/catalogue_search.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "quillor/install/installer.h"
#include "tesmonew/catalogue_form.h"
#include "tesmonew/tesmo_form.h"
#include "testing/testsupport.h"
#include "ui/testing/driver.h"

namespace tesmonew {
namespace {

namespace fs = std::filesystem;

// yaz-ztest listening on a free port of localhost for the life of the object.
class ZTest {
 public:
  // Picks a port, starts yaz-ztest on it in a child process, then tries to connect every 10 ms up
  // to 500 times, about five seconds. If the server never listens, the constructor still returns.
  ZTest() {
    port_ = FreePort();
    pid_ = fork();
    if (pid_ == 0) {
      const std::string listen = "tcp:@:" + std::to_string(port_);
      // If exec fails, the child leaves with 127 through _exit instead of going on to run the
      // test's code in the forked process.
      execlp("yaz-ztest", "yaz-ztest", "-l", "/dev/null", listen.c_str(), nullptr);
      _exit(127);
    }
    for (int i = 0; i < 500 && !Listening(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The child is only signalled when fork succeeded, and waitpid reaps it so it does not outlive
  // the object.
  ~ZTest() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string address() const { return "localhost:" + std::to_string(port_) + "/Default"; }
  std::string sru_address() const { return "http://" + address(); }

 private:
  // Binding port 0 on loopback lets the system choose a free port, which is read back with
  // getsockname before the socket is closed.
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
  }
  bool Listening() const {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }
  int port_ = 0;
  pid_t pid_ = -1;
};

bool CanSearch() {
  return CatalogueSearchAvailable() && testsupport::ProgramInstalled("yaz-ztest");
}

// A missing YAZ or yaz-ztest skips the test locally but fails it under CI, so the search cannot go
// untested there unnoticed.
#define SKIP_WITHOUT_YAZ()                                               \
  if (!CanSearch()) {                                                    \
    if (testsupport::UnderCi()) FAIL() << "YAZ or yaz-ztest is missing"; \
    GTEST_SKIP() << "YAZ or yaz-ztest is not installed";                 \
  }

TEST(CatalogueSearch, Z3950AndSruFindAndFetchMarcRecords) {
  SKIP_WITHOUT_YAZ();
  ZTest server;
  const Catalogue catalogues[] = {{"Z39.50", server.address(), "z3950"},
                                  {"SRU", server.sru_address(), "sru"}};
  for (const Catalogue& catalogue : catalogues) {
    SCOPED_TRACE(catalogue.name);
    // yaz-ztest finds 12 records for the numeric term "12"; max_records 5 limits the hits fetched
    // to 5, while count still reports 12.
    SearchOutcome by_isbn = SearchCatalogue(catalogue, SearchField::kIsbn, "12", 5);
    EXPECT_EQ(by_isbn.error, "");
    EXPECT_EQ(by_isbn.count, 12u);
    EXPECT_EQ(by_isbn.hits.size(), 5u);
    SearchOutcome by_title = SearchCatalogue(catalogue, SearchField::kTitle, "computer");
    ASSERT_EQ(by_title.error, "");
    EXPECT_GT(by_title.count, 0u);
    ASSERT_FALSE(by_title.hits.empty());
    EXPECT_EQ(by_title.hits[0].title, "How to program a computer");
    EXPECT_EQ(by_title.hits[0].author, "Jack Collins");
    // Positions 20 to 23 of a MARC 21 leader are "4500". Checking them over SRU too shows that the
    // record built from MARCXML is ISO 2709.
    EXPECT_EQ(by_title.hits[0].iso.substr(20, 4), "4500");  // an ISO 2709 record
  }
  const SearchOutcome refused =
      SearchCatalogue({"nadie", "localhost:1/Default", "z3950"}, SearchField::kTitle, "x", 5, 2);
  EXPECT_NE(refused.error, "");
}

TEST(CatalogueSearch, ReadsTheCatalogueList) {
  testsupport::TempDir dir;
  // The file covers a comment, a CRLF line, a blank line, a line without a protocol and one
  // without an address; only three catalogues should survive.
  testsupport::WriteFileBytes(dir.path() / "catalogos.txt",
                              "# nombre|direcci\xF3n|protocolo\n"
                              "Congreso | lx2.loc.gov:210/LCDB | z3950\r\n"
                              "\n"
                              "Prueba SRU|http://localhost:9000/db|sru\n"
                              "Sin protocolo|localhost:210/x\n"
                              "Sin direcci\xF3n\n");
  const std::vector<Catalogue> list = ReadCatalogues((dir.path() / "catalogos.txt").string());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Congreso");
  EXPECT_EQ(list[0].address, "lx2.loc.gov:210/LCDB");
  EXPECT_EQ(list[1].protocol, "sru");
  // "Sin protocolo" gets the default protocol.
  EXPECT_EQ(list[2].protocol, "z3950");
}

TEST(CatalogueSearch, DescribesARecordForTheList) {
  Hit hit;
  ASSERT_TRUE(
      DescribeRecord(testsupport::ReadFileBytes(testsupport::TestData("marc/marc8.dat")), hit));
  EXPECT_EQ(hit.title, "Escape from loneliness");
  EXPECT_EQ(hit.author, "Tournier, Paul");
  EXPECT_EQ(hit.year, "1962");  // from "c1962."
  EXPECT_EQ(HitLine(hit), "Escape from loneliness - Tournier, Paul - 1962");
  // A missing author leaves a single separator between title and year.
  EXPECT_EQ(HitLine({.title = "T", .author = "", .year = "1990", .iso = ""}), "T - 1990");
  // Five bytes are not a decodable ISO record, so the call gives false.
  EXPECT_FALSE(DescribeRecord("00012", hit));
}

TEST(CatalogueSearch, TraerLoadsTheRecordAsIfTheProgramHadStartedWithIt) {
  SKIP_WITHOUT_YAZ();
  ZTest server;
  testsupport::TempDir dir;
  quillor::install::InitOptions options;
  options.target = dir.path() / "lib";
  options.images_dir = "/nonexistent";
  ASSERT_TRUE(quillor::install::InitLibrary(options).ok);
  const fs::path home = dir.path() / "home";
  fs::create_directories(home);
  const std::string base = (dir.path() / "lib/marc/marc.mst").string();
  // The ini file in the program folder names the database that the record will be written to.
  testsupport::WriteFileBytes(home / Form1::kIniFile, base + "\r\n");
  testsupport::WriteFileBytes(home / Form1::kCataloguesFile,
                              "Prueba|" + server.address() + "|z3950\n");

  ui::testing::Driver d;
  Form1 tesmo({.program_folder = home.string(), .argument = "", .search = true});
  ASSERT_TRUE(tesmo.Start());
  // OnModal registers what the driver does when FrmBuscar opens modally during tesmo.Show().
  d.OnModal("FrmBuscar", [&](ui::Form& f) {
    auto& search = static_cast<FrmBuscar&>(f);
    // The trailing "\r" runs Search through the text box's key handler.
    d.Type(search.TxtBuscar, "computer\r");
    EXPECT_NE(search.LblResultado.caption().find(" registros encontrados"), std::string::npos);
    ASSERT_GT(search.ListaResultados.list_count(), 0);
    EXPECT_EQ(search.ListaResultados.list(0), "How to program a computer - Jack Collins - 1991");
    d.Choose(search.ListaResultados, 0);
    d.Click(search.BotonTraer);
  });
  tesmo.Show();
  // No message box was shown along the way.
  EXPECT_EQ(d.Messages(), std::vector<std::string>{});
  EXPECT_EQ(tesmo.cualarchivo.text(), "Prueba: How to program a computer");
  EXPECT_NE(tesmo.registro.text().find("<245>10^aHow to program a computer</245>"),
            std::string::npos)
      << tesmo.registro.text();
  ASSERT_TRUE(tesmo.Command1.visible());
  // The next message box is answered Yes; clicking Command1 then writes the record, which becomes
  // MFN 1 of the fresh database.
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Click(tesmo.Command1);
  EXPECT_EQ(tesmo.lblMfn.caption(), "MFN asignado: 1");
  const std::string copy = tesmo.working_copy();
  tesmo.Unload();
  // Unloading the form removes the temporary working copy.
  EXPECT_FALSE(fs::exists(copy));
}

}  // namespace
}  // namespace tesmonew
