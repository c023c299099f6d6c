// Password fields of the operator file: salted PBKDF2-HMAC-SHA256 records (OpenSSL's
// libcrypto), written in place of the password itself.
//
//   "$pbkdf2-sha256$" iterations "$" salt (32 hex digits) "$" hash (64 hex digits)
//
// The record holds neither "%" nor a line end, so it fits the operator file's line format.
// A field that is not such a record is a password of an older file, compared as it is.
//
// Every record of one file carries the same salt and iteration count (the file's HashSalt),
// so that a typed password is hashed once and compared with every line:
//
//   PasswordMatcher typed(password);
//   for (const Operator& op : table) if (typed.Matches(op.password_field)) ...
//
// Records of older files, each with a salt of its own, still match; they cost one hash each.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::operators {

// Iterations of new records: about a tenth of a second on a desktop of 2020. Each record
// keeps its own count, so raising this later leaves older records valid.
inline constexpr int kDefaultHashIterations = 100000;
// Counts read from a file above this are refused (a crafted file must not stall a login).
inline constexpr int kMaxHashIterations = 10000000;

// The salt and iteration count of a record.
struct HashSalt {
  int iterations = kDefaultHashIterations;
  std::array<unsigned char, 16> bytes{};
  friend bool operator==(const HashSalt&, const HashSalt&) = default;
};

// A fresh random salt with `iterations` (a count outside 1..kMaxHashIterations gives the
// default); nullopt when the system gives no random bytes (then nothing must be saved).
std::optional<HashSalt> NewHashSalt(int iterations = kDefaultHashIterations);

// The salt of a well-formed record; nullopt for any other field.
std::optional<HashSalt> SaltOf(std::string_view field);

// A record for `password` with `salt`; "" when the hash cannot be computed.
std::string HashPassword(std::string_view password, const HashSalt& salt);
// A record for `password` with a fresh salt of its own; "" without random bytes.
std::string HashPassword(std::string_view password, int iterations = kDefaultHashIterations);

// The field is a well-formed hash record.
bool IsPasswordHash(std::string_view field);

// Compares one typed password with password fields, hashing it once per distinct salt: by
// its hash for a record (in constant time), by exact comparison for an older plain field.
// An empty typed password never matches. The typed text and its hashes are wiped when the
// matcher goes.
class PasswordMatcher {
 public:
  explicit PasswordMatcher(std::string_view typed);
  ~PasswordMatcher();
  PasswordMatcher(const PasswordMatcher&) = delete;
  PasswordMatcher& operator=(const PasswordMatcher&) = delete;

  bool Matches(std::string_view field);
  // How many hashes were computed so far (one per distinct salt met).
  int hashes_computed() const { return static_cast<int>(derived_.size()); }

 private:
  struct Derived {
    HashSalt salt;
    std::array<unsigned char, 32> hash{};
    bool ok = false;
  };
  const Derived& HashFor(const HashSalt& salt);

  std::string typed_;
  std::vector<Derived> derived_;
};

// PasswordMatcher(typed).Matches(field), for a single comparison.
bool PasswordMatchesField(std::string_view typed, std::string_view field);

}  // namespace quillor::operators
