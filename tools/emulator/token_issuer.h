// TokenIssuer: signs and checks the JSON Web Tokens that the emulator's
// identity and UAA endpoints hand out.
//
// Tokens are HS256-signed with a secret drawn at random when the issuer is
// made, so a token is only ever accepted by the emulator process that
// issued it (a restarted emulator asks for a new login, as a real service
// with rotated keys would). Verification checks the signature and the
// "exp" claim; the plug-in reads the claims without verifying, which is
// why the emulator must be strict for both sides.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace emulator {

// base64url without padding, the encoding of JWT segments.
std::string Base64UrlEncode(std::string_view bytes);
// `count` random bytes as lower-case hex.
std::string RandomHex(size_t count);

class TokenIssuer {
 public:
  TokenIssuer();

  // "header.claims.signature" for `claims` (an object).
  std::string Sign(const nlohmann::json& claims) const;

  // The claims of `token` (with or without a "Bearer " prefix) when its
  // signature is ours and, at `now` (Unix seconds), it has not expired.
  std::optional<nlohmann::json> Verify(std::string_view token, std::int64_t now) const;

 private:
  std::string signature(std::string_view signingInput) const;

  std::string secret_;
};

}  // namespace emulator
