// Result codes of the inverted file, the FST and the searcher. They follow the
// engine's convention: 0 or more is success (often a count), negative is an error.
#pragma once

namespace isis::index {

inline constexpr int kOk = 0;
// Another process holds the database, so its inverted file may not be rebuilt.
inline constexpr int kLocked = -102;
// The inverted file could not be opened, read or written (message in error()).
inline constexpr int kIfError = -110;
// The FST file is missing, unreadable or has a malformed line.
inline constexpr int kFstError = -120;
// A search expression is malformed (unbalanced parentheses, missing term or
// operator, nesting deeper than kMaxSearchDepth). No hits are returned.
inline constexpr int kSearchSyntax = -130;
// No term at or after the key (dictionary walks).
inline constexpr int kNoTermAfter = -701;
// The key is absent; the term that follows it is given instead.
inline constexpr int kTermAbsent = -702;

}  // namespace isis::index
