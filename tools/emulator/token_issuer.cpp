/*
 * Signs JSON claims as HS256 tokens and checks such tokens again. Sign and Verify both run the
 * text before the second dot through signature(), so a token passes that step only if it was
 * signed with the same secret. The secret is drawn in the constructor and stays the same for the
 * life of the issuer.
 */
#include "emulator/token_issuer.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

#include "sdk/base/base64.h"

namespace emulator {
std::string Base64UrlEncode(std::string_view bytes) {
  return sdk::EncodeBase64(bytes, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
}

// Writes two digits per byte, high half first: 0xa7 gives "a7", and a count of 32 gives 64
// characters. Throws when OpenSSL cannot supply random bytes.
std::string RandomHex(size_t count) {
  std::vector<unsigned char> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes available");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

TokenIssuer::TokenIssuer() : secret_(RandomHex(32)) {}

std::string TokenIssuer::signature(std::string_view signingInput) const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The HMAC key is the 64 hex characters themselves, not the 32 bytes they stand for.
  HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
       reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest,
       &length);
  return Base64UrlEncode(std::string_view(reinterpret_cast<char*>(digest), length));
}

std::string TokenIssuer::Sign(const nlohmann::json& claims) const {
  static const std::string header = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  std::string input = header + "." + Base64UrlEncode(claims.dump());
  return input + "." + signature(input);
}

std::optional<nlohmann::json> TokenIssuer::Verify(std::string_view token, std::int64_t now) const {
  for (std::string_view prefix : {"Bearer ", "bearer "}) {
    if (token.substr(0, prefix.size()) == prefix) token.remove_prefix(prefix.size());
  }
  size_t first = token.find('.');
  size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  // Exactly two dots are required: "a.b" and "a.b.c.d" are both refused.
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
    return std::nullopt;
  std::string expected = signature(token.substr(0, second));
  std::string_view given = token.substr(second + 1);
  // CRYPTO_memcmp needs equal lengths, hence the size test first; its running time does not show
  // where the texts differ.
  if (given.size() != expected.size() ||
      CRYPTO_memcmp(given.data(), expected.data(), expected.size()) != 0)
    return std::nullopt;
  // The claims are decoded only after the signature has matched. The header is not parsed, so the
  // algorithm it names has no effect.
  auto payload = sdk::DecodeBase64(token.substr(first + 1, second - first - 1),
                                   sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
  if (!payload) return std::nullopt;
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  auto exp = claims.find("exp");
  // The expiry second itself still counts as valid: with an "exp" of 100, a `now` of 100 passes
  // and 101 fails.
  if (exp == claims.end() || !exp->is_number_integer() || now > exp->get<std::int64_t>())
    return std::nullopt;
  return claims;
}

}  // namespace emulator
