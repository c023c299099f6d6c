#include "quillor/holdings/copies.h"

#include <cstring>

#include "engine/records.h"
#include "engine/terms.h"

namespace quillor::holdings {

namespace {

constexpr std::string_view kInventoryPrefix = "I:";

// Subfield codes in the order the occurrence is written, with their fields.
struct SubfieldOfCopy {
  char code;
  std::string Ejemplar::*field;
};
constexpr SubfieldOfCopy kWrittenOrder[] = {
    {'a', &Ejemplar::inventario}, {'b', &Ejemplar::parte},          {'c', &Ejemplar::volumen},
    {'h', &Ejemplar::estado},     {'l', &Ejemplar::ubicacion},      {'m', &Ejemplar::clasificacion},
    {'n', &Ejemplar::libristica}, {'d', &Ejemplar::disponibilidad}, {'g', &Ejemplar::procedencia},
    {'f', &Ejemplar::proveedor},  {'i', &Ejemplar::notas},
};

// Six digits: characters 2 to 7 of value + 1000001 written in decimal.
std::string SixDigitsAfter(long long value) { return std::to_string(value + 1000001).substr(1, 6); }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string TrimmedRight(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// A dictionary lookup that leaves the key as given: the term at or after `key`, trimmed,
// with its posting count; "" at the end of the dictionary or on an error (`error` set).
struct Lookup {
  std::string term;
  int32_t postings = 0;
  bool error = false;
};
Lookup TermAtOrAfter(engine::WorkArea& area, std::string_view key) {
  IsisTrmRead read{};
  std::memset(read.key, ' ', sizeof read.key);
  std::memcpy(read.key, key.data(), std::min(key.size(), sizeof read.key));
  const int32_t rc = IsisTrmReadMap(area.space, 0, &read);
  if (rc == ISIS_TRM_END) return {};
  if (rc < 0 && rc != ISIS_TRM_NEXT) {
    Lookup failed;
    failed.error = true;
    return failed;
  }
  Lookup found{TrimmedRight(std::string_view(read.key, sizeof read.key)), rc, false};
  if (rc == ISIS_TRM_NEXT) found.postings = 1;  // the following term: counted as present
  return found;
}

}  // namespace

std::string OccurrenceText(const Ejemplar& copy) {
  std::string text;
  for (const SubfieldOfCopy& s : kWrittenOrder) {
    const std::string& value = copy.*s.field;
    if (!value.empty()) text += std::string("^") + s.code + value;
  }
  return text;
}

Ejemplar ReadCopy(engine::WorkArea& area, int occ) {
  Ejemplar copy;
  for (char code : {'d', 'h', 'a', 'b', 'i', 'g', 'f', 'l', 'm', 'n', 'c'})
    for (const SubfieldOfCopy& s : kWrittenOrder)
      if (s.code == code) copy.*s.field = engine::GetSubfield(area, 859, occ, code);
  return copy;
}

long long LeadingNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000000LL; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

std::string ProximoInventario(std::string_view last, const std::vector<Ejemplar>& copies) {
  std::string candidate = SixDigitsAfter(LeadingNumber(last));
  for (const Ejemplar& copy : copies) {
    const long long held = LeadingNumber(copy.inventario);
    if (LeadingNumber(candidate) <= held) candidate = SixDigitsAfter(held);
  }
  return candidate;
}

std::string StoredInventory(std::string_view typed) {
  const bool short_number = !typed.empty() && typed.size() <= 5 &&
                            typed.find_first_not_of("0123456789") == std::string_view::npos;
  if (!short_number) return std::string(typed);
  return std::string(6 - typed.size(), '0') + std::string(typed);
}

std::string InventoryOfTerm(std::string_view term) {
  if (term.size() <= kInventoryPrefix.size()) return {};
  return std::string(term.substr(kInventoryPrefix.size(), 9));
}

std::string LastInventoryTermByWalk(engine::WorkArea& area) {
  std::string last;
  for (std::string term = engine::NextTerm(area, std::string(kInventoryPrefix));
       StartsWith(term, kInventoryPrefix); term = engine::NextTerm(area, term))
    last = term;
  return last;
}

// The last term starting with `prefix` is found one character at a time: with q a known
// prefix of it, its next character is the largest c such that the term at or after q + c
// still starts with q (a binary search over the byte values). Blanks and control bytes, and
// terms without postings, which the walk skips, are left to the walk.
std::string LastInventoryTerm(engine::WorkArea& area) {
  std::string q(kInventoryPrefix);
  Lookup first = TermAtOrAfter(area, q);
  if (first.error) return LastInventoryTermByWalk(area);
  if (!StartsWith(first.term, q)) return {};
  while (q.size() < ISIS_KEY_SIZE - 1) {
    int low = 0x21, high = 0xFF, best = -1;
    while (low <= high) {
      const int c = (low + high) / 2;
      const Lookup found = TermAtOrAfter(area, q + static_cast<char>(c));
      if (found.error) return LastInventoryTermByWalk(area);
      if (StartsWith(found.term, q)) {
        best = c;
        low = c + 1;
      } else {
        high = c - 1;
      }
    }
    if (best < 0) break;
    q += static_cast<char>(best);
  }
  const Lookup last = TermAtOrAfter(area, q);
  if (last.error || last.term != q || last.postings < 1) return LastInventoryTermByWalk(area);
  // A longer term that continues q with a blank sorts right after it: the walk decides then.
  IsisTrmRead next{};
  const int32_t rc = IsisTrmReadNext(area.space, 0, &next);
  if (rc < 0 && rc != ISIS_TRM_END) return LastInventoryTermByWalk(area);
  if (rc != ISIS_TRM_END && StartsWith(std::string_view(next.key, sizeof next.key), q))
    return LastInventoryTermByWalk(area);
  std::string padded = q;
  padded.resize(ISIS_KEY_SIZE, ' ');
  return padded;
}

}  // namespace quillor::holdings
