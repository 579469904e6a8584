// parseJWTToken: the standard claims of a JSON Web Token, read without
// verifying its signature (the service does that; the client only wants to
// know whether a token has expired before sending it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace cs::resources {

// Claims that are absent are zero or empty.
struct StandardClaims {
  std::int64_t ExpiresAt = 0;  // "exp", seconds since the epoch
  std::int64_t IssuedAt = 0;   // "iat"
  std::int64_t NotBefore = 0;  // "nbf"
  std::string Audience{};      // "aud"
  std::string ID{};            // "jti"
  std::string Issuer{};        // "iss"
  std::string Subject{};       // "sub"

  bool operator==(const StandardClaims&) const = default;
};

// A leading "bearer " or "Bearer " is dropped. Not three dot-separated
// segments → "cannot parse token"; a header segment that is not base64url
// JSON → "token malformed". A claims segment that does not decode, or holds
// a claim of the wrong type, yields all-zero claims.
sdk::Result<StandardClaims> parseJWTToken(std::string_view token);

// Whether `claims` make a token unusable at `now` (Unix seconds): expired,
// or issued / valid only in the future. Zero claims are not checked.
bool IsTokenInvalidAt(const StandardClaims& claims, std::int64_t now);

}  // namespace cs::resources
