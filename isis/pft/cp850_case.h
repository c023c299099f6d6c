// Upper-casing of CP850 text for the upper-case modes and for case-blind
// comparison: ASCII letters and the accented letters of CP850 that have a
// capital in CP850 (é → É, ñ → Ñ, ç → Ç ...), keeping their accents.
#pragma once

#include <string>
#include <string_view>

namespace isis::pft {

unsigned char UpperCp850(unsigned char c);
void AppendUpperCp850(std::string& out, std::string_view text);

}  // namespace isis::pft
