// Reader records of the users database (UsersArea).
//
// A reader record has one occurrence of each field, stored only when not
// empty: 10 surname, 15 names, 20 DNI (the key loans and the desk find the
// reader by), 30 type, 40 address, 50 file number, 60 telephone, 70 grade,
// 75 shift, 80 other data, 150 suspension: the end date "yyyymmdd",
// optionally followed by " (reason)". A reader is suspended while field 150
// is present; the suspension lasts through its end date.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillor::circulation {

struct Reader {
  std::string surname;      // 10
  std::string names;        // 15
  std::string dni;          // 20
  std::string type;         // 30
  std::string address;      // 40
  std::string telephone;    // 60
  std::string file_number;  // 50
  std::string grade;        // 70
  std::string shift;        // 75
  std::string other;        // 80
  std::string suspension;   // 150

  // "Surname, Names", as loans store the reader's name.
  std::string DisplayName() const { return surname + ", " + names; }
};

// The fields of the record in UsersArea's buffer.
Reader ReadReader();

// Replaces every field of UsersArea's buffer by `reader`'s, added in the
// order 10, 15, 20, 30, 40, 60, 50, 70, 75, 80, 150 (empty ones left out).
// False when the engine refused a field (it has shown its message): the
// buffer is then incomplete and must not be written.
bool PutReader(const Reader& reader);

// Field 150 for a suspension until `date` ("yyyymmdd") for `reason`: the
// date, and " (reason)" when there is one.
std::string SuspensionText(const std::string& date, const std::string& reason);

// True when a suspension (field 150) has lapsed on `today`: compared as
// texts, so it lasts through its end date, reason or not.
bool SuspensionExpired(const std::string& suspension, const std::string& today);

// The active readers other than `except_mfn` whose DNI (field 20) equals
// `dni` in the users index's form, in MFN order: the postings of the DNI term
// made by the FST's DNI line (line 20), so no record is read and UsersArea's
// buffer is left as it was. Deleted readers have no postings.
std::vector<int32_t> OtherReadersWithDni(const std::string& dni, int32_t except_mfn);

}  // namespace quillor::circulation
