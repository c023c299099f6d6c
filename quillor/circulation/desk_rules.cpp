/*
 * Text rules of the loan desk that need no window. They parse the days typed in the days box or in
 * a renewal answer, zero-fill short inventory numbers, bound a suspension, join an 859 occurrence
 * into its inventory and build the ticket texts. Each function stands alone and keeps no state.
 * The two helpers in the unnamed namespace parse the numbers for the others.
 */
#include "quillor/circulation/desk_rules.h"

#include <algorithm>
#include <cstdint>

#include "common/ascii.h"
#include "common/text.h"

namespace quillor::circulation {

namespace {

// Inventories shorter than this are zero-filled. kLongestSuspension is the largest value a signed
// 16-bit count holds.
constexpr int kInventoryDigits = 6;
constexpr int kLongestSuspension = 32767;
constexpr const char* kCrLf = "\r\n";

// A whole number >= 0 made of digits only; nullopt otherwise or when too big.
std::optional<int> WholeNumber(std::string_view text) {
  // More than nine characters is refused before std::stoi: nine digits stay below the int maximum,
  // and stoi would throw on a larger value.
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), IsAsciiDigit)) return std::nullopt;
  return std::stoi(std::string(text));
}

// The leading number of a text as Val reads it: an optional sign, then digits.
int64_t LeadingValue(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  // A leading '+' is skipped just as '-' is, so "+12" reads as 12.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // Digits stop being added once the value reaches 1e11, so a long run of digits cannot overflow
  // int64. "12a" stops at the letter and gives 12.
  for (; i < text.size() && IsAsciiDigit(text[i]) && value < 100000000000LL; ++i)
    value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

}  // namespace

std::string Trimmed(std::string_view text) {
  // Only spaces are trimmed. A text made of spaces alone gives an empty string.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string ZeroFillInventory(std::string_view text) {
  if (text.empty() || text.size() >= kInventoryDigits) return std::string(text);
  // A first character above '9', such as the letter of "A12", keeps the text as typed. A sign or a
  // digit goes on to be filled.
  if (static_cast<unsigned char>(text[0]) > '9') return std::string(text);
  // Adding 1000000 before the modulo turns a small negative value into its six-digit complement:
  // "-3" gives 999997.
  int64_t value = (LeadingValue(text) + 1000000) % 1000000;
  if (value < 0) value += 1000000;
  std::string digits = std::to_string(value);
  return std::string(kInventoryDigits - digits.size(), '0') + digits;
}

std::optional<int> LoanDaysFromBox(std::string_view box) {
  // Only the first word counts: "14 días" gives "14" and so 14. "2.5" fails WholeNumber because of
  // the dot.
  const std::string word = WordAt(Trimmed(box), 1);
  if (word == "el") return 0;
  return WholeNumber(word);
}

std::optional<int> RenewalDays(std::string_view answer) { return WholeNumber(Trimmed(answer)); }

int SuspensionLength(int days_late, int per_day) {
  // The product is taken in 64 bits: 3000000 days late at 3000 per day is 9e9, past the int range,
  // and is then held to 32767. A negative product becomes 0.
  const int64_t length = static_cast<int64_t>(days_late) * per_day;
  return static_cast<int>(std::clamp<int64_t>(length, 0, kLongestSuspension));
}

std::string ComposedInventory(std::string_view holdings) {
  std::string inventory = SubfieldValue(holdings, 'a');
  const std::string part = SubfieldValue(holdings, 'b');
  if (!part.empty()) inventory += "-" + part;
  return inventory;
}

std::string DaysBoxText(bool reading_room, int loan_days) {
  if (reading_room) return "el d\xED" "a";
  return std::to_string(loan_days) + " d\xED" "as";
}

std::string TicketHead(const std::string& header, const std::string& today,
                       const std::string& reader) {
  // A "yyyymmdd" text of eight characters becomes dd/mm/yy from characters 6-7, 4-5 and 2-3. Any
  // other length is printed as given.
  const std::string date = today.size() == 8
                               ? today.substr(6, 2) + "/" + today.substr(4, 2) + "/" + today.substr(2, 2)
                               : today;
  return std::string(kCrLf) + kCrLf + header + kCrLf + "Fecha: " + date + kCrLf + reader + kCrLf;
}

std::string LoanTicket(const std::string& head, const std::string& loan_line) {
  return head + " lleva en pr\xE9stamo " + loan_line;
}

std::string ReturnTicket(const std::string& head, const std::string& title,
                         const std::string& inventory) {
  // No blank comes between the title and "- inv: ".
  return head + " devolvi\xF3 " + title + "- inv: " + inventory;
}

std::string ReaderLoansTicket(const std::string& head, const std::vector<std::string>& lines) {
  std::string text = head + " tiene en pr\xE9stamo: " + kCrLf;
  for (const std::string& line : lines) text += line + kCrLf;
  return text;
}

}  // namespace quillor::circulation
