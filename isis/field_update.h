// Field update commands: the text the engine's field update runs on a record
// buffer. A command text is a run of commands executed in order:
//
//   "d" tag          delete every occurrence of the tag
//   "d*"             delete every field
//   "d."             mark the record logically deleted
//   "a" tag c text c add an occurrence; c is any one character other than a
//                    digit that does not occur in text; an empty text adds nothing
//
// Command letters may be upper or lower case; blanks, tabs and line breaks
// between commands are ignored (formats that produce commands end lines
// freely). Tags are 1..32767.
//
// The whole text is checked before anything runs: a malformed text (unknown
// command, missing tag, unterminated text, the delimiter inside the text so
// that what follows is not a command) is rejected and the record is unchanged.
#pragma once

#include <string_view>

#include "isis/record.h"

namespace isis {

inline constexpr int kMaxTag = 32767;

// Runs `commands` on `record`: true when done, false when rejected (record
// unchanged).
bool ApplyFieldUpdate(std::string_view commands, Record& record);

}  // namespace isis
