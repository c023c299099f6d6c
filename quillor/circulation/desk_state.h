// What the loan desk knows about the reader and the copy it shows. One per
// desk; "Prestar" empties the panels but keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillor::circulation {

struct DeskState {
  int32_t reader_mfn = 0;            // the reader shown (0: none), in the users database
  std::string reader_name;           // "Surname, Names"
  std::string reader_type;           // users field 30
  std::string reader_dni;            // users field 20: the key of the reader's loans
  bool suspended = false;            // users field 150 present
  std::vector<std::string> loans_on_hand;  // inventories of the open loans, position i at [i-1]
  std::string item_inventory;        // the copy in the item panel
  std::string item_holdings;         // its whole 859 occurrence (loan field 12)
  std::string item_availability;     // its ^d, "sala" after the last-copy rule
  std::string item_title;            // loan field 30
  std::string item_author;           // main entry, shown only

  bool has_reader() const { return reader_mfn != 0; }
};

}  // namespace quillor::circulation
