// The walk of FormCambiosGlobales: which records it offers and in what order, "aceptar",
// "aceptar todos", Escape, records held by another desk, the index and the log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/terms.h"
#include "quillor/globalchanges/global_changes_test_fixture.h"

namespace quillor::globalchanges::testing {
namespace {

const Typed kAddSubject{.operation = 0, .tag = "650", .new_text = "Historia del Plata"};
// Alters only the records written with the word "Zqx" in a note.
const Typed kReplaceZqx{.operation = 3, .tag = "500", .old_text = "Zqx", .new_text = "Zqy"};

class WalkTest : public GlobalChangesTest {
 protected:
  int32_t ZqxRecord() { return WriteRecord({{245, "10^aPrueba"}, {500, "##^aZqx"}}); }

  // The MFNs the walk shows, accepting each one.
  std::vector<int32_t> AcceptEach() {
    std::vector<int32_t> shown;
    Cambiar([&] {
      while (walk().visible()) {
        shown.push_back(Shown());
        d.Click(walk().Command1);
      }
    });
    return shown;
  }
};

TEST_F(WalkTest, LimitedToTheSearchOffersItsHitsInOrderDeletedOnesToo) {
  const int32_t a = ZqxRecord(), b = ZqxRecord(), c = ZqxRecord();
  Delete(b);
  hits = {c, a, b};
  Type(kAddSubject);
  EXPECT_EQ(AcceptEach(), (std::vector<int32_t>{c, a, b}));
  EXPECT_EQ(d.LastMessage(), Done(3));
  for (int32_t mfn : hits) EXPECT_EQ(Stored(mfn, 650), Occurrences{"#4^aHistoria del Plata"});
  EXPECT_TRUE(IsDeleted(b));
  EXPECT_EQ(Stored(1, 650).size(), 2u);  // the demo's first record is no hit
}

TEST_F(WalkTest, UnlimitedOffersEveryRecordItAltersSkippingDeletedOnes) {
  const int32_t a = ZqxRecord(), b = ZqxRecord(), c = ZqxRecord();
  Delete(b);
  hits = {};
  Type(kReplaceZqx);
  EXPECT_EQ(AcceptEach(), (std::vector<int32_t>{a, c}));
  EXPECT_EQ(Stored(b, 500), Occurrences{"##^aZqx"});
}

TEST_F(WalkTest, EscapeAfterTwoAcceptsLeavesTwoRecordsChanged) {
  const int32_t a = ZqxRecord(), b = ZqxRecord(), c = ZqxRecord();
  Type(kReplaceZqx);
  Cambiar([&] {
    d.Click(walk().Command1);
    d.Click(walk().Command1);
    EXPECT_EQ(Shown(), c);
    EXPECT_NE(walk().TxtNuevo.text().find("Zqy"), std::string::npos);  // shown changed
    Escape();
    EXPECT_FALSE(walk().visible());
  });
  EXPECT_EQ(Stored(a, 500), Occurrences{"##^aZqy"});
  EXPECT_EQ(Stored(b, 500), Occurrences{"##^aZqy"});
  EXPECT_EQ(Stored(c, 500), Occurrences{"##^aZqx"});
  // The record shown was let go: it can be loaded to change again.
  EXPECT_TRUE(engine::ReadRecordToChange(engine::BibArea, c));
  engine::LeaveRecord(engine::BibArea, c);
}

TEST_F(WalkTest, AcceptAllAsksThenWritesEveryRecordIndexedAndLogged) {
  const int32_t a = ZqxRecord(), b = ZqxRecord(), c = ZqxRecord();
  hits = {a, b, c};
  Type(kAddSubject);
  Cambiar([&] {
    d.AnswerNext(ui::MsgAnswer::kNo);  // asked first: nothing happens on No
    d.Click(walk().Command2);
    EXPECT_TRUE(walk().visible());
    EXPECT_EQ(Shown(), a);
    d.Click(walk().Command1);
    d.AnswerNext(ui::MsgAnswer::kYes);
    d.Click(walk().Command2);
  });
  const std::vector<std::string> messages = d.Messages();
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages[messages.size() - 3],
            "Se modificar\xE1n 3 registros. \xBF"
            "Continuar?");
  EXPECT_EQ(messages[messages.size() - 2],
            "Se modificar\xE1n 2 registros. \xBF"
            "Continuar?");
  EXPECT_EQ(messages.back(), Done(3));
  EXPECT_EQ(d.backend().mouse_pointer(), ui::MousePointer::kDefault);
  // The index follows the written records.
  ASSERT_EQ(
      engine::FindTerm(engine::BibArea, "5:HISTORIA DEL PLATA").rfind("5:HISTORIA DEL PLATA "), 0u);
  EXPECT_EQ(engine::Postings, (std::vector<int32_t>{a, b, c}));
  // The log keeps the task and every record written, in order.
  std::ifstream in(home_path() / "log.txt", std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  const std::string task =
      "Tarea: Agregar una ocurrencia del campo 650, subcampo ^a con el texto Historia del Plata\n";
  std::string expected;
  for (int32_t mfn : {a, b, c}) {
    expected += task + "<registro nro=" + std::to_string(mfn) +
                ">\n<245>10^aPrueba</245>\n<500>##^aZqx</500>\n<650>#4^aHistoria del Plata</650>"
                "\n</registro>\n";
  }
  EXPECT_EQ(log.str(), expected);
}

// A record the master file cannot hold is reported once, neither counted nor logged, and
// "aceptar todos" stops on the next record.
TEST_F(WalkTest, AcceptAllStopsAtAWriteThatFails) {
  const int32_t a = ZqxRecord(), b = ZqxRecord();
  hits = {a, b};
  Type({.operation = 4, .tag = "500"});
  frame().TxtNuevoTexto.SetText(std::string(1100000, 'y'));  // beyond a record's size
  Cambiar([&] {
    d.AnswerNext(ui::MsgAnswer::kYes);
    d.Click(walk().Command2);
    EXPECT_TRUE(walk().visible());
    EXPECT_EQ(Shown(), b);
    Escape();
  });
  EXPECT_EQ(d.Messages().back(), "No se pudo grabar el registro " + std::to_string(a) + " (error " +
                                     std::to_string(ISIS_ERR_TOO_LARGE) + ").");
  EXPECT_EQ(walk().changed_count(), 0);
  EXPECT_EQ(Stored(a, 500), Occurrences{"##^aZqx"});
  EXPECT_FALSE(std::filesystem::exists(home_path() / "log.txt"));
}

TEST_F(WalkTest, SkipsARecordAnotherDeskHolds) {
  const int32_t a = ZqxRecord(), b = ZqxRecord();
  const int32_t other_desk = IsisSpaNew(engine::EngineApp);
  ASSERT_EQ(IsisSpaMf(other_desk, engine::BibArea.path().c_str()), 0);
  ASSERT_EQ(IsisRecLock(other_desk, a), 0);
  Type(kReplaceZqx);
  EXPECT_EQ(AcceptEach(), std::vector<int32_t>{b});
  EXPECT_EQ(d.Messages().front(), "El registro " + std::to_string(a) +
                                      " est\xE1 siendo modificado en otro puesto: el cambio "
                                      "global lo saltea.");
  EXPECT_EQ(d.LastMessage(), Done(1));
  EXPECT_EQ(Stored(a, 500), Occurrences{"##^aZqx"});
  IsisRecUnlock(other_desk, a);
  IsisSpaDelete(other_desk);
}

}  // namespace
}  // namespace quillor::globalchanges::testing
