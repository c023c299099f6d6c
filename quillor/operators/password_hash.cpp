#include "quillor/operators/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace quillor::operators {
namespace {

constexpr std::string_view kPrefix = "$pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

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
    auto [end, ec] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, out[i], 16);
    if (ec != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
  }
  return out;
}

struct HashRecord {
  int iterations = 0;
  std::vector<unsigned char> salt;
  std::vector<unsigned char> hash;
};

std::optional<HashRecord> ParseRecord(std::string_view field) {
  if (field.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  field.remove_prefix(kPrefix.size());
  size_t d1 = field.find('$');
  if (d1 == std::string_view::npos) return std::nullopt;
  size_t d2 = field.find('$', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  HashRecord r;
  auto [end, ec] = std::from_chars(field.data(), field.data() + d1, r.iterations);
  if (ec != std::errc() || end != field.data() + d1 || r.iterations < 1 ||
      r.iterations > kMaxHashIterations) {
    return std::nullopt;
  }
  auto salt = FromHex(field.substr(d1 + 1, d2 - d1 - 1));
  auto hash = FromHex(field.substr(d2 + 1));
  if (!salt || !hash || salt->size() != kSaltBytes || hash->size() != kHashBytes) {
    return std::nullopt;
  }
  r.salt = std::move(*salt);
  r.hash = std::move(*hash);
  return r;
}

std::optional<std::array<unsigned char, kHashBytes>> Derive(std::string_view password,
                                                            const unsigned char* salt,
                                                            int iterations) {
  std::array<unsigned char, kHashBytes> out{};
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                        static_cast<int>(kSaltBytes), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::string HashPassword(std::string_view password, int iterations) {
  if (iterations < 1 || iterations > kMaxHashIterations) iterations = kDefaultHashIterations;
  unsigned char salt[kSaltBytes];
  if (RAND_bytes(salt, sizeof salt) != 1) return "";
  auto hash = Derive(password, salt, iterations);
  if (!hash) return "";
  return std::string(kPrefix) + std::to_string(iterations) + "$" + Hex(salt, kSaltBytes) + "$" +
         Hex(hash->data(), hash->size());
}

bool IsPasswordHash(std::string_view field) { return ParseRecord(field).has_value(); }

bool PasswordMatchesField(std::string_view typed, std::string_view field) {
  if (typed.empty()) return false;
  auto record = ParseRecord(field);
  if (!record) return typed == field;
  auto hash = Derive(typed, record->salt.data(), record->iterations);
  return hash && CRYPTO_memcmp(hash->data(), record->hash.data(), kHashBytes) == 0;
}

}  // namespace quillor::operators
