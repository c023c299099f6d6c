/*
 * Lays out printable reader cards and their Code 39 bar codes as filled rectangles and texts in
 * twips. PrintReaderCards reads each requested reader from UsersArea and groups them ten at a
 * time. CardPage places each card in a two-column grid, and Card draws its frame and five text
 * lines. Card asks Code39Bars for the DNI's bars, which come from the wide/narrow element list
 * that Code39Elements builds from kCode39.
 */
#include "quillor/users/reader_cards.h"

#include <array>

#include "common/ascii.h"
#include "engine/records.h"
#include "engine/work_area.h"

namespace quillor::users {

namespace {

// Code 39: each character's bar, space, bar, ... bar; 'w' wide, 'n' narrow.
struct Code39Char {
  char c;
  const char* elements;
};
// Searched linearly by ElementsOf; '*' is the start and stop character and is refused anywhere
// else by Code39Elements.
constexpr std::array<Code39Char, 44> kCode39 = {{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"},
    {'4', "nnnwwnnnw"}, {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"},
    {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"}, {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"},
    {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"}, {'F', "nnwnwwnnn"},
    {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"},
    {'O', "wnnnwnnwn"}, {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"},
    {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"}, {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"},
    {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"}, {'Z', "nwwnwnnnn"},
    {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};

// nullptr for any character outside the table, such as lower-case letters or non-ASCII bytes;
// Code39Elements upper-cases first.
const char* ElementsOf(char c) {
  for (const Code39Char& entry : kCode39)
    if (entry.c == c) return entry.elements;
  return nullptr;
}

// Card texts: offset from the card's top-left corner, size, weight.
constexpr int kPadding = 200;
// (11906 − 2·720) / 2 = 5233 twips wide and (16838 − 2·720) / 5 = 3079 high, integer division
// dropping the remainder.
constexpr int kCardWidth = (kPageWidth - 2 * kPageMargin) / kCardsPerRow;
constexpr int kCardHeight = (kPageHeight - 2 * kPageMargin) / kCardRows;
constexpr int kBorder = 10;

void Frame(platform::Drawing& page, int left, int top) {
  page.rectangles.push_back({left, top, kCardWidth, kBorder});
  page.rectangles.push_back({left, top + kCardHeight - kBorder, kCardWidth, kBorder});
  page.rectangles.push_back({left, top, kBorder, kCardHeight});
  page.rectangles.push_back({left + kCardWidth - kBorder, top, kBorder, kCardHeight});
}

void Card(platform::Drawing& page, const circulation::Reader& r, const std::string& institution,
          int left, int top) {
  Frame(page, left, top);
  const int x = left + kPadding;
  page.texts.push_back({x, top + 150, institution, 9, true});
  page.texts.push_back({x, top + 520, r.DisplayName(), 12, true});
  page.texts.push_back({x, top + 900, r.type, 10, false});
  // Grade "5" and shift "Tarde" give "Grado: 5   Turno: Tarde"; a shift alone has no leading
  // spaces; with neither the empty line is still pushed, so every card has exactly five texts.
  std::string course;
  if (!r.grade.empty()) course = "Grado: " + r.grade;
  if (!r.shift.empty()) course += (course.empty() ? "" : "   ") + std::string("Turno: ") + r.shift;
  page.texts.push_back({x, top + 1180, course, 10, false});
  page.texts.push_back({x, top + 1460, "DNI: " + r.dni, 10, true});
  // An 8-digit DNI is ten characters with start and stop, each 6·20 + 3·60 = 300 twips, plus nine
  // 20-twip gaps: 3180 twips from x, inside the 5233-twip card.
  for (const platform::Drawing::Rectangle& bar : Code39Bars(r.dni, x, top + 1850)) {
    page.rectangles.push_back(bar);
  }
}

}  // namespace

std::optional<std::vector<bool>> Code39Elements(const std::string& text) {
  if (text.empty()) return std::nullopt;
  const std::string framed = "*" + text + "*";
  std::vector<bool> elements;
  for (size_t i = 0; i < framed.size(); ++i) {
    const char c = AsciiUpper(framed[i]);
    // '*' is accepted only as the first or last framed character; inside the text it fails the
    // whole encoding, as for "12*3".
    const char* pattern = (c == '*' && i > 0 && i + 1 < framed.size()) ? nullptr : ElementsOf(c);
    if (pattern == nullptr) return std::nullopt;
    // A narrow space between characters, so each character after the first starts a run of ten
    // elements.
    if (i > 0) elements.push_back(false);  // the gap between characters
    for (const char* e = pattern; *e; ++e) elements.push_back(*e == 'w');
  }
  return elements;
}

std::vector<platform::Drawing::Rectangle> Code39Bars(const std::string& text, int left, int top) {
  std::vector<platform::Drawing::Rectangle> bars;
  const std::optional<std::vector<bool>> elements = Code39Elements(text);
  if (!elements) return bars;
  // Each character is nine elements (bar, space, ..., bar) and each but the
  // first follows a gap: in every run of ten elements the even ones are bars.
  int x = left;
  for (size_t i = 0; i < elements->size(); ++i) {
    const int width = (*elements)[i] ? 3 * kNarrowBar : kNarrowBar;
    // Modulo 10 gives the place within a character and its gap; even places are bars, while odd
    // ones, the gap at 9 included, only advance x.
    if (i % 10 % 2 == 0) bars.push_back({x, top, width, kBarHeight});
    x += width;
  }
  return bars;
}

platform::Drawing CardPage(const std::vector<circulation::Reader>& readers,
                           const std::string& institution) {
  platform::Drawing page;
  for (size_t i = 0; i < readers.size() && i < static_cast<size_t>(kCardsPerPage); ++i) {
    // Reading order: i = 3 gives column 1, row 1, the second card of the second row.
    const int column = static_cast<int>(i) % kCardsPerRow, row = static_cast<int>(i) / kCardsPerRow;
    Card(page, readers[i], institution, kPageMargin + column * kCardWidth,
         kPageMargin + row * kCardHeight);
  }
  return page;
}

platform::PrintStatus PrintReaderCards(platform::Printer& printer, const std::vector<int32_t>& mfns,
                                       const std::string& institution) {
  std::vector<circulation::Reader> page;
  auto flush = [&] {
    if (!page.empty()) printer.PrintDrawing(CardPage(page, institution));
    page.clear();
  };
  for (int32_t mfn : mfns) {
    engine::ReadRecord(engine::UsersArea, mfn);
    // Numbers with no record, where LastRc is non-zero, and deleted readers are skipped, so one
    // page may hold non-consecutive MFNs.
    if (engine::LastRc != 0 || engine::IsDeleted(engine::UsersArea)) continue;
    page.push_back(circulation::ReadReader());
    // A full page prints at once; the final flush prints the rest, and with nothing to print only
    // EndDoc runs.
    if (page.size() == static_cast<size_t>(kCardsPerPage)) flush();
  }
  flush();
  return printer.EndDoc();
}

}  // namespace quillor::users
