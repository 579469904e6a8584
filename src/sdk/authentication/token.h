// Token pairs handed out by the token endpoints, and the two errors a token
// endpoint reports beyond transport failures.
#pragma once

#include <string>

#include "sdk/base/result.h"

namespace sdk::authentication {

// AccessToken carries its type: "Bearer eyJ...".
struct Token {
  std::string AccessToken;
  std::string RefreshToken;

  bool operator==(const Token&) const = default;
};

// The refresh token (or credential) was refused.
struct InvalidTokenError {
  std::string Description;

  // Translated "Invalid token: " followed by the description.
  std::string Text() const;
  sdk::Error AsError() const { return sdk::Error(Text()); }
};

// Any other refusal by the token endpoint.
struct ServerError {
  int StatusCode = 0;
  std::string ErrorCode;
  std::string Description;

  // Translated "Remote server error. Status code: <code>, error code:
  // <error code>, message: <description>".
  std::string Text() const;
  sdk::Error AsError() const { return sdk::Error(Text()); }
};

// "Basic " and the standard base64 of "<client>:<secret>".
std::string BasicAuthorization(const std::string& client, const std::string& secret);

}  // namespace sdk::authentication
