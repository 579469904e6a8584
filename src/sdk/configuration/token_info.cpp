#include "sdk/configuration/token_info.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "sdk/base/base64.h"
#include "sdk/base/json_depth.h"
#include "sdk/configuration/json_field_decoder.h"

namespace sdk::configuration {

namespace {

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::string_view::size_type start = 0;
  for (;;) {
    auto found = text.find(separator, start);
    if (found == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, found - start));
    start = found + 1;
  }
}

// The claims object of a stored token, or nullopt when it cannot be had.
std::optional<nlohmann::json> claims(std::string_view token) {
  std::vector<std::string_view> words = split(token, ' ');
  if (words.size() < 2) return std::nullopt;
  std::vector<std::string_view> segments = split(words[1], '.');
  if (segments.size() < 3) return std::nullopt;
  std::string segment(segments[1]);
  // Tokens leave out the padding; restore it for the strict decoder.
  if (segment.size() % 4 == 2) segment += "==";
  if (segment.size() % 4 == 3) segment += "=";
  std::optional<std::string> bytes = DecodeBase64URL(segment);
  if (!bytes || !JSONNestingWithin(*bytes)) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  if (json.is_null()) return nlohmann::json::object();
  if (!json.is_object()) return std::nullopt;
  return json;
}

// The token's claims decoded by `read` into an Info, all or nothing: any
// claim of the wrong kind, or claims that cannot be had, give an empty Info.
template <typename Info, typename Read>
Info decodeClaims(std::string_view token, const char* typeName, Read read) {
  std::optional<nlohmann::json> json = claims(token);
  if (!json) return {};
  Info info;
  JsonFieldDecoder fields(*json, typeName);
  read(fields, info);
  if (!fields.Finish().ok()) return {};
  return info;
}

}  // namespace

std::optional<std::string> DecodeBase64URL(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') clean += c;
  return DecodeBase64(clean, Base64Alphabet::URL, Base64Padding::Padded);
}

IAMTokenInfo NewIAMTokenInfo(std::string_view token) {
  return decodeClaims<IAMTokenInfo>(token, "IAMTokenInfo", [](auto& fields, auto& info) {
    fields.String("iam_id", info.IAMID);
    fields.Object("account", [&](JsonFieldDecoder& account) {
      account.String("bss", info.Accounts.AccountID);
      account.String("ims", info.Accounts.IMSAccountID);
    });
  });
}

UAATokenInfo NewUAATokenInfo(std::string_view token) {
  return decodeClaims<UAATokenInfo>(token, "UAATokenInfo", [](auto& fields, auto& info) {
    fields.String("user_name", info.Username);
    fields.String("email", info.Email);
    fields.String("user_id", info.UserGUID);
  });
}

}  // namespace sdk::configuration
