/*
 * Trades a credential for a token pair at the UAA server. The public operations differ only in the
 * form fields they build; getToken adds the shared parts, posts the form and sorts the reply into
 * a Token or an Error. The JSON field lists tell the REST client how to fill the success and error
 * records that getToken then inspects.
 */
#include "sdk/authentication/uaa_repository.h"

#include <utility>

namespace sdk::authentication {

namespace {

struct TokenResponse {
  std::string access_token;
  std::string token_type;
  std::string refresh_token;
};
constexpr auto tokenResponseFields = [](auto& record, auto& field) {
  field("access_token", record.access_token);
  field("token_type", record.token_type);
  field("refresh_token", record.refresh_token);
};
JSON_RECORD_TYPE(TokenResponse, "TokenResponse", tokenResponseFields)

constexpr auto uaaErrorFields = [](auto& record, auto& field) {
  field("error", record.Error);
  field("error_description", record.ErrorDescription);
};

}  // namespace

JSON_RECORD_TYPE(UAAError, "UAAError", uaaErrorFields)

UAARepository::UAARepository(std::shared_ptr<configuration::Reader> config, rest::Client client)
    : config_(std::move(config)), client_(std::move(client)) {}

Result<Token> UAARepository::RefreshToken(const std::string& refreshToken) {
  return getToken({{"grant_type", {"refresh_token"}}, {"refresh_token", {refreshToken}}});
}

Result<Token> UAARepository::AuthenticatePassword(const std::string& username,
                                                  const std::string& password) {
  return getToken(
      {{"grant_type", {"password"}}, {"username", {username}}, {"password", {password}}});
}

Result<Token> UAARepository::AuthenticateSSO(const std::string& passcode) {
  return getToken({{"grant_type", {"password"}}, {"passcode", {passcode}}});
}

Result<Token> UAARepository::AuthenticateAPIKey(const std::string& apiKey) {
  // An API key travels as the password of the fixed user name "apikey", within an ordinary
  // password grant.
  return getToken({{"grant_type", {"password"}}, {"username", {"apikey"}}, {"password", {apiKey}}});
}

Result<Token> UAARepository::getToken(const rest::QueryValues& fields) {
  rest::Request request(config_->AuthenticationEndpoint() + "/oauth/token");
  request.Method("POST").Set("Authorization", BasicAuthorization("cf", "")).Field("scope", "");
  for (const auto& [name, values] : fields) {
    for (const auto& value : values) request.Field(name, value);
  }

  TokenResponse tokens;
  UAAError error;
  // Both records start out empty and the checks below rely on it: an empty error.Error means that
  // no error code was decoded.
  auto result = client_.Do(request, rest::Target::JSON(tokens), rest::Target::JSON(error));
  if (!result.ok()) return result.error();

  const int status = result.statusCode();
  // Tested before the general case, which would also match this code and report it as a
  // ServerError.
  if (error.Error == kUAAInvalidTokenCode)
    return InvalidTokenError{error.ErrorDescription}.AsError();
  // An error code counts even with status 200, and a status such as 500 counts even without a
  // code.
  if (!error.Error.empty() || status < 200 || status > 299) {
    return ServerError{status, error.Error, error.ErrorDescription}.AsError();
  }
  if (tokens.access_token.empty()) {
    return ServerError{status, "", "the response carries no access token"}.AsError();
  }
  return Token{tokens.token_type + " " + tokens.access_token, tokens.refresh_token};
}

}  // namespace sdk::authentication
