/*
 * Guesses the code page of sample texts from byte counts. Add walks each text, skips ASCII, counts
 * high bytes in the CP850 letter range or the Latin-1 letter range, and notes whether each high
 * byte starts a well-formed UTF-8 sequence. Guess weighs the totals of any number of Add calls.
 */
#include "quillor/conversion/code_pages.h"

namespace quillor::conversion {

namespace {

// Length of the well-formed UTF-8 sequence at `pos` (2..4), or 0.
size_t Utf8SequenceAt(std::string_view text, size_t pos) {
  // Lead bytes C0, C1 and anything above F4 are rejected. A sequence cut off by the end of the
  // text also gives 0.
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0 || pos + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

void CodePageDetector::Add(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    // The two ranges are disjoint, but continuation bytes up to A5 also count as CP850. So C3 A1
    // adds one to each count: C3 to Latin-1 and A1 to CP850.
    if (b <= 0xA5) ++oem_letters_;
    if (b >= 0xC0) ++latin_letters_;
    if (const size_t length = Utf8SequenceAt(text, pos)) {
      ++utf8_sequences_;
      for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[pos + i]);
        if (c <= 0xA5) ++oem_letters_;
      }
      pos += length;
    } else {
      ++bad_utf8_;
      ++pos;
    }
  }
}

CodePage CodePageDetector::Guess() const {
  // UTF-8 needs at least one good sequence and no bad high byte. A tie between the letter counts,
  // all zeros included, falls to CP850.
  if (utf8_sequences_ > 0 && bad_utf8_ == 0) return CodePage::Utf8;
  if (latin_letters_ > oem_letters_) return CodePage::Latin1;
  return CodePage::Cp850;
}

const char* CodePageName(CodePage page) {
  switch (page) {
    case CodePage::Cp850: return "CP850";
    case CodePage::Latin1: return "ISO-8859-1";
    case CodePage::Utf8: return "UTF-8";
    case CodePage::Cp1252: return "Windows-1252";
  }
  return "";
}

const std::vector<CodePage>& ForeignCodePages() {
  static const std::vector<CodePage> pages = {CodePage::Cp850, CodePage::Latin1, CodePage::Utf8,
                                              CodePage::Cp1252};
  return pages;
}

}  // namespace quillor::conversion
