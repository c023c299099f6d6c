// Conversions between texts and numbers, and text tests, that the
// formatting language's functions and comparisons use. Pure functions.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace isis::pft {

// A number as a format writes it: whole numbers without decimals ("12"),
// others in the shortest form ("12.5").
std::string NumberText(double v);

// The first number in `text` ("abc 12.5x" gives 12.5, "-.5" gives -0.5), read
// alike under every locale; 0 when there is none.
double FirstNumber(std::string_view text);

// Whether `needle` occurs in `hay`, upper and lower case (CP850) alike.
bool ContainsIgnoringCase(std::string_view hay, std::string_view needle);

// Byte-wise comparison: negative, 0 or positive.
int CompareBytes(std::string_view a, std::string_view b);

// f(): `v` right-aligned in `width` with `decimals` (halves away from zero),
// or in exponent form when decimals is -1.
std::string FormatNumber(double v, int width, int decimals);

// type(): "N" all digits, "A" letters and blanks, "X" anything else or empty.
std::string TypeOf(std::string_view s);

// date: kind 0 "yyyymmdd hhmmss", 1 "dd/mm/yyyy hh:mm:ss", 2 "dd/mm/yyyy".
std::string DateText(const std::tm& t, int kind);

}  // namespace isis::pft
