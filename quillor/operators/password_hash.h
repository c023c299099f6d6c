// Password fields of the operator file: salted PBKDF2-HMAC-SHA256 records (OpenSSL's
// libcrypto), written in place of the password itself.
//
//   "$pbkdf2-sha256$" iterations "$" salt (32 hex digits) "$" hash (64 hex digits)
//
// The record holds neither "%" nor a line end, so it fits the operator file's line format.
// A field that is not such a record is a password of an older file, compared as it is.
#pragma once

#include <string>
#include <string_view>

namespace quillor::operators {

// Iterations of new records: about a tenth of a second on a desktop of 2020. Each record
// keeps its own count, so raising this later leaves older records valid.
inline constexpr int kDefaultHashIterations = 100000;
// Counts read from a file above this are refused (a crafted file must not stall a login).
inline constexpr int kMaxHashIterations = 10000000;

// A record for `password` with a fresh random salt; "" when the system gives no random bytes
// (then nothing must be saved).
std::string HashPassword(std::string_view password, int iterations = kDefaultHashIterations);

// The field is a well-formed hash record.
bool IsPasswordHash(std::string_view field);

// The typed password is the one of `field`: by its hash for a record (in constant time), by
// exact comparison for an older plain field. An empty typed password never matches.
bool PasswordMatchesField(std::string_view typed, std::string_view field);

}  // namespace quillor::operators
