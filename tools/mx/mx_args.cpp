// Command-line parsing in the CISIS mx style.
#include <algorithm>
#include <charconv>

#include "common/ascii.h"
#include "tools/mx/mx.h"

namespace mx {

std::optional<std::string> Args::Get(const std::string& key) const {
  for (auto it = options.rbegin(); it != options.rend(); ++it) {
    if (it->first == key) return it->second;
  }
  return std::nullopt;
}

bool Args::Has(const std::string& flag) const {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

Status Args::GetInt(const std::string& key, int64_t minimum, int64_t* value) const {
  std::optional<std::string> text = Get(key);
  if (!text) return Status::Ok();
  int64_t parsed = 0;
  const char* end = text->data() + text->size();
  auto [ptr, ec] = std::from_chars(text->data(), end, parsed);
  if (text->empty() || ec != std::errc() || ptr != end || parsed < minimum) {
    return Status::Usage(key + "=" + *text + ": expected a whole number of at least " +
                         std::to_string(minimum));
  }
  *value = parsed;
  return Status::Ok();
}

namespace {

// A key is a word of letters and digits before "=": "from", "k1", "pft".
// "/data/a=b" is therefore a path, not a key.
bool SplitOption(const std::string& word, std::string* key, std::string* value) {
  size_t eq = word.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  for (size_t i = 0; i < eq; ++i) {
    if (!IsAsciiAlnum(word[i])) return false;
  }
  *key = AsciiLowered(word.substr(0, eq));
  *value = word.substr(eq + 1);
  return true;
}

}  // namespace

Status ParseArgs(const std::vector<std::string>& argv, const std::vector<std::string>& bare_flags,
                 Args* args) {
  *args = Args();
  for (const std::string& word : argv) {
    std::string key, value;
    if (word.empty()) return Status::Usage("empty argument");
    if (word[0] == '-' || word[0] == '+') {
      args->flags.push_back(AsciiLowered(word));
    } else if (SplitOption(word, &key, &value)) {
      if (key == "db") {
        args->db = value;
      } else {
        args->options.emplace_back(key, value);
      }
    } else if (std::find(bare_flags.begin(), bare_flags.end(), AsciiLowered(word)) !=
               bare_flags.end()) {
      args->flags.push_back(AsciiLowered(word));
    } else if (args->db.empty()) {
      args->db = word;
    } else {
      return Status::Usage("unexpected argument '" + word + "' (the database is '" + args->db +
                           "')");
    }
  }
  return Status::Ok();
}

}  // namespace mx
