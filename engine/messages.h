// The message boxes of the database access layer. The layer does not know the
// form runtime: a program connects the sink to its dialogs (a modal message
// box with the text); tests capture the texts. Texts are CP1252.
#pragma once

#include <functional>
#include <string>

namespace engine {

using MessageSink = std::function<void(const std::string& text)>;

// Replaces the sink; an empty function restores the default, which writes
// each text as a line on stderr.
void SetMessageSink(MessageSink sink);

// Delivers `text` to the sink. A sink that throws is ignored.
void ShowMessage(const std::string& text);

// The message for a damaged inverted file of database `name` (the work
// area's name): "El índice de la base de datos <name> está dañado o no
// corresponde a ella: regenérelo (Utilidades > Regenerar)."
std::string IndexDamagedMessage(const std::string& name);

// Shown when a record to be changed is held by another desk.
inline constexpr const char* kRecordInUseMessage =
    "El registro est\xE1 siendo modificado en otro puesto. Intente m\xE1s tarde.";

}  // namespace engine
