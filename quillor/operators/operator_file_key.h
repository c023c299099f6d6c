// The default key of the operator file's keyed character shift. The installation file may
// give another (Settings::OperatorFileKey); every installation of a computer shares the
// operator file, so they must share its key.
#pragma once

#include <string_view>

namespace quillor::operators {

// 12 printable characters, chosen so that no CP1252 character of a line is shifted to CR: a
// scrambled line can never hold a line end.
inline constexpr std::string_view kDefaultOperatorFileKey = "o}|oo|}o|}}o";

}  // namespace quillor::operators
