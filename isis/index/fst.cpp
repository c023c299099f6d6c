#include "isis/index/fst.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <utility>

#include "isis/index/key_fold.h"

namespace isis::index {
namespace {

// Calls fn with each line of `text` (ended by CR, LF or the end), the
// empty ones between CR and LF included.
template <typename Fn>
void ForEachLine(std::string_view text, Fn fn) {
  while (!text.empty()) {
    // A plain loop: find_first_of searches the set once per byte.
    size_t end = 0;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    fn(text.substr(0, end));
    if (end == text.size()) break;
    text.remove_prefix(end + 1);
  }
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  ForEachLine(text, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next blank-delimited number off `rest`.
bool TakeNumber(std::string_view* rest, int* value) {
  *rest = Trim(*rest);
  size_t end = 0;
  while (end < rest->size() && !IsBlank((*rest)[end])) ++end;
  auto [ptr, ec] = std::from_chars(rest->data(), rest->data() + end, *value);
  if (ec != std::errc() || ptr != rest->data() + end) return false;
  rest->remove_prefix(end);
  return true;
}

// Splits the leading literal of a technique 5-8 format into the prefix.
void TakePrefix(FstLine* line) {
  std::string_view f = Trim(line->format);
  if (f.empty() || (f[0] != '\'' && f[0] != '"' && f[0] != '`')) return;
  size_t close = f.find(f[0], 1);
  if (close == std::string_view::npos) return;
  std::string_view literal = f.substr(1, close - 1);
  unsigned char d = literal.empty() ? 0 : static_cast<unsigned char>(literal[0]);
  if (literal.size() >= 2 && literal.back() == literal[0] && !IsWordByte(d) && d != ' ') {
    literal = literal.substr(1, literal.size() - 2);
  }
  line->prefix = std::string(literal);
  f.remove_prefix(close + 1);
  f = Trim(f);
  if (!f.empty() && f[0] == ',') f.remove_prefix(1);
  line->format = std::string(Trim(f));
}

uint16_t Clamp16(size_t n) { return static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF)); }

// Where a line's keys go: KeyEntry strings, made in strings taken from the
// back of `spare` when given before new ones are allocated.
class KeyEntryOut {
 public:
  KeyEntryOut(uint32_t mfn, std::vector<KeyEntry>* out, std::vector<std::string>* spare)
      : mfn_(mfn), out_(out), spare_(spare) {}
  void Add(std::string_view text, uint16_t tag, uint16_t occ, uint16_t cnt) {
    std::string key;
    if (spare_ && !spare_->empty()) {
      key = std::move(spare_->back());
      spare_->pop_back();
    }
    MakeKeyInto(text, &key);
    if (key.empty()) return;
    out_->push_back({std::move(key), {mfn_, tag, occ, cnt}});
  }

 private:
  uint32_t mfn_;
  std::vector<KeyEntry>* out_;
  std::vector<std::string>* spare_;
};

// Where a line's keys go: inline keys, nothing allocated for each.
class InlineKeyOut {
 public:
  explicit InlineKeyOut(std::vector<InlineKeyEntry>* out) : out_(out) {}
  // The key is folded straight into the new entry's zeroed bytes, which
  // MakeKeyInto writes only up to the key's length.
  void Add(std::string_view text, uint16_t tag, uint16_t occ, uint16_t cnt) {
    static_assert(kMaxKeyLength <= InlineKey::kCapacity);
    InlineKeyEntry& e = out_->emplace_back();
    const size_t length = MakeKeyInto(text, e.key.bytes.data());
    if (length == 0) {
      out_->pop_back();
      return;
    }
    e.key.set_size(length);
    e.tag = tag;
    e.occ = occ;
    e.cnt = cnt;
  }

