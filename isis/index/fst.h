// The field selection table (FST): one line per selection, "id technique
// format". The format runs over a record; the technique cuts its output into
// keys:
//   0  each line of the output           5  as 1, each key with the prefix
//   1  each subfield (and text before    6  as 2, with the prefix
//      the first "^x") of each line      7  as 3, with the prefix
//   2  each term inside < >              8  as 4, with the prefix
//   3  each term inside / /
//   4  each word not in the stopword list
// For techniques 5 to 8 the format starts with the prefix as a literal,
// 'T:' or, delimited, '/T:/'; the rest of the format (after a comma) extracts.
// Each output line is one occurrence; keys are folded and cut by MakeKey.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "isis/index/posting.h"
#include "isis/status.h"

namespace isis::index {

struct FstLine {
  int id = 0;
  int technique = 0;
  std::string prefix;  // techniques 5 to 8
  std::string format;  // extraction format source
};

// Words that word techniques (4 and 8) never make keys of, stored folded.
class Stopwords {
 public:
  Stopwords() = default;
  // One word a line (blank lines ignored).
  static Stopwords Parse(std::string_view text);
  // A missing file gives an empty list.
  static Stopwords Load(const std::string& path);

  bool contains(std::string_view folded_word) const;
  bool empty() const { return words_.empty(); }
  // Bytes of the longest word: a longer one is no stopword.
  size_t longest() const { return longest_; }

 private:
  // Looked up by string_view, without making a string of each word.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_set<std::string, Hash, std::equal_to<>> words_;
  size_t longest_ = 0;
};

// Parses FST text (CR LF or LF lines, blank lines ignored): kFstError with a
// message naming the line, and the byte position where that line starts, for
// a malformed line.
Status ParseFst(std::string_view text, std::vector<FstLine>* lines);

// Appends to `out` the keys that `line`'s technique cuts from `output`, the
// format's output for record `mfn`. Keys are made in strings taken from the
// back of `spare`, when given, before new ones are allocated.
void SplitKeys(const FstLine& line, std::string_view output, const Stopwords& stopwords,
               uint32_t mfn, std::vector<KeyEntry>* out, std::vector<std::string>* spare = nullptr);
// The same keys as inline keys.
void SplitKeys(const FstLine& line, std::string_view output, const Stopwords& stopwords,
               std::vector<InlineKeyEntry>* out);

// Sorts entries and drops duplicates: the canonical key list of a record.
void Canonicalize(std::vector<KeyEntry>* entries);

}  // namespace isis::index
