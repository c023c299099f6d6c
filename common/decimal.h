// Decimal numbers in text, read and written alike under every locale: "12.5",
// never "12,5". The C library's strtod and printf follow LC_NUMERIC, which the
// desktop sets to the user's, so formats, settings and stored values go
// through these instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The number that `text` starts with: an optional sign, then digits with at
// most one "." before, among or after them ("-.5", "12.", "+3.25"); what
// follows is not read. nullopt when `text` does not start with one. A value
// beyond the range of double reads as infinity, one too small as 0. When
// `length` is given it receives the number of characters read.
std::optional<double> ParseLeadingDecimal(std::string_view text, size_t* length = nullptr);

// `v` with `decimals` digits after the point and no grouping ("3.50", "-2",
// "inf"), as printf's "%.*f" writes it in the C locale.
std::string FixedText(double v, int decimals);

// `v` in exponent form with `decimals` digits after the point and a capital E
// ("1.250000E+01"), as printf's "%.*E" writes it in the C locale.
std::string ExponentText(double v, int decimals);

// `v` with up to six significant digits in the shorter of the plain and the
// exponent forms ("12.5", "1e+20"), as printf's "%g" writes it in the C locale.
std::string GeneralText(double v);
