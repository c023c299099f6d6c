// A global change on the record in a work area's buffer: the field's stored occurrences, the
// test whether the change alters the record, and the edit itself (nothing is written here).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/work_area.h"
#include "quillor/globalchanges/change.h"

namespace quillor::globalchanges {

// Every occurrence of `tag` in the buffer exactly as stored (blanks kept, empty ones too,
// whatever their length), in stored order.
std::vector<std::string> StoredOccurrences(engine::WorkArea& area, int tag);

// The field update that replaces every occurrence of `tag` by `occurrences` in order (empty
// ones add nothing), enclosing each in a delimiter that none of them holds; "" when every
// usable delimiter occurs in the texts.
std::string RebuildFieldCommand(int tag, const std::vector<std::string>& occurrences);

// True when the change alters the record in the buffer.
bool Alters(engine::WorkArea& area, const GlobalChange& change);

// Makes the change on the record in the buffer. True when the record was altered; a record
// the change leaves as it is (a record without the field included) is not touched.
bool ApplyChange(engine::WorkArea& area, const GlobalChange& change);

// The records a walk offers, in order, those the change alters: the search hits as given
// (deleted records too) when the change is limited to them, else every record not marked
// deleted from MFN 1 to the last. Records that cannot be read are left out.
std::vector<int32_t> RecordsToChange(engine::WorkArea& area, const GlobalChange& change,
                                     const std::vector<int32_t>& search_hits);

}  // namespace quillor::globalchanges
