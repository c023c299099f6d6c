// The public catalogue's rules that need no window: which material picture of the strip lies
// under the mouse, the words a reader's text is searched by, and the expression made of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/fst.h"

namespace quillor::opac {

inline constexpr const char* kAllMaterials = "Todos los materiales";

// One picture of the material strip.
struct MaterialPicture {
  int from;                 // twips from the strip's left edge, inclusive
  int to;                   // inclusive; kToStripEnd: the strip's right edge
  const char* caption;      // shown under the strip
  const char* restriction;  // the term every search is ANDed with; "" for none
  int marker;               // left edge of the marker rectangle, from the strip's left edge
};
inline constexpr int kToStripEnd = -1;

// The picture under `x` twips from the left edge of a strip `width` twips wide: the first
// whose range holds x, none outside every range. In the Centro mode the last picture stands
// for "Normas". The marker offsets are not the ranges' starts everywhere ("Mapas" begins at
// 4621 and is marked at 4660).
std::optional<MaterialPicture> MaterialAt(int x, int width, bool centro);

// The stopword file of the database at `database_path` ("<path>.stw", whatever the case of
// its name): none when it is missing.
isis::index::Stopwords LoadStopwords(const std::string& database_path);

// The words of the reader's text (CP1252, as the search box holds it) that are searched:
// the text is cut at blanks however many there are; the search language's characters other
// than the truncation mark "$" are taken out of each word; words left empty and the words of
// `stopwords`, which the index never makes terms of, are dropped.
std::vector<std::string> SearchWords(std::string_view text,
                                     const isis::index::Stopwords& stopwords);

// The expression that ANDs `words` as "P:" terms, then with `restriction` when it is not
// empty: "(P:AGUA* P:POTABLE) * TIPO:LIBRO". "" when there are no words.
std::string OpacExpression(const std::vector<std::string>& words, std::string_view restriction);

// The word being typed, which the dictionary lists from: the text after the last blank, ""
// when the text ends with a blank (a new word begins there).
std::string WordBeingTyped(std::string_view text);

}  // namespace quillor::opac
