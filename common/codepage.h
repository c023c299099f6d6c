// Code pages: stored text is CP850 (OEM), text inside the programs is CP1252
// (ANSI), importers meet UTF-8, ISO-8859-1 and MARC-8, and the Qt boundary
// speaks UTF-8.
//
// Every conversion is total: any input bytes give output, never an error.
// A character without a counterpart in the target gives a replacement:
//  - a letter with diacritics becomes its base letter (ő → o, Ł → L);
//  - CP850 box drawing: horizontal lines → "-", vertical lines → "|",
//    corners, tees and crosses → "+", shades, blocks and ■ → "#";
//    ı → "i", ‗ → "_";
//  - CP1252 punctuation: ‚ → ",", „ “ ” → '"', ‘ ’ → "'", … → ".", † ‡ → "+",
//    ˆ → "^", ‰ → "%", ‹ → "<", › → ">", • → "·", – — → "-", ˜ → "~",
//    ™ → "T", € → "E", and Š Œ Ž Ÿ š œ ž → S O Z Y s o z;
//  - anything else (including CP1252's five unassigned bytes, C1 controls
//    and malformed UTF-8, one "?" per bad byte) → "?".
// Bytes 00..7F are the same in every page and always map to themselves.
#pragma once

#include <string>
#include <string_view>

enum class CodePage {
  Cp850,   // stored text of our databases (OEM)
  Cp1252,  // text inside the programs (ANSI)
  Latin1,  // ISO-8859-1, e.g. the text of some foreign databases
  Utf8,
};

// The Unicode code point of byte `b` in a single-byte page (not Utf8); 0xFFFD
// for CP1252's unassigned bytes.
char32_t ToUnicode(unsigned char b, CodePage page);

// The byte for `cp` in a single-byte page (not Utf8), applying the
// replacements above.
unsigned char FromUnicode(char32_t cp, CodePage page);

// Converts `text` from one page to another (any pair, Utf8 included).
// Decomposed UTF-8 input (a letter followed by combining marks) is composed
// where the target has the composed letter; marks that cannot be composed
// are dropped.
std::string ConvertText(std::string_view text, CodePage from, CodePage to);

// The same, replacing `text` (without a new buffer unless the text grows).
void ConvertInPlace(std::string& text, CodePage from, CodePage to);

// CP850 → CP1252 and back: the conversions between stored and screen text.
std::string OemToAnsi(std::string_view text);
std::string AnsiToOem(std::string_view text);

std::string Utf8ToOem(std::string_view text);
std::string OemToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Latin1ToOem(std::string_view text);

// UTF-8 helpers for the other decoders (MARC-8): appends `cp` to `out`, and
// decodes one code point at `pos` (advancing it; 0xFFFD and one byte for a
// malformed sequence).
void AppendUtf8(std::string& out, char32_t cp);
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// Unicode canonical decomposition of Latin letters with diacritics, one step:
// sets `base` and `mark` and returns true when `cp` decomposes (é → e, U+0301).
bool DecomposeLatin(char32_t cp, char32_t& base, char32_t& mark);
// The inverse: the composed letter for base + combining mark, or 0.
char32_t ComposeLatin(char32_t base, char32_t mark);
// True for a combining mark (U+0300..U+036F, U+FE20..U+FE2F).
bool IsCombiningMark(char32_t cp);
