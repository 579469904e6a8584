#include "sdk/configuration/token_info.h"

#include <vector>

#include "sdk/base/base64.h"
#include "sdk/base/json_depth.h"
#include "sdk/json/codec.h"
#include "sdk/json/record_codec.h"

namespace sdk::configuration {

namespace {

constexpr auto accountsFields = [](auto& accounts, auto& field) {
  field("bss", accounts.AccountID);
  field("ims", accounts.IMSAccountID);
};

constexpr auto iamFields = [](auto& info, auto& field) {
  field("iam_id", info.IAMID);
  field("account", info.Accounts);
};

constexpr auto uaaFields = [](auto& info, auto& field) {
  field("user_name", info.Username);
  field("email", info.Email);
  field("user_id", info.UserGUID);
};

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

// The claims segment of a stored token as JSON text, or nullopt when it
// cannot be had.
std::optional<std::string> claimsText(std::string_view token) {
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
  return bytes;
}

// The token's claims as an Info, all or nothing: any claim of the wrong
// kind (the claims themselves not an object included), or claims that
// cannot be had, give an empty Info.
template <typename Info>
Info decodeClaims(std::string_view token) {
  std::optional<std::string> text = claimsText(token);
  if (!text) return {};
  Info info;
  std::string mismatch;
  if (!json::DecodeForgiving(*text, info, mismatch).ok() || !mismatch.empty()) return {};
  return info;
}

}  // namespace

const json::RecordType& RecordTypeOf(const AccountsInfo*);
const json::RecordType& RecordTypeOf(const IAMTokenInfo*);
const json::RecordType& RecordTypeOf(const UAATokenInfo*);
JSON_RECORD_TYPE(AccountsInfo, "AccountsInfo", accountsFields)
JSON_RECORD_TYPE(IAMTokenInfo, "IAMTokenInfo", iamFields)
JSON_RECORD_TYPE(UAATokenInfo, "UAATokenInfo", uaaFields)

std::optional<std::string> DecodeBase64URL(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') clean += c;
  return DecodeBase64(clean, Base64Alphabet::URL, Base64Padding::Padded);
}

IAMTokenInfo NewIAMTokenInfo(std::string_view token) { return decodeClaims<IAMTokenInfo>(token); }

UAATokenInfo NewUAATokenInfo(std::string_view token) { return decodeClaims<UAATokenInfo>(token); }

}  // namespace sdk::configuration
