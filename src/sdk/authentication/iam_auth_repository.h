// IAMAuthRepository: the client of the identity service's token endpoint.
//
// Every operation POSTs a form to IAMTokenEndpoint(APIEndpoint) +
// "/oidc/token", authenticated as the host CLI's client "vk", and asks for
// both token pairs at once ("response_type" "cloud_iam,uaa"). The answer is
// the identity pair and the UAA pair, or an error:
// - a transport or decoding failure of the REST client, unchanged;
// - InvalidTokenError for the code "VKNIM0407E";
// - ServerError for any other code, and for a refusal (status outside
//   200-299) or a success that carries no access token, so that a broken
//   answer never replaces stored tokens with empty ones.
#pragma once

#include <memory>
#include <string>

#include "sdk/authentication/token.h"
#include "sdk/base/result.h"
#include "sdk/configuration/core_config.h"
#include "sdk/json/record_codec.h"
#include "sdk/rest/client.h"

namespace sdk::authentication {

// The identity token endpoint beside a host API endpoint: the first label
// of the host becomes "iam" and the scheme "https"
// ("http://api.eu-de.x.example" gives "https://iam.eu-de.x.example"). An
// empty or unusable endpoint gives "".
std::string IAMTokenEndpoint(const std::string& apiEndpoint);

// The client secret sent with the client id "vk": VELMORA_IAM_CLIENT_SECRET
// when set and non-empty, else the build setting.
std::string IAMClientSecret();

// Both pairs one identity token request returns.
struct IAMTokens {
  Token IAM;
  Token UAA;
};

// The accounts LinkAccounts binds to the session.
struct LinkedAccounts {
  std::string BSSAccountID;  // billing account
  std::string IMSAccountID;  // infrastructure account
};

// The identity service's error record.
struct IAMError {
  std::string ErrorCode;
  std::string ErrorMessage;
  std::string ErrorDetails;
};
// Read from "errorCode", "errorMessage" and "errorDetails".
const json::RecordType& RecordTypeOf(const IAMError*);

class IAMAuthRepository {
 public:
  IAMAuthRepository(std::shared_ptr<configuration::Reader> config, rest::Client client);

  Result<IAMTokens> RefreshToken(const std::string& refreshToken);
  Result<IAMTokens> AuthenticatePassword(const std::string& username, const std::string& password);
  Result<IAMTokens> AuthenticateAPIKey(const std::string& apiKey);
  Result<IAMTokens> AuthenticateSSO(const std::string& passcode);
  Result<IAMTokens> LinkAccounts(const std::string& refreshToken, const LinkedAccounts& accounts);

 private:
  Result<IAMTokens> getToken(const rest::QueryValues& fields);

  std::shared_ptr<configuration::Reader> config_;
  rest::Client client_;
};

// The code with which the identity service refuses a token.
inline constexpr const char* kIAMInvalidTokenCode = "VKNIM0407E";

}  // namespace sdk::authentication
