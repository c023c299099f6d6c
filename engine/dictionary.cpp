#include "engine/dictionary.h"

#include <algorithm>
#include <cstring>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"

namespace engine {
namespace {

// Terms longer than this are cut by the index; a longer key would never match.
constexpr size_t kKeyLength = 30;

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

void PlaceKey(IsisTrmRead& term, std::string_view key) {
  key = key.substr(0, kKeyLength);
  std::memset(term.key, ' ', sizeof term.key);
  std::memcpy(term.key, key.data(), key.size());
  term.nul = '\0';
}

std::string KeyOf(const IsisTrmRead& term) {
  return Trimmed(std::string_view(term.key, sizeof term.key));
}

}  // namespace

// The walk reads terms and their counts only: the suggestions need no
// postings, which for common words run to thousands.
std::vector<std::string> DictionaryFrom(WorkArea& area, std::string_view prefix,
                                        std::string_view word, KeyForm form, int limit) {
  std::string key = std::string(prefix) + std::string(word);
  if (form == KeyForm::kNormalized) key = NormalizeKey(key);
  IsisTrmRead term{};
  PlaceKey(term, key);
  int32_t rc = ReportIndexResult(area, IsisTrmReadMap(area.space, 0, &term));
  // An absent key leaves the following term in place: read it for its count.
  if (rc == ISIS_TRM_NEXT) rc = ReportIndexResult(area, IsisTrmReadMap(area.space, 0, &term));
  std::vector<std::string> entries;
  while (rc >= 0 && static_cast<int>(entries.size()) < limit) {
    const std::string found = KeyOf(term);
    if (found.compare(0, prefix.size(), prefix) != 0) break;
    if (rc > 0) entries.push_back(Trimmed(std::string_view(found).substr(prefix.size())));
    rc = ReportIndexResult(area, IsisTrmReadNext(area.space, 0, &term));
  }
  LastRc = rc;
  return entries;
}

std::string WithChosenSuggestion(std::string_view text, std::string_view last_word,
                                 std::string_view entry) {
  if (text == last_word) return Trimmed(entry);
  // The last word ends the text: what stands before it is kept whole, even
  // when an earlier word begins with the same letters.
  std::string_view before = text.substr(0, text.size() - std::min(last_word.size(), text.size()));
  while (!before.empty() && (before.back() == ' ' || before.back() == '\\')) {
    before.remove_suffix(1);
  }
  return Trimmed(std::string(before) + " " + std::string(entry.substr(0, 28)));
}

std::string WordSearchExpression(std::string_view text, std::string_view prefix) {
  std::string expression(text);
  ReplaceAll(expression, "  ", " ");
  ReplaceAll(expression, " ", "* " + std::string(prefix));
  return std::string(prefix) + expression;
}

std::vector<int32_t> RecordsWithTitle(WorkArea& area, const std::string& title) {
  if (title.empty()) return {};
  const std::string key = NormalizeKey("T:" + title).substr(0, kKeyLength);
  if (Trimmed(FindTerm(area, key)) != Trimmed(key)) return {};
  return Postings;
}

std::string QuestionNamingTitleMatches(std::string_view question,
                                       const std::vector<int32_t>& mfns) {
  if (mfns.empty()) return std::string(question);
  std::string text = "La base ya tiene este t\xEDtulo (MFN ";
  for (size_t i = 0; i < mfns.size(); ++i) text += (i ? ", " : "") + std::to_string(mfns[i]);
  return text + "). " + std::string(question);
}

}  // namespace engine
