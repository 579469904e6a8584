#include "plugin/resources/jwt_claims.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "sdk/base/base64.h"

namespace cs::resources {

namespace {

// base64url without padding (any trailing "=" is accepted and dropped), as
// JWT segments are written; nullopt for a character outside the alphabet or a
// length no encoder produces.
std::optional<std::string> decodeBase64URL(std::string_view text) {
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  return sdk::DecodeBase64(text, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
}

std::optional<nlohmann::json> decodeSegment(std::string_view segment) {
  auto bytes = decodeBase64URL(segment);
  if (!bytes) return std::nullopt;
  auto value = nlohmann::json::parse(*bytes, nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

bool readTime(const nlohmann::json& claims, const char* key, std::int64_t& out) {
  auto found = claims.find(key);
  if (found == claims.end() || found->is_null()) return true;
  if (found->is_number_integer()) {
    out = found->get<std::int64_t>();
    return true;
  }
  if (found->is_number_float()) {  // NumericDate may carry fractions
    out = static_cast<std::int64_t>(found->get<double>());
    return true;
  }
  return false;
}

bool readText(const nlohmann::json& claims, const char* key, std::string& out) {
  auto found = claims.find(key);
  if (found == claims.end() || found->is_null()) return true;
  if (!found->is_string()) return false;
  out = found->get<std::string>();
  return true;
}

}  // namespace

sdk::Result<StandardClaims> parseJWTToken(std::string_view token) {
  if (token.starts_with("bearer ") || token.starts_with("Bearer ")) token.remove_prefix(7);
  std::vector<std::string_view> segments;
  for (size_t start = 0;;) {
    size_t dot = token.find('.', start);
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
  if (!fits) return StandardClaims{};
  return claims;
}

bool IsTokenInvalidAt(const StandardClaims& claims, std::int64_t now) {
  if (claims.ExpiresAt != 0 && now > claims.ExpiresAt) return true;
  if (claims.IssuedAt != 0 && now < claims.IssuedAt) return true;
  if (claims.NotBefore != 0 && now < claims.NotBefore) return true;
  return false;
}

}  // namespace cs::resources
