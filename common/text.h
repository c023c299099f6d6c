// Small pure operations on texts, paths and dates shared by every program.
//
// Texts are CP1252 bytes in std::string (the programs' ANSI text). A blank is
// the space character; searches are exact and case-sensitive; positions count
// from 1. Lines are separated by CR LF. Path helpers accept both "/" and "\" as
// separators. None of these functions throws for any input.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Replaces, from the start, each occurrence of `search` in `text` by
// `replacement`. The next search starts right after the inserted replacement,
// so a replacement is never searched again ("a" → "aa" in "aaa" gives six
// "a"). An empty `search` leaves the text unchanged.
void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);

// The characters from `start` (from 1) up to the next blank, not included, or
// to the end when no blank follows. "" when `start` is beyond the end; a start
// below 1 counts as 1.
std::string WordAt(std::string_view text, int start);

// The characters after the last blank; the whole text when it has no blank or
// ends with one.
std::string AfterLastBlank(std::string_view text);

// The characters after the last path separator; the whole text when it has
// none or ends with one.
std::string AfterLastBackslash(std::string_view path);

// The path up to and including its last separator; "" when it has none.
std::string FolderOf(std::string_view path);

// The path after its last separator: the whole path when it has none, ""
// when it ends with one.
std::string FileNameOf(std::string_view path);

// Line `n` (from 1) of a CR LF separated text; "" when that line is empty or
// does not exist.
std::string LineOf(std::string_view text, int n);

// 1 for a non-empty text, plus 1 for each CR LF that ends a non-empty line:
// "A" CR LF "B" gives 2, "A" CR LF gives 2, "" gives 0. Saturates at 32767.
int16_t CountLines(std::string_view text);

// The value of the first subfield `code` ("^" then the code) up to the next
// "^" or the end; "" when the code is absent.
std::string SubfieldValue(std::string_view field, char code);

// The n-th subfield (from 1) with its mark: from its "^" up to the next "^" or
// the end. The character right after a mark is its code, never a mark. ""
// when the field has no "^" or fewer than n subfields.
std::string NthSubfield(std::string_view field, int n);

// The number of subfield marks ("^"); the code after a mark is never counted.
int16_t CountSubfields(std::string_view field);

// Appends "^", `code` and `value` at the end of line `n` (from 1) of `text`,
// before its CR LF. A non-empty text with fewer than n lines (by CountLines)
// first gets as many CR LF appended as it lacks. An empty text gives "^",
// code and value. A line number below 1 counts as 1.
std::string AddSubfieldToLine(std::string_view text, std::string_view value, int n, char code);

// The form in which term keys and search expressions go to the engine: the
// text upper-cased (CP1252 letters, accented ones included), then accented
// capitals folded (Ñ→N, Á Ä→A, É Ë→E, Í Ï→I, Ó Ö→O, Ú Ü→U, Ç→C) and "¿"→A8,
// "¡"→AD, "ª"→"|", "º"→A7 (bytes that the OEM code page reads as ¿ ¡ ª º).
std::string NormalizeKey(std::string_view text);

// The text upper-cased as NormalizeKey does it (CP1252 letters, accented ones
// included), nothing else changed.
std::string UpperCaseAnsi(std::string_view text);

// The letter folds of NormalizeKey on capitals only; lower-case letters and
// punctuation stay as they are.
std::string FoldCapitals(std::string_view text);

// Reads a text file line by line and returns it with "/*" … "*/" comments
// removed, each source line followed by CR LF (the last one too). A comment
// may span lines. Within a line: the text before "/*" stays; when "*/"
// follows, the text after it stays up to a second "/*" if any; when that
// second comment closes on the same line, the text after it is dropped. A
// line that ends an open comment keeps what follows "*/" without looking for
// further comments. Lines may end in CR LF, LF or CR. "" when the file cannot
// be read.
std::string ReadWithoutComments(const std::filesystem::path& file);

// Today's calendar day on this machine's local clock.
std::chrono::year_month_day LocalDay();
// A date as "yyyymmdd", the form records store (5 March 2004 gives "20040305").
std::string CompactDate(std::chrono::year_month_day date);

// Today's local date as "ddmmyyyy" (5 March 2004 gives "05032004").
std::string DateStamp();
// The same for a given date.
std::string DateStamp(std::chrono::year_month_day date);
