/*
 * Builds and parses "$pbkdf2-sha256$" password records with OpenSSL's PBKDF2-HMAC-SHA256 and its
 * random bytes. ParseRecord is the only check that a field is a record: SaltOf, IsPasswordHash and
 * PasswordMatcher::Matches all go through it, and any field it refuses counts as a plain password.
 * PasswordMatcher keeps one derived hash per distinct salt in derived_ and wipes its copy of the
 * typed text and those hashes when it is destroyed.
 */
#include "quillor/operators/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace quillor::operators {
namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
static_assert(sizeof(HashSalt::bytes) == kSaltBytes);

// Lowercase hex, high nibble first, two digits per byte: 16 salt bytes give 32 digits and 32 hash
// bytes give 64.
std::string Hex(const unsigned char* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<unsigned char> out(hex.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    // Each pair must be read whole as base-16 digits. A failed parse, or one that stops before the
    // pair's second character, refuses the entire text.
    auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
    if (ec != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
  }
  return out;
}

struct HashRecord {
  HashSalt salt;
  std::vector<unsigned char> hash;
};

// After the prefix the field must be count "$" salt "$" hash. For example, "1000$<32 digits>$<64
// digits>" splits at the first two '$'. The hash part runs to the end, so a third '$' makes its
// hex invalid.
std::optional<HashRecord> ParseRecord(std::string_view field) {
  if (field.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  field.remove_prefix(kPrefix.size());
  size_t d1 = field.find('$');
  if (d1 == std::string_view::npos) return std::nullopt;
  size_t d2 = field.find('$', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  HashRecord r;
  // from_chars fails on a count beyond int range, so a huge count is refused here before the range
  // check.
  auto [end, ec] = std::from_chars(field.data(), field.data() + d1, r.salt.iterations);
  if (ec != std::errc() || end != field.data() + d1 || r.salt.iterations < 1 ||
      r.salt.iterations > kMaxHashIterations) {
    return std::nullopt;
  }
  auto salt = FromHex(field.substr(d1 + 1, d2 - d1 - 1));
  auto hash = FromHex(field.substr(d2 + 1));
  if (!salt || !hash || salt->size() != kSaltBytes || hash->size() != kHashBytes) {
    return std::nullopt;
  }
  std::copy(salt->begin(), salt->end(), r.salt.bytes.begin());
  r.hash = std::move(*hash);
  return r;
}

bool Derive(std::string_view password, const HashSalt& salt,
            std::array<unsigned char, kHashBytes>& out) {
  // Succeeds only when OpenSSL reports 1; the output is always kHashBytes long.
  return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.bytes.data(),
                           static_cast<int>(salt.bytes.size()), salt.iterations, EVP_sha256(),
                           static_cast<int>(out.size()), out.data()) == 1;
}

}  // namespace

std::optional<HashSalt> NewHashSalt(int iterations) {
  HashSalt salt;
  // A count outside 1..kMaxHashIterations keeps HashSalt's default iterations.
  if (iterations >= 1 && iterations <= kMaxHashIterations) salt.iterations = iterations;
  if (RAND_bytes(salt.bytes.data(), static_cast<int>(salt.bytes.size())) != 1) return std::nullopt;
  return salt;
}

std::optional<HashSalt> SaltOf(std::string_view field) {
  auto record = ParseRecord(field);
  if (!record) return std::nullopt;
  return record->salt;
}

std::string HashPassword(std::string_view password, const HashSalt& salt) {
  std::array<unsigned char, kHashBytes> hash{};
  // "" tells callers that no record could be made.
  if (!Derive(password, salt, hash)) return "";
  std::string record = std::string(kPrefix) + std::to_string(salt.iterations) + "$" +
                       Hex(salt.bytes.data(), salt.bytes.size()) + "$" +
                       Hex(hash.data(), hash.size());
  // The raw hash is wiped once its hex is in the record.
  OPENSSL_cleanse(hash.data(), hash.size());
  return record;
}

std::string HashPassword(std::string_view password, int iterations) {
  auto salt = NewHashSalt(iterations);
  return salt ? HashPassword(password, *salt) : "";
}

bool IsPasswordHash(std::string_view field) { return ParseRecord(field).has_value(); }

PasswordMatcher::PasswordMatcher(std::string_view typed) : typed_(typed) {}

PasswordMatcher::~PasswordMatcher() {
  if (!typed_.empty()) OPENSSL_cleanse(typed_.data(), typed_.size());
  for (Derived& d : derived_) OPENSSL_cleanse(d.hash.data(), d.hash.size());
}

// Linear search on the full salt, bytes and iterations alike. A failed derivation is cached too,
// with ok false, so it is not retried and never matches.
const PasswordMatcher::Derived& PasswordMatcher::HashFor(const HashSalt& salt) {
  for (const Derived& d : derived_)
    if (d.salt == salt) return d;
  Derived& d = derived_.emplace_back();
  d.salt = salt;
  d.ok = Derive(typed_, salt, d.hash);
  return d;
}

bool PasswordMatcher::Matches(std::string_view field) {
  // Checked before the plain comparison, so an empty typed password never equals an empty plain
  // field.
  if (typed_.empty()) return false;
  auto record = ParseRecord(field);
  if (!record) return typed_ == field;
  const Derived& d = HashFor(record->salt);
  // ParseRecord guarantees the record hash is kHashBytes long, and CRYPTO_memcmp compares it in
  // constant time.
  return d.ok && CRYPTO_memcmp(d.hash.data(), record->hash.data(), kHashBytes) == 0;
}

bool PasswordMatchesField(std::string_view typed, std::string_view field) {
  return PasswordMatcher(typed).Matches(field);
}

}  // namespace quillor::operators
