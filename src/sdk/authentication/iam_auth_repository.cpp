#include "sdk/authentication/iam_auth_repository.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <utility>

#include "build_settings.h"
#include "sdk/base/environment.h"

namespace sdk::authentication {

namespace {

struct TokenResponse {
  std::string access_token;
  std::string refresh_token;
  std::string uaa_token;
  std::string uaa_refresh_token;
  std::string token_type;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TokenResponse, access_token, refresh_token,
                                                uaa_token, uaa_refresh_token, token_type)

}  // namespace

void from_json(const nlohmann::json& json, IAMError& error) {
  error.ErrorCode = json.value("errorCode", "");
  error.ErrorMessage = json.value("errorMessage", "");
  error.ErrorDetails = json.value("errorDetails", "");
}

std::string IAMTokenEndpoint(const std::string& apiEndpoint) {
  if (apiEndpoint.empty()) return "";
  static const std::regex firstLabel(R"((^https?://)?[^\.]+(\..+)+)");
  std::string endpoint = std::regex_replace(apiEndpoint, firstLabel, "$1iam$2");
  for (char c : endpoint) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
  }
  // Whatever scheme the endpoint named, tokens travel over https only.
  static const std::regex scheme(R"(^[A-Za-z][A-Za-z0-9+.\-]*://)");
  std::string rest = std::regex_replace(endpoint, scheme, "", std::regex_constants::format_first_only);
  std::string host = rest.substr(0, rest.find_first_of("/?#"));
  if (host.find(' ') != std::string::npos) return "";
  return "https://" + rest;
}

std::string IAMClientSecret() {
  std::string secret = Env().Get("VELMORA_IAM_CLIENT_SECRET");
  return secret.empty() ? settings::IAMClientSecret : secret;
}

IAMAuthRepository::IAMAuthRepository(std::shared_ptr<configuration::Reader> config,
                                     rest::Client client)
    : config_(std::move(config)), client_(std::move(client)) {}

Result<IAMTokens> IAMAuthRepository::RefreshToken(const std::string& refreshToken) {
  return getToken({{"grant_type", {"refresh_token"}}, {"refresh_token", {refreshToken}}});
}

Result<IAMTokens> IAMAuthRepository::AuthenticatePassword(const std::string& username,
                                                          const std::string& password) {
  return getToken({{"grant_type", {"password"}}, {"username", {username}}, {"password", {password}}});
}

Result<IAMTokens> IAMAuthRepository::AuthenticateAPIKey(const std::string& apiKey) {
  return getToken({{"grant_type", {"urn:orvane:params:oauth:grant-type:apikey"}}, {"apikey", {apiKey}}});
}

Result<IAMTokens> IAMAuthRepository::AuthenticateSSO(const std::string& passcode) {
  return getToken(
      {{"grant_type", {"urn:orvane:params:oauth:grant-type:passcode"}}, {"passcode", {passcode}}});
}

Result<IAMTokens> IAMAuthRepository::LinkAccounts(const std::string& refreshToken,
                                                  const LinkedAccounts& accounts) {
  return getToken({{"grant_type", {"refresh_token"}},
                   {"refresh_token", {refreshToken}},
                   {"bss_account", {accounts.BSSAccountID}},
                   {"ims_account", {accounts.IMSAccountID}}});
}

Result<IAMTokens> IAMAuthRepository::getToken(const rest::QueryValues& fields) {
  rest::Request request(IAMTokenEndpoint(config_->APIEndpoint()) + "/oidc/token");
  request.Method("POST")
      .Set("Authorization", BasicAuthorization("vk", IAMClientSecret()))
      .Field("response_type", "cloud_iam,uaa")
      .Field("uaa_client_id", "cf")
      .Field("uaa_client_secret", "");
  for (const auto& [name, values] : fields) {
    for (const auto& value : values) request.Field(name, value);
  }

  TokenResponse tokens;
  IAMError error;
  auto result = client_.Do(request, rest::Target::JSON(tokens), rest::Target::JSON(error));
  if (!result.ok()) return result.error();

  const int status = result.statusCode();
  const std::string& description = error.ErrorDetails.empty() ? error.ErrorMessage : error.ErrorDetails;
  if (error.ErrorCode == kIAMInvalidTokenCode) return InvalidTokenError{description}.AsError();
  if (!error.ErrorCode.empty() || status < 200 || status > 299) {
    return ServerError{status, error.ErrorCode, description}.AsError();
  }
  if (tokens.access_token.empty()) {
    return ServerError{status, "", "the response carries no access token"}.AsError();
  }
  return IAMTokens{
      Token{tokens.token_type + " " + tokens.access_token, tokens.refresh_token},
      Token{tokens.token_type + " " + tokens.uaa_token, tokens.uaa_refresh_token},
  };
}

}  // namespace sdk::authentication