 private:
  std::vector<InlineKeyEntry>* out_;
};

// The keys of one FST line, with its prefix and posting, into `Out`.
template <typename Out>
class KeySink {
 public:
  KeySink(const FstLine& line, Out out) : line_(line), out_(out) {}
  void set_occ(size_t occ) { occ_ = Clamp16(occ); }
  void Add(std::string_view text, size_t cnt) {
    if (!line_.prefix.empty()) {
      std::string_view body = Trim(text);
      if (body.empty()) return;
      with_prefix_.assign(line_.prefix).append(body);
      text = with_prefix_;
    }
    out_.Add(text, static_cast<uint16_t>(line_.id), occ_, Clamp16(cnt));
  }

 private:
  const FstLine& line_;
  Out out_;
  uint16_t occ_ = 1;
  std::string with_prefix_;  // reused for every key of a prefixed line
};

template <typename Sink>
void SplitSubfields(std::string_view line, Sink* sink) {
  size_t cnt = 0;
  size_t start = 0;
  while (true) {
    size_t mark = line.find('^', start);
    std::string_view piece =
        line.substr(start, mark == std::string_view::npos ? mark : mark - start);
    if (!Trim(piece).empty()) sink->Add(piece, ++cnt);
    if (mark == std::string_view::npos || mark + 1 >= line.size()) break;
    start = mark + 2;  // skip "^" and the subfield code
  }
}

template <typename Sink>
void SplitDelimited(std::string_view line, char open, char close, Sink* sink) {
  size_t cnt = 0;
  size_t pos = 0;
  while (true) {
    size_t a = line.find(open, pos);
    if (a == std::string_view::npos) break;
    size_t b = line.find(close, a + 1);
    if (b == std::string_view::npos) break;
    std::string_view term = line.substr(a + 1, b - a - 1);
    if (!Trim(term).empty()) sink->Add(term, ++cnt);
    pos = b + 1;
  }
}

// Whether the key of `word` (a run of word bytes: nothing to trim) is a
// stopword, folded on the stack rather than into a new string.
bool IsStopword(std::string_view word, const Stopwords& stopwords) {
  char folded[kMaxKeyLength];
  size_t n = std::min(word.size(), kMaxKeyLength);
  if (n > stopwords.longest()) return false;  // most words: no folding, no lookup
  for (size_t i = 0; i < n; ++i) {
    folded[i] = static_cast<char>(FoldKeyByte(static_cast<unsigned char>(word[i])));
  }
  return stopwords.contains(std::string_view(folded, n));
}

// IsWordByte as a table of this file's own: the word loop tests every byte.
const std::array<bool, 256>& WordBytes() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = IsWordByte(static_cast<unsigned char>(c));
    return t;
  }();
  return table;
}

template <typename Sink>
void SplitWords(std::string_view line, const Stopwords& stopwords, Sink* sink) {
  const std::array<bool, 256>& word_byte = WordBytes();
  auto is_word = [&](size_t at) { return word_byte[static_cast<unsigned char>(line[at])]; };
  size_t cnt = 0;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && !is_word(i)) ++i;
    size_t start = i;
    while (i < line.size() && is_word(i)) ++i;
    if (i == start) break;
    ++cnt;
    std::string_view word = line.substr(start, i - start);
    if (!stopwords.empty() && IsStopword(word, stopwords)) continue;
    sink->Add(word, cnt);
  }
}

}  // namespace

Stopwords Stopwords::Parse(std::string_view text) {
  Stopwords s;
  ForEachLine(text, [&](std::string_view line) {
    std::string key = MakeKey(line);
    s.longest_ = std::max(s.longest_, key.size());
    if (!key.empty()) s.words_.insert(std::move(key));
  });
  return s;
}

Stopwords Stopwords::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

bool Stopwords::contains(std::string_view folded_word) const {
  return words_.find(folded_word) != words_.end();
}

