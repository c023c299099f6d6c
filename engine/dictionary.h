// Word search with dictionary suggestions, as the public catalogue and the
// reference-disc copier offer it: the terms of one prefix ("P:", the words of
// any field) from what the reader is typing, the choice of a suggestion, and
// the search expression made from the words typed. No windows: callers show
// the results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/work_area.h"

namespace engine {

// How the key is sent: normalised as NormalizeKey does, or as given (the
// caller has already folded it).
enum class KeyForm { kNormalized, kAsGiven };

inline constexpr int kMaxSuggestions = 100;

// The terms of `area`'s inverted file that begin with `prefix`, from the term
// equal to or following `prefix` + `word` on, in dictionary order, without
// the prefix and trimmed; terms without postings are skipped; at most
// `limit`. Empty when no such term follows (or the inverted file is damaged,
// which shows its message).
std::vector<std::string> DictionaryFrom(WorkArea& area, std::string_view prefix,
                                        std::string_view word, KeyForm form = KeyForm::kNormalized,
                                        int limit = kMaxSuggestions);

// The search box's text after choosing `entry` for its last word
// (`last_word`, which ends the text): the entry trimmed when the text is that
// one word; otherwise the text before the last word, without its trailing
// separators, a blank and the first 28 characters of the entry, trimmed.
// "HISTORIA AR" with ARGENTINA gives "HISTORIA ARGENTINA".
std::string WithChosenSuggestion(std::string_view text, std::string_view last_word,
                                 std::string_view entry);

// The expression that ANDs every word of `text` as a term of `prefix`: two
// blanks become one (one pass from the left), every blank "* " + prefix, and
// the prefix goes in front. "AGUA  POTABLE" gives "P:AGUA* P:POTABLE"; three
// blanks leave an empty term, which finds nothing.
std::string WordSearchExpression(std::string_view text, std::string_view prefix = "P:");

// The records of `area` whose title ("T:" term: field 245 ^a, whole, cut
// at 30 characters) is `title`, in MFN order; none for an empty title.
std::vector<int32_t> RecordsWithTitle(WorkArea& area, const std::string& title);

// `question` as it is asked before a record is added: when the database
// already holds records of the same title (`mfns`), it first names them:
// "La base ya tiene este título (MFN 3, 17). " and the question.
std::string QuestionNamingTitleMatches(std::string_view question, const std::vector<int32_t>& mfns);

}  // namespace engine
