#include "isis/api/field_update.h"

#include <optional>
#include <string>
#include <vector>

#include "common/ascii.h"

namespace isis {
namespace {

enum class Op { DeleteTag, DeleteAll, MarkDeleted, Add };

struct Command {
  Op op;
  int tag = 0;
  std::string_view text;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads a tag at `pos`; nullopt unless it is 1..kMaxTag.
std::optional<int> ReadTag(std::string_view text, size_t& pos) {
  size_t start = pos;
  long value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + (text[pos] - '0');
    if (value > kMaxTag) return std::nullopt;
    ++pos;
  }
  if (pos == start || value < 1) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<std::vector<Command>> Parse(std::string_view text) {
  std::vector<Command> commands;
  size_t pos = 0;
  while (true) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (pos == text.size()) return commands;
    const char letter = AsciiLower(text[pos++]);
    if (letter == 'd') {
      if (pos < text.size() && text[pos] == '*') {
        ++pos;
        commands.push_back({Op::DeleteAll, 0, {}});
      } else if (pos < text.size() && text[pos] == '.') {
        ++pos;
        commands.push_back({Op::MarkDeleted, 0, {}});
      } else {
        std::optional<int> tag = ReadTag(text, pos);
        if (!tag) return std::nullopt;
        commands.push_back({Op::DeleteTag, *tag, {}});
      }
    } else if (letter == 'a') {
      std::optional<int> tag = ReadTag(text, pos);
      if (!tag || pos == text.size()) return std::nullopt;
      const char delimiter = text[pos++];
      const size_t end = text.find(delimiter, pos);
      if (end == std::string_view::npos) return std::nullopt;
      commands.push_back({Op::Add, *tag, text.substr(pos, end - pos)});
      pos = end + 1;
    } else {
      return std::nullopt;
    }
  }
}

}  // namespace

bool ApplyFieldUpdate(std::string_view commands, Record& record) {
  std::optional<std::vector<Command>> parsed = Parse(commands);
  if (!parsed) return false;
  for (const Command& c : *parsed) {
    switch (c.op) {
      case Op::DeleteTag:
        record.remove(c.tag);
        break;
      case Op::DeleteAll:
        record.clear();
        break;
      case Op::MarkDeleted:
        record.status = RecordStatus::Deleted;
        break;
      case Op::Add:
        if (!c.text.empty()) record.add(c.tag, std::string(c.text));
        break;
    }
  }
  return true;
}

}  // namespace isis
