// Reader cards: ten per A4 page (two columns of five), each with the
// institution, the reader's name, type, grade and shift, and the DNI with its
// Code 39 bar code, drawn at fixed places so that text and bars line up.
//
//   std::unique_ptr<platform::Printer> printer = platform::Printers().OpenPrinter("");
//   platform::PrintStatus s = PrintReaderCards(*printer, {12, 40}, "Escuela N.º 1234");
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "quillor/circulation/readers.h"

namespace quillor::users {

// Geometry of a card page (twips).
inline constexpr int kPageWidth = 11906;   // A4
inline constexpr int kPageHeight = 16838;
inline constexpr int kPageMargin = 720;
inline constexpr int kCardsPerRow = 2;
inline constexpr int kCardRows = 5;
inline constexpr int kCardsPerPage = kCardsPerRow * kCardRows;
inline constexpr int kNarrowBar = 20;  // Code 39 narrow element; a wide one is three times it
inline constexpr int kBarHeight = 600;

// The Code 39 elements of `text` framed by the start and stop character "*":
// per character five bars and four spaces, true for a wide one, and a narrow
// gap between characters. nullopt when `text` is empty or holds a character
// Code 39 lacks (lower-case letters are taken as capitals).
std::optional<std::vector<bool>> Code39Elements(const std::string& text);

// The bars of `text` in Code 39 as filled rectangles from (left, top); empty
// when the text cannot be encoded.
std::vector<platform::Drawing::Rectangle> Code39Bars(const std::string& text, int left, int top);

// One page of up to ten cards, in reading order.
platform::Drawing CardPage(const std::vector<circulation::Reader>& readers,
                           const std::string& institution);

// Prints the readers of UsersArea with these MFNs (deleted ones and numbers
// without a record left out), ten per page, on `printer`, and ends the
// document: its status (ok with nothing to print).
platform::PrintStatus PrintReaderCards(platform::Printer& printer, const std::vector<int32_t>& mfns,
                                       const std::string& institution);

}  // namespace quillor::users
