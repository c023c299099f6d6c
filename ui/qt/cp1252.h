// The program's text is CP1252 bytes in std::string; Qt's is QString. These
// two functions are the crossing between them (through common's UTF-8
// conversions, so that every layer agrees on the code page).
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui::qt {

// CP1252's five unassigned bytes become U+FFFD, the replacement character.
QString FromCp1252(std::string_view text);

// Characters that CP1252 cannot hold get common's replacements (a letter
// with diacritics its base letter, anything else "?").
std::string ToCp1252(QStringView text);

}  // namespace ui::qt
