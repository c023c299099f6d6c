// One global change: the edit of one field that the frame "Cambios globales" sets up, its
// task line, the check of its input and the edit itself on a field's stored occurrences.
//
// The edits keep the bibliographic record layout: an occurrence of a data field is two
// indicator characters followed by subfields ("^", code, value). Texts are replaced, added
// or removed inside subfield values only, never in the indicators or the codes; a control
// field (an occurrence without "^") is one value.
//
// Pure functions but DefaultIndicators, which reads the worksheet's FieldDefinitions. The
// stored text is CP850 (OEM), the typed text CP1252 (ANSI).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::globalchanges {

// The index of the option of the frame, as the operator sees it.
enum class Operation : int {
  kAddOccurrence = 0,      // "Agregar una ocurrencia de campo"
  kReplaceOccurrence = 1,  // "Reemplazar una ocurrencia de campo"
  kDeleteOccurrence = 2,   // "Borrar una ocurrencia de campo"
  kReplaceText = 3,        // "Reemplazar texto"
  kAddText = 4,            // "Agregar texto"
  kDeleteText = 5,         // "Borrar texto"
};

struct GlobalChange {
  int tag = 0;
  int occurrence = 0;      // from 1; 0: none given
  std::string subfield;    // one code or ""; operations 0 and 1 take "a" for ""
  std::string old_text;    // as typed (ANSI)
  std::string new_text;    // as typed (ANSI)
  std::string old_stored;  // the same converted to the stored code page, once
  std::string new_stored;
  bool before = false;   // "antes del actual": added text goes before the original
  bool limited = false;  // only the hits of the last catalogue search
  Operation operation = Operation::kAddOccurrence;
  std::string indicators;  // the tag's two default indicators (DefaultIndicators)
};

// What the frame's boxes hold when "cambiar" is pressed.
struct SetUpTexts {
  std::string tag, occurrence, subfield, old_text, new_text;
  bool before = false;
  bool limited = false;
  int operation = 0;
};

// The numeric value of a typed text, as a number box reads it: leading blanks skipped, then
// an optional sign and the digits that follow; 0 when there are none.
int NumericValue(std::string_view text);

// The change the boxes describe, texts converted once; indicators left empty.
GlobalChange ReadSetUp(const SetUpTexts& texts);

// The first character of the first first-indicator and second-indicator values of the last
// worksheet definition of `tag`; "#" for a missing one, "##" for a tag the worksheet in use
// does not define (a bare subfield would break the record layout).
std::string DefaultIndicators(int tag);

// The message that refuses the set-up, or "" when it can run.
std::string SetUpProblem(const GlobalChange& change);

// Operation 0's new occurrence as typed: indicators, "^", the subfield and the new text.
std::string AddedOccurrence(const GlobalChange& change);

// The task line shown over the record ("Tarea: " goes in front of it).
std::string TaskLine(const GlobalChange& change);

// The occurrences of the field (stored text, in stored order) after the edit. Operation 0
// adds the occurrence AddField would store (capitals folded, converted).
std::vector<std::string> EditOccurrences(const GlobalChange& change,
                                         const std::vector<std::string>& occurrences);

// Messages of SetUpProblem.
inline constexpr const char* kBadTagMessage = "Indique el campo: un n\xFAmero de 1 a 999.";
inline constexpr const char* kNeedsNewTextMessage = "Indique el nuevo texto.";
inline constexpr const char* kNeedsOldTextMessage = "Indique el texto anterior.";
inline constexpr const char* kNeedsOccurrenceOrOldTextMessage =
    "Indique el n\xFAmero de ocurrencia o el texto anterior.";

}  // namespace quillor::globalchanges
