// The code page of a foreign database's text, told from its bytes. Our
// databases are CP850; foreign ones are often ISO-8859-1 (LILACS), sometimes
// UTF-8 or Windows-1252.
#pragma once

#include <string_view>
#include <vector>

#include "common/codepage.h"

namespace quillor::conversion {

// Accumulates byte statistics of sample texts and gives the likeliest page.
class CodePageDetector {
 public:
  void Add(std::string_view text);
  // UTF-8 when every byte above 7F belongs to a well-formed UTF-8 sequence
  // (and there is one); else CP850 when its letters (80-A5) outnumber the
  // Latin-1 letters (C0-FF); else Latin-1. Plain ASCII gives CP850.
  CodePage Guess() const;

 private:
  long utf8_sequences_ = 0;
  long bad_utf8_ = 0;
  long oem_letters_ = 0;
  long latin_letters_ = 0;
};

// "CP850", "ISO-8859-1", "UTF-8", "Windows-1252": as the import question shows them.
const char* CodePageName(CodePage page);

// The pages a foreign database may be read in, in the order the list shows them.
const std::vector<CodePage>& ForeignCodePages();

}  // namespace quillor::conversion
