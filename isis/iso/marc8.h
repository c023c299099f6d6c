// MARC-8, the character set of MARC 21 records whose leader position 09 is
// blank: ASCII, the extended Latin set (ANSEL) with its combining marks written
// before the letter they modify, and escape sequences to other sets.
#pragma once

#include <string>
#include <string_view>

#include "common/codepage.h"

namespace isis {

// MARC-8 bytes → UTF-8, marks moved after their letter (decomposed form).
// Characters of the non-Latin sets become U+FFFD; the non-sorting markers
// (bytes 88 and 89) and the joiners (8D, 8E) are dropped.
std::string Marc8ToUtf8(std::string_view text);

// MARC-8 bytes → a code page, letters and their marks composed where the page
// has the composed letter (marks that do not compose are dropped).
std::string Marc8ToCodePage(std::string_view text, CodePage page);
// The same, replacing `text`.
void Marc8ToCodePageInPlace(std::string& text, CodePage page);

// UTF-8 → MARC-8: letters with diacritics are decomposed and their marks
// written first; characters MARC-8 cannot hold become "?".
std::string Utf8ToMarc8(std::string_view text);

}  // namespace isis
