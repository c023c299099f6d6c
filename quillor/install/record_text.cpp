#include "quillor/install/record_text.h"

#include <charconv>
#include <cstdio>

namespace quillor::install {
namespace {

constexpr std::string_view kToday = "{HOY";

std::string_view StripCr(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool ParseTag(std::string_view text, int* tag) {
  if (text.empty() || text.size() > 5) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *tag);
  return ec == std::errc() && end == text.data() + text.size() && *tag >= 1 && *tag <= 32767;
}

}  // namespace

bool ExpandDates(std::string& value, std::chrono::sys_days today) {
  std::string out;
  size_t pos = 0;
  for (size_t at; (at = value.find(kToday, pos)) != std::string::npos;) {
    out.append(value, pos, at - pos);
    size_t close = value.find('}', at);
    if (close == std::string::npos) return false;
    std::string_view offset(value.data() + at + kToday.size(), close - at - kToday.size());
    int days = 0;
    if (!offset.empty()) {
      if (offset[0] != '+' && offset[0] != '-') return false;
      auto [end, ec] = std::from_chars(offset.data() + 1, offset.data() + offset.size(), days);
      if (ec != std::errc() || end != offset.data() + offset.size() || offset.size() == 1) {
        return false;
      }
      if (offset[0] == '-') days = -days;
    }
    out += DateText(today + std::chrono::days(days));
    pos = close + 1;
  }
  out.append(value, pos);
  value = std::move(out);
  return true;
}

bool ParseRecordText(std::string_view text, std::chrono::sys_days today,
                     std::vector<isis::Record>* records, std::string* error) {
  std::vector<isis::Record> parsed;
  isis::Record current;
  auto fail = [&](int number, const std::string& what) {
    if (error) *error = "línea " + std::to_string(number) + ": " + what;
    return false;
  };
  auto close_record = [&] {
    if (current.fields.empty()) return;
    current.mfn = static_cast<int64_t>(parsed.size()) + 1;
    parsed.push_back(std::move(current));
    current = isis::Record{};
  };
  int number = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = StripCr(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (line.empty() || line.find_first_not_of(" \t") == std::string_view::npos) {
      close_record();
      continue;
    }
    if (line[0] == '#') continue;
    size_t tab = line.find('\t');
    int tag = 0;
    if (tab == std::string_view::npos || !ParseTag(line.substr(0, tab), &tag)) {
      return fail(number, "se esperaba una etiqueta numérica, un tabulador y el valor");
    }
    std::string value(line.substr(tab + 1));
    if (!ExpandDates(value, today)) return fail(number, "fecha {HOY...} mal escrita");
    if (value.empty()) return fail(number, "campo vacío");
    current.add(tag, std::move(value));
  }
  close_record();
  *records = std::move(parsed);
  return true;
}

}  // namespace quillor::install
