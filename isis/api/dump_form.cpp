#include "isis/api/dump_form.h"

#include <charconv>

#include "isis/field_update.h"

namespace isis {
namespace {

void AppendEscaped(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '\0':
        out += "&#0;";
        break;
      default:
        out += c;
    }
  }
}

// Decodes one "&...;" reference at text[pos] into `out`; returns the bytes it
// used, or 0 when it is not one of the references the form writes.
size_t DecodeReference(std::string_view text, size_t pos, std::string& out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
  for (const auto& [name, c] : kNamed) {
    if (text.substr(pos, name.size()) == name) {
      out += c;
      return name.size();
    }
  }
  if (text.substr(pos, 2) != "&#") return 0;
  const size_t end = text.find(';', pos + 2);
  if (end == std::string_view::npos || end == pos + 2 || end > pos + 5) return 0;
  unsigned value = 0;
  const char* first = text.data() + pos + 2;
  const char* last = text.data() + end;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || value > 255) return 0;
  out += static_cast<char>(value);
  return end + 1 - pos;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == '&') {
      if (size_t used = DecodeReference(text, pos, out)) {
        pos += used;
        continue;
      }
    }
    out += text[pos++];
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads digits and the closing ">" at `pos`; the tag when it is 1..kMaxTag.
std::optional<int> ReadTagAndClose(std::string_view text, size_t& pos) {
  int tag = 0;
  const char* first = text.data() + pos;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(first, last, tag);
  if (ec != std::errc() || ptr == first || ptr == last || *ptr != '>') return std::nullopt;
  if (tag < 1 || tag > kMaxTag) return std::nullopt;
  pos = static_cast<size_t>(ptr - text.data()) + 1;
  return tag;
}

// Position of the "</tag>" that closes an element opened with `tag`, searching
// from `pos`; sets `after` past it.
size_t FindClose(std::string_view text, size_t pos, int tag, size_t& after) {
  while ((pos = text.find("</", pos)) != std::string_view::npos) {
    size_t cursor = pos + 2;
    if (std::optional<int> closing = ReadTagAndClose(text, cursor); closing && *closing == tag) {
      after = cursor;
      return pos;
    }
    pos += 2;
  }
  return std::string_view::npos;
}

}  // namespace

std::string DumpFields(const std::vector<Field>& fields) {
  std::string out;
  for (const Field& f : fields) {
    const std::string tag = std::to_string(f.tag);
    out += '<';
    out += tag;
    out += '>';
    AppendEscaped(f.value, out);
    out += "</";
    out += tag;
    out += ">\n";
  }
  return out;
}

std::optional<std::vector<Field>> ParseDump(std::string_view dump) {
  std::vector<Field> fields;
  size_t pos = 0;
  while (true) {
    while (pos < dump.size() && IsBlank(dump[pos])) ++pos;
    if (pos == dump.size()) return fields;
    if (dump[pos] != '<') return std::nullopt;
    ++pos;
    std::optional<int> tag = ReadTagAndClose(dump, pos);
    if (!tag) return std::nullopt;
    size_t after = 0;
    const size_t close = FindClose(dump, pos, *tag, after);
    if (close == std::string_view::npos) return std::nullopt;
    fields.push_back({*tag, Unescape(dump.substr(pos, close - pos))});
    pos = after;
  }
}

std::string_view CutDump(std::string_view dump, size_t limit) {
  if (dump.size() <= limit) return dump;
  // Written text never holds "</" ("<" is escaped), so every "</" starts the
  // closing tag of an element, which ends at the next line feed.
  size_t close = dump.rfind("</", limit);
  while (close != std::string_view::npos) {
    const size_t line_end = dump.find('\n', close);
    if (line_end != std::string_view::npos && line_end < limit) {
      return dump.substr(0, line_end + 1);
    }
    if (close == 0) break;
    close = dump.rfind("</", close - 1);
  }
  return dump.substr(0, limit);
}

}  // namespace isis
