// Claims read from the access tokens stored in the host configuration.
//
// A stored token is the text of an Authorization header: a token type, one
// space, and a JSON Web Token. Only the claims segment is decoded; no
// signature is verified and no expiry judged here. Decoding is all or
// nothing: a token that cannot be decoded, or whose known claims have the
// wrong JSON kind, yields a record with every field empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk::configuration {

struct AccountsInfo {
  std::string AccountID;     // claim "account"."bss", the billing account
  std::string IMSAccountID;  // claim "account"."ims", the infrastructure account
  bool operator==(const AccountsInfo&) const = default;
};

struct IAMTokenInfo {
  std::string IAMID;  // claim "iam_id"
  AccountsInfo Accounts;
  bool operator==(const IAMTokenInfo&) const = default;
};

struct UAATokenInfo {
  std::string Username;  // claim "user_name"
  std::string Email;     // claim "email"
  std::string UserGUID;  // claim "user_id"
  bool operator==(const UAATokenInfo&) const = default;
};

IAMTokenInfo NewIAMTokenInfo(std::string_view token);
UAATokenInfo NewUAATokenInfo(std::string_view token);

// Decodes base64 in the URL-safe alphabet with "=" padding (line breaks are
// skipped); nullopt for any other character, a bad length or bad padding.
std::optional<std::string> DecodeBase64URL(std::string_view text);

}  // namespace sdk::configuration