Status ParseFst(std::string_view text, std::vector<FstLine>* lines) {
  lines->clear();
  int number = 0;
  for (std::string_view raw : Lines(text)) {
    ++number;
    std::string_view rest = Trim(raw);
    if (rest.empty()) continue;
    FstLine line;
    if (!TakeNumber(&rest, &line.id) || !TakeNumber(&rest, &line.technique) || line.id < 0 ||
        line.id > 0xFFFF || line.technique < 0 || line.technique > 8) {
      return Status(StatusCode::kFstError,
                    "FST line " + std::to_string(number) + ": expected \"id technique format\"",
                    static_cast<size_t>(raw.data() - text.data()));
    }
    line.format = std::string(Trim(rest));
    if (line.technique >= 5) TakePrefix(&line);
    lines->push_back(std::move(line));
  }
  return Status::Ok();
}

namespace {

template <typename Sink>
void SplitInto(const FstLine& line, std::string_view output, const Stopwords& stopwords,
               Sink& sink) {
  size_t occ = 0;
  int technique = line.technique >= 5 ? line.technique - 4 : line.technique;
  ForEachLine(output, [&](std::string_view text) {
    if (Trim(text).empty()) return;
    sink.set_occ(++occ);
    switch (technique) {
      case 0:
        sink.Add(text, 1);
        break;
      case 1:
        SplitSubfields(text, &sink);
        break;
      case 2:
        SplitDelimited(text, '<', '>', &sink);
        break;
      case 3:
        SplitDelimited(text, '/', '/', &sink);
        break;
      default:
        SplitWords(text, stopwords, &sink);
        break;
    }
  });
}

}  // namespace

void SplitKeys(const FstLine& line, std::string_view output, const Stopwords& stopwords,
               uint32_t mfn, std::vector<KeyEntry>* out, std::vector<std::string>* spare) {
  KeySink sink(line, KeyEntryOut(mfn, out, spare));
  SplitInto(line, output, stopwords, sink);
}

void SplitKeys(const FstLine& line, std::string_view output, const Stopwords& stopwords,
               std::vector<InlineKeyEntry>* out) {
  KeySink sink(line, InlineKeyOut(out));
  SplitInto(line, output, stopwords, sink);
}

void Canonicalize(std::vector<KeyEntry>* entries) {
  // Sorted through small items carrying the key's first sixteen bytes as two
  // numbers (zero-padded, so their order is the bytes' order) and its
  // length: nearly every comparison ends there, and two keys of at most
  // sixteen bytes that agree in all three are the same key, so only their
  // postings are compared; no strings are compared or entries moved.
  struct Item {
    uint64_t head, next;
    uint32_t index;
    uint8_t length;  // kMaxKeyLength at most
  };
  static thread_local std::vector<Item> items;
  std::vector<KeyEntry>& e = *entries;
  items.resize(e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    const std::string& key = e[i].key;
    uint64_t word[2] = {0, 0};
    for (size_t b = 0; b < 16; ++b) {
      word[b / 8] = (word[b / 8] << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0);
    }
    items[i] = {word[0], word[1], static_cast<uint32_t>(i),
                static_cast<uint8_t>(std::min<size_t>(key.size(), 255))};
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    if (a.length <= 16 && b.length <= 16) {
      if (a.length != b.length) return a.length < b.length;
      return e[a.index].posting < e[b.index].posting;
    }
    return e[a.index] < e[b.index];
  });
  // Entry j takes the place of entry items[j].index: moved round each cycle
  // of that permutation; a placed item is marked with an index past the end.
  const auto placed = static_cast<uint32_t>(e.size());
  for (size_t j = 0; j < e.size(); ++j) {
    if (items[j].index == placed) continue;
    KeyEntry first = std::move(e[j]);
    size_t k = j;
    while (true) {
      size_t from = std::exchange(items[k].index, placed);
      if (from == j) {
        e[k] = std::move(first);
        break;
      }
      e[k] = std::move(e[from]);
      k = from;
    }
  }
  e.erase(std::unique(e.begin(), e.end()), e.end());
}

}  // namespace isis::index
