/*
 * Maps a press on the material strip to a picture and its restriction, and turns a reader's text
 * into the searched words and expression. Text goes through SplitAtBlanks, then
 * WithoutSearchLanguage for each word, then a stopword check against a table from LoadStopwords;
 * OpacExpression joins the words that are left. No state is kept between calls.
 */
#include "quillor/opac/opac_search.h"

#include "common/codepage.h"
#include "common/find_file.h"
#include "engine/dictionary.h"
#include "isis/index/key_fold.h"

namespace quillor::opac {

namespace {

constexpr MaterialPicture kPictures[] = {
    {0, 1545, kAllMaterials, "", 1},
    {1545, 3060, "Libros", "TIPO:LIBRO", 1545},
    {3060, 4620, "Videos", "TIPO:VIDEO", 3060},
    {4621, 6300, "Mapas", "TIPO:MAPA", 4660},
    {6301, 7860, "Recursos electr\xF3nicos", "TIPO:CD", 6300},
    {7860, 9374, "Revistas", "TIPO:REVISTA", 7800},
    {9375, kToStripEnd, "Partituras y grabaciones", "TIPO:PARTITURAS", 9375},
};
// Stands in for the last entry in the Centro mode, with that entry's range and marker.
constexpr MaterialPicture kNormas = {9375, kToStripEnd, "Normas", "TIPO:NORMAS", 9375};

// Operators, parentheses, quotes, the proximity mark, qualifiers and references of the
// search language: inside a word they would change or break the expression.
constexpr std::string_view kSearchLanguage = "+*^()\"./#";

// Only ' ' separates words, so tabs stay inside a word. Runs of blanks and leading or trailing
// blanks make no empty words: "  A   B " gives {"A", "B"}.
std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = text.find_first_not_of(' ', i);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    i = end;
  }
  return words;
}

// '$' is not in the set, so truncation survives: "AGU$" stays as it is, and "(FUENTE)" becomes
// "FUENTE".
std::string WithoutSearchLanguage(std::string_view word) {
  std::string kept;
  for (char c : word)
    if (kSearchLanguage.find(c) == std::string_view::npos) kept += c;
  return kept;
}

// An empty table marks nothing as a stopword. Otherwise the word is looked up as the index key of
// its OEM form.
bool IsStopword(const std::string& word, const isis::index::Stopwords& stopwords) {
  return !stopwords.empty() && stopwords.contains(isis::index::MakeKey(AnsiToOem(word)));
}

}  // namespace

std::optional<MaterialPicture> MaterialAt(int x, int width, bool centro) {
  for (const MaterialPicture& p : kPictures) {
    const int to = p.to == kToStripEnd ? width : p.to;
    if (x < p.from || x > to) continue;
    if (centro && p.to == kToStripEnd) return kNormas;
    return p;
  }
  return std::nullopt;
}

isis::index::Stopwords LoadStopwords(const std::string& database_path) {
  const std::optional<std::string> file = FindFileAnyCase(database_path + ".stw");
  return file ? isis::index::Stopwords::Load(*file) : isis::index::Stopwords{};
}

std::vector<std::string> SearchWords(std::string_view text,
                                     const isis::index::Stopwords& stopwords) {
  std::vector<std::string> words;
  for (const std::string& typed : SplitAtBlanks(text)) {
    std::string word = WithoutSearchLanguage(typed);
    if (!word.empty() && !IsStopword(word, stopwords)) words.push_back(std::move(word));
  }
  return words;
}

// The words are joined with single blanks for engine::WordSearchExpression. The parentheses make
// the restriction apply to the whole word expression, not only to its last term.
std::string OpacExpression(const std::vector<std::string>& words, std::string_view restriction) {
  if (words.empty()) return "";
  std::string joined;
  for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
  const std::string expression = engine::WordSearchExpression(joined);
  if (restriction.empty()) return expression;
  return "(" + expression + ") * " + std::string(restriction);
}

std::string WordBeingTyped(std::string_view text) {
  const size_t blank = text.rfind(' ');
  return std::string(blank == std::string_view::npos ? text : text.substr(blank + 1));
}

}  // namespace quillor::opac
