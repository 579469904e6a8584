// UAARepository: the client of the UAA server's OAuth token endpoint.
//
// Every operation POSTs a form to AuthenticationEndpoint + "/oauth/token",
// authenticated as client "cf" with an empty secret, and returns the new
// access token (with its type) and refresh token, or an error:
// - a transport or decoding failure of the REST client, unchanged;
// - InvalidTokenError for the error "invalid-token";
// - ServerError for any other error, and for a refusal (status outside
//   200-299) or a success that carries no access token.
#pragma once

#include <memory>
#include <string>

#include "sdk/authentication/token.h"
#include "sdk/base/result.h"
#include "sdk/configuration/core_config.h"
#include "sdk/json/record_codec.h"
#include "sdk/rest/client.h"

namespace sdk::authentication {

// The UAA server's error record.
struct UAAError {
  std::string Error;
  std::string ErrorDescription;
};
// Read from "error" and "error_description".
const json::RecordType& RecordTypeOf(const UAAError*);

class UAARepository {
 public:
  UAARepository(std::shared_ptr<configuration::Reader> config, rest::Client client);

  Result<Token> RefreshToken(const std::string& refreshToken);
  Result<Token> AuthenticatePassword(const std::string& username, const std::string& password);
  Result<Token> AuthenticateSSO(const std::string& passcode);
  Result<Token> AuthenticateAPIKey(const std::string& apiKey);

 private:
  Result<Token> getToken(const rest::QueryValues& fields);

  std::shared_ptr<configuration::Reader> config_;
  rest::Client client_;
};

inline constexpr const char* kUAAInvalidTokenCode = "invalid-token";

}  // namespace sdk::authentication
