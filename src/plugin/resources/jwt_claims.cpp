/*
 * Splits a token at its dots, decodes the header and claims segments into JSON objects and copies
 * the standard claims into a plain struct. The third segment is counted but not decoded. A broken
 * shape or header is an error, while unreadable claims give a successful all-zero result.
 * IsTokenInvalidAt then compares the times with one the caller passes in, so no clock is read
 * here.
 */
#include "plugin/resources/jwt_claims.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "sdk/base/base64.h"
#include "sdk/json/value_parser.h"

namespace cs::resources {

namespace {

// base64url without padding (any trailing "=" is accepted and dropped), as
// JWT segments are written; nullopt for a character outside the alphabet or a
// length no encoder produces.
std::optional<std::string> decodeBase64URL(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  return sdk::DecodeBase64(text, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
}

std::optional<sdk::json::Value> decodeSegment(std::string_view segment) {
  auto bytes = decodeBase64URL(segment);
  if (!bytes) return std::nullopt;
  sdk::Result<sdk::json::Value> value = sdk::json::ParseValue(*bytes);
  // JSON that is not an object, such as a bare number, is rejected too, because claims are looked
  // up by key.
  if (!value.ok() || !value->IsObject()) return std::nullopt;
  return *std::move(value);
}

// A NumericDate: seconds since the epoch, which may carry a fraction (it is
// dropped). A date beyond what 64 bits hold stands at the far end of the
// range, so it still reads as far past or far future.
bool readTime(const sdk::json::Value& claims, const char* key, std::int64_t& out) {
  using Limits = std::numeric_limits<std::int64_t>;
  const sdk::json::Value* found = claims.Find(key);
  if (found == nullptr || found->IsNull()) return true;
  switch (found->kind()) {
    case sdk::json::Value::Kind::kInteger:
      out = found->AsInteger();
      return true;
    case sdk::json::Value::Kind::kUnsigned:
      out = found->AsUnsigned() > static_cast<std::uint64_t>(Limits::max())
                ? Limits::max()
                : static_cast<std::int64_t>(found->AsUnsigned());
      return true;
    case sdk::json::Value::Kind::kFloat: {
      const double seconds = std::trunc(found->AsDouble());
      // The bound is 2^63 because a double cannot hold 2^63-1 exactly, and casting a value from
      // there up would be undefined. The lower test is strict since -2^63 itself fits. So
      // 1700000000.9 becomes 1700000000 and 1e30 the maximum.
      if (seconds >= 9223372036854775808.0) {
        out = Limits::max();
      } else if (seconds < -9223372036854775808.0) {
        out = Limits::min();
      } else {
        out = static_cast<std::int64_t>(seconds);
      }
      return true;
    }
    default:
      return false;
  }
}

bool readText(const sdk::json::Value& claims, const char* key, std::string& out) {
  const sdk::json::Value* found = claims.Find(key);
  if (found == nullptr || found->IsNull()) return true;
  if (!found->IsString()) return false;
  out = found->AsString();
  return true;
}

}  // namespace

sdk::Result<StandardClaims> parseJWTToken(std::string_view token) {
  if (token.starts_with("bearer ") || token.starts_with("Bearer ")) token.remove_prefix(7);
  std::vector<std::string_view> segments;
  for (size_t start = 0;;) {
    size_t dot = token.find('.', start);
    // Without a further dot, npos as the length takes the rest. Empty pieces are kept: "a..c" has
    // three segments, "a.b" two.
    segments.push_back(token.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (segments.size() != 3) return sdk::Error("cannot parse token", sdk::ErrorKind::Decode);
  if (!decodeSegment(segments[0])) return sdk::Error("token malformed", sdk::ErrorKind::Decode);

  StandardClaims claims;
  auto body = decodeSegment(segments[1]);
  if (!body) return StandardClaims{};
  bool fits = readTime(*body, "exp", claims.ExpiresAt) && readTime(*body, "iat", claims.IssuedAt) &&
              readTime(*body, "nbf", claims.NotBefore) && readText(*body, "aud", claims.Audience) &&
              readText(*body, "jti", claims.ID) && readText(*body, "iss", claims.Issuer) &&
              readText(*body, "sub", claims.Subject);
  // Returns a fresh struct because reading stops at the first misfit, when claims may already be
  // partly filled, for instance with exp but not iat.
  if (!fits) return StandardClaims{};
  return claims;
}

bool IsTokenInvalidAt(const StandardClaims& claims, std::int64_t now) {
  // The comparisons are strict, so the boundary second passes: with exp 1000 a token is usable at
  // 1000 and invalid at 1001.
  if (claims.ExpiresAt != 0 && now > claims.ExpiresAt) return true;
  if (claims.IssuedAt != 0 && now < claims.IssuedAt) return true;
  if (claims.NotBefore != 0 && now < claims.NotBefore) return true;
  return false;
}

}  // namespace cs::resources
