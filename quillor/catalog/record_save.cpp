// Saving the worksheet as a complete bibliographic record, and its log entry.
#include <fstream>
#include <map>
#include <set>

#include "common/codepage.h"
#include "common/text.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/record_editor.h"
#include "quillor/catalog/record_layout.h"
#include "quillor/operators/operators.h"
#include "ui/dialogs.h"

namespace quillor::catalog {

namespace {

using engine::BibArea;

constexpr const char* kCrLf = "\r\n";

bool Has(int tag) { return IsisRecFieldOcc(BibArea.space, 0, tag) > 0; }

char FirstOr(const std::vector<std::string>& values, char otherwise = '#') {
  return !values.empty() && !values.front().empty() ? values.front()[0] : otherwise;
}

// The two indicators that start an occurrence, by the rules of its tag: tags ending in 10
// take the first indicator from their lists, tags ending in 00 say whether a personal name
// is inverted, others take the definition's first values. A missing value is "#".
std::string Indicators(ui::Form& form, const std::string& tag, const worksheet::FieldDefinition& d,
                       char code, const std::string& text) {
  const char second = FirstOr(d.secondIndicators);
  if (tag.substr(1, 2) == "10") {
    std::string out;
    for (ui::Control* list : form.Array("ComboIndicador1").Elements()) {
      if (list->tag() != tag) continue;
      const std::string chosen = list->text();
      out += chosen.empty() ? '#' : chosen[0];
      out += second;
    }
    return out.empty() ? std::string{'#', second} : out;
  }
  if (tag.substr(1, 2) == "00")
    return std::string(1, code == 'a' && text.find(',') != std::string::npos ? '1' : '0') + second;
  return std::string(1, FirstOr(d.firstIndicators)) + second;
}

// The quoted texts cannot hold the delimiter of the update command that carries them.
char FreeDelimiter(const std::string& text) {
  for (int b : {int{'|'}, int{'&'}, 0xB7, int{'~'}, int{'#'}, int{'%'}})
    if (text.find(static_cast<char>(b)) == std::string::npos) return static_cast<char>(b);
  return '\x01';
}

}  // namespace

bool RecordEditor::PreguntaSiGraba() {
  if (!worksheet::RecordModified) return true;
  if (ui::MsgBox(kModifiedQuestion, ui::MsgButtons::kYesNo, kModifiedTitle) != ui::MsgAnswer::kYes)
    return true;
  return GrabaRegistro();
}

bool RecordEditor::GrabaRegistro() {
  SaveStage.clear();
  bool saved = false;
  try {
    saved = Save();
  } catch (const std::exception&) {
    SaveFailed();
  }
  duplicate_host_.clear();
  return saved;
}

void RecordEditor::SaveFailed() {
  ui::MsgBox("No se pudo grabar el registro. \xDAltima operaci\xF3n realizada: " + SaveStage +
                 ". Por favor, cont\xE1"
                 "ctese con el equipo t\xE9"
                 "cnico de Quillor",
             ui::MsgButtons::kOk, "");
}

bool RecordEditor::Save() {
  // 1. The record, locked against other desks (a new one is this program's alone).
  if (new_record_) {
    RestoreWorksheetRecord();
    if (engine::RecordMfn(BibArea) != WorksheetMfn) {  // its reservation is gone: never elsewhere
      SaveFailed();
      return false;
    }
  } else if (engine::ReadRecordToChange(BibArea, WorksheetMfn)) {
    locked_mfn_ = WorksheetMfn;
  } else {
    if (engine::LastRc != ISIS_ERR_REC_LOCKED) SaveFailed();  // a refused lock was said
    return false;
  }
  const bool was_deleted = engine::IsDeleted(BibArea);
  // 2-3. What the save carries over.
  std::string host = engine::GetField(BibArea, 901, 1);
  if (host.empty()) host = duplicate_host_;
  if (host.empty() && C("BotonAnalitica").caption() == "M") host = std::to_string(HostMfn);
  const std::string analytics = engine::GetFieldOccurrences(BibArea, 900);
  const std::string source = engine::GetField(BibArea, 40, 1);
  const std::string location = engine::GetFieldOccurrences(BibArea, 852);
  // 4-5.
  engine::ClearRecord(BibArea);
  engine::AddField(BibArea, "901", host);
  if (!analytics.empty()) engine::AddFieldLines(BibArea, "900", analytics);
  // 6-8. The worksheet's fields.
  for (worksheet::FieldDefinition& d : worksheet::FieldDefinitions) d.content.clear();
  SaveStage = "Iniciaclizaci\xF3n del registro";
  CollectWorksheet();
  SaveStage =
      "Procesado de los campos bibliogr\xE1"
      "ficos";
  long long length = 0;
  for (const worksheet::FieldDefinition& d : worksheet::FieldDefinitions) {
    if (d.content.empty()) continue;
    engine::AddFieldLines(BibArea, std::to_string(d.tag), d.content);
    std::string flat = d.content;
    ReplaceAll(flat, kCrLf, "");
    length += static_cast<long long>(flat.size());
  }
  // 9-11.
  SaveStage = "Procesado de la cabecera";
  AddStatementOfResponsibility();
  SaveStage = "Procesado de la menci\xF3n de responsabilidad ";
  // 12-13.
  AddHistory();
  SaveStage = "Procesado del operador y fecha";
  AddFixedFields(length);
  // 14.
  SaveStage = "Procesado de la cabecera";
  const shell::Settings& settings = hooks_.settings();
  if (!source.empty())
    engine::AddField(BibArea, "40", source);
  else if (!settings.InstitutionCode.empty())
    engine::AddField(BibArea, "40", "##^a" + settings.InstitutionCode);
  if (!settings.InstitutionLocation.empty())
    engine::AddField(BibArea, "852", "##" + settings.InstitutionLocation);
  else if (!location.empty())
    engine::AddFieldLines(BibArea, "852", location);
  // 15-16.
  holdings_->AppendToRecord(BibArea);
  SaveStage = "Procesado de los holdings ";
  // 17.
  if (was_deleted) {
    const std::string question = "El Registro " + WithLeadingBlank(engine::CurrentMfn) +
                                 " estaba borrado. Desea grabarlo, y por ende sacarle la marca de "
                                 "borrado?";
    if (ui::MsgBox(question, ui::MsgButtons::kYesNo, "Graba registro borrado") !=
        ui::MsgAnswer::kYes)
      return false;
    engine::UndeleteRecord(BibArea);
  }
  if (!WriteAndCheck()) {
    SaveFailed();
    return false;
  }
  // 18-20.
  SaveStage = "Grabaci\xF3n del registro";
  new_record_ = false;
  locked_mfn_ = 0;  // the write released the record's lock
  AppendLogEntry(engine::CurrentMfn);
  ShowDeleted(false);
  worksheet::RecordModified = false;
  ui::MsgBox("Registro " + WithLeadingBlank(WorksheetMfn) + " grabado", ui::MsgButtons::kOk,
             "Graba registro");
  CargaRegistro(WorksheetMfn);
  return true;
}

// Step 7: every subfield box with text, in the window's order, goes to line O of the
// definitions of its tag. Occurrences are numbered densely, in the order of their numbers,
// so that one left empty between filled ones leaves no gap, and each line starts with its
// own indicators.
void RecordEditor::CollectWorksheet() {
  struct Box {
    ui::Control* control;
    std::string tag;
    int occurrence;
    char code;
  };
  std::vector<Box> boxes;
  std::map<std::string, std::set<int>> occurrences;
  for (ui::Control* c : form_.controls()) {
    if (c->name() != "TextoCampo" && c->name() != "ComboCampo") continue;
    if (c->text().empty() || c->tag().size() < 6) continue;
    const std::string tag = c->tag().substr(0, 3);
    const int occurrence = worksheet::NumberOrZero(c->tag().substr(3, 2));
    boxes.push_back({c, tag, occurrence, c->tag()[5]});
    occurrences[tag].insert(occurrence);
  }
  std::vector<std::vector<std::string>> lines(worksheet::FieldDefinitions.size());
  for (const Box& box : boxes) {
    const std::set<int>& numbers = occurrences[box.tag];
    const size_t line = std::distance(numbers.begin(), numbers.find(box.occurrence));
    const int tag = worksheet::NumberOrZero(box.tag);
    for (size_t j = 1; j < worksheet::FieldDefinitions.size(); ++j) {
      const worksheet::FieldDefinition& d = worksheet::FieldDefinitions[j];
      SaveStage = "Procesado del campo " + WithLeadingBlank(d.tag);
      if (d.tag != tag) continue;
      std::vector<std::string>& field = lines[j];
      if (field.size() <= line) field.resize(line + 1);
      if (field[line].empty())
        field[line] = Indicators(form_, box.tag, d, box.code, box.control->text());
      field[line] += std::string("^") + box.code + box.control->text();
    }
  }
  for (size_t j = 1; j < lines.size(); ++j) {
    std::string& content = worksheet::FieldDefinitions[j].content;
    for (const std::string& line : lines[j]) content += (content.empty() ? "" : kCrLf) + line;
  }
}

// Steps 10-11: 245 ^c from the main and added entries when the cataloguer left it empty. The
// text goes to the engine as it is: the relator phrases keep their capitals.
void RecordEditor::AddStatementOfResponsibility() {
  if (!engine::GetSubfield(BibArea, 245, 1, 'c').empty() || worksheet::WorksheetType == 8) return;
  ResponsibilityInputs in;
  in.has100 = Has(100);
  in.name100 = engine::GetSubfield(BibArea, 100, 1, 'a');
  in.numeration100 = engine::GetSubfield(BibArea, 100, 1, 'b');
  in.second_form100 = engine::GetSubfield(BibArea, 100, 1, '9');
  in.has110 = Has(110);
  in.name110 = engine::GetSubfield(BibArea, 110, 1, 'a');
  const int added = IsisRecFieldOcc(BibArea.space, 0, 700);
  for (int f = 1; f <= added; ++f)
    in.added.push_back(
        {engine::GetSubfield(BibArea, 700, f, 'a'), engine::GetSubfield(BibArea, 700, f, 'e')});
  const std::string s = StatementOfResponsibility(in, hooks_.relators());
  std::string title = engine::GetField(BibArea, 245, 1);
  if (s != "" && s != " ") title += "^c" + s;
  if (title.empty()) return;
  const std::string text = AnsiToOem(title);
  const char d = FreeDelimiter(text);
  const std::string command = std::string("d245a245") + d + text + d;
  engine::LastRc = IsisRecFieldUpdate(BibArea.space, 0, command.c_str());
}

// Step 12: the cataloguers, today's operator once per day, and the worksheet type.
void RecordEditor::AddHistory() {
  ui::Control& list = C("ListaOperadores");
  std::string last;
  for (int i = 0; i < list.list_count(); ++i) {
    last = "  ^e" + list.list(i);
    ReplaceAll(last, " - ", "^f");
    engine::AddField(BibArea, "959", last);
  }
  const std::string today = "  ^e" + operators::CurrentOperator.name + "^f" + Today();
  if (last.empty() || last.find(today) == std::string::npos)
    engine::AddField(BibArea, "959", today);
  engine::AddField(BibArea, "902", std::to_string(worksheet::WorksheetType));
}

// Step 13: leader, control number, date of the save and fixed-length data.
void RecordEditor::AddFixedFields(long long length) {
  engine::AddField(BibArea, "2",
                   LeaderText({length, worksheet::WorksheetType, Has(440), Has(609)}));
  engine::AddField(BibArea, "1", ControlNumber(engine::RecordMfn(BibArea)));
  engine::AddField(BibArea, "5", Today() + "000000.0");
  FixedDataInputs in;
  in.first_cataloguing_date = engine::GetSubfield(BibArea, 959, 1, 'f');
  in.date_of_publication = engine::GetSubfield(BibArea, 260, 1, 'c');
  in.country = engine::GetSubfield(BibArea, 9, 1, 'a');
  in.language_code = LanguageCode(engine::GetSubfield(BibArea, 8, 1, 'a'), hooks_.languages());
  engine::AddField(BibArea, "18", FixedLengthData(in));
}

// Writes the buffer; true when the record on disk is the one written. A failed index
// update after a good write (shown by the engine) leaves the record written.
bool RecordEditor::WriteAndCheck() {
  const std::string written = engine::DumpRecordRaw(BibArea);
  const int32_t mfn = engine::RecordMfn(BibArea);
  engine::WriteRecord(BibArea);
  if (engine::LastRc == 0) return true;
  engine::ReadRecord(BibArea, mfn);
  return engine::LastRc == 0 && !engine::IsDeleted(BibArea) &&
         engine::DumpRecordRaw(BibArea) == written;
}

void RecordEditor::AppendLogEntry(int32_t mfn) {
  const std::string path = hooks_.program_folder() + "/log.txt";
  std::string dump = engine::DumpRecord(BibArea);
  if (!dump.empty()) dump.pop_back();
  std::ofstream log(path, std::ios::binary | std::ios::app);
  log << "<registro nro=" << mfn << ">" << kCrLf << dump << kCrLf << "</registro>" << kCrLf;
  log.flush();
  if (!log) {
    ui::MsgBox("El registro fue grabado, pero no se pudo anotar en " + path, ui::MsgButtons::kOk,
               ui::MsgIcon::kExclamation, "Graba registro");
  }
}

}  // namespace quillor::catalog
