// Letter and digit tests and case changes for ASCII, the same under every
// locale. The C library's <cctype> follows the process's locale, which the
// desktop sets to the user's: under tr_TR it leaves "I" as it is when lowering
// (the dotless "ı" has no single byte) and "i" when raising, and single-byte
// locales take accented bytes for letters. Keywords, field kinds, subfield
// codes and file names that the programs compare are ASCII, so they use these;
// the accented letters of stored text have their own code-page tables.
#pragma once

#include <string>
#include <string_view>

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiAlpha(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

// The letter in the other case; any other byte as it is.
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c + 32) : c; }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 32) : c; }

// `text` with its ASCII letters lowered.
std::string AsciiLowered(std::string_view text);

// Whether `a` and `b` are equal when ASCII letters of either case count as one.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether `text` ends with `ending`, ASCII letters of either case counting as one (a file
// name's extension: ".mst", ".MST", ".Pdf").
bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view ending);
