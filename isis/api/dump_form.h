// The dump form: a record's fields as text that IsisRecDump gives and
// IsisRecUpdate takes back, exactly, for any record.
//
// One element per occurrence, in stored order, each followed by a line feed:
//
//   <245>^aCien años de soledad /^cGabriel García Márquez.</245>
//
// The tag is written in decimal without leading zeros. Inside the text, "&"
// is written "&amp;", "<" is written "&lt;" and a NUL byte "&#0;"; every other
// byte, line breaks included, is written as it is. The MFN and the status are
// not part of the dump: taking a dump back replaces the fields only.
//
// Reading is lenient where formats that produce this form need it: blanks and
// line breaks between elements are ignored, leading zeros in tags are
// accepted, the text of an element runs to the first "</" + the same tag + ">"
// (so a bare "<" inside it is text), and "&amp;", "&lt;", "&gt;" and "&#N;"
// (N decimal, 0..255) are decoded while any other "&" is text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isis/record.h"

namespace isis {

std::string DumpFields(const std::vector<Field>& fields);

// The fields of a dump text, or nullopt when the text is malformed.
std::optional<std::vector<Field>> ParseDump(std::string_view dump);

// The longest leading part of `dump` (as DumpFields makes it) of at most
// `limit` bytes that ends after a whole element; when not even the first
// element fits, its first `limit` bytes.
std::string_view CutDump(std::string_view dump, size_t limit);

}  // namespace isis
