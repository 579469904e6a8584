/*
 * Turns each way of signing in into one form POST to the identity service and its answer into a
 * pair of tokens or an error. The public operations differ only in the form fields they choose;
 * getToken adds the common fields, sends the request and sorts the outcome. The address is derived
 * from the configured API endpoint on each request, so a changed endpoint counts from the next
 * call. The repository keeps no tokens: storing the returned pairs is left to the caller.
 */
#include "sdk/authentication/iam_auth_repository.h"

#include <cctype>
#include <string_view>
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
constexpr auto tokenResponseFields = [](auto& record, auto& field) {
  field("access_token", record.access_token);
  field("refresh_token", record.refresh_token);
  field("uaa_token", record.uaa_token);
  field("uaa_refresh_token", record.uaa_refresh_token);
  field("token_type", record.token_type);
};
JSON_RECORD_TYPE(TokenResponse, "TokenResponse", tokenResponseFields)

constexpr auto iamErrorFields = [](auto& record, auto& field) {
  field("errorCode", record.ErrorCode);
  field("errorMessage", record.ErrorMessage);
  field("errorDetails", record.ErrorDetails);
};

// "api.eu-de.x" -> "iam.eu-de.x": the first run of characters other than
// "." that is ended by a dot with text after it becomes "iam", after a
// leading "http://" or "https://" when there is one. Text without such a
// run comes back unchanged.
std::string replaceFirstLabel(const std::string& text) {
  // Position of the dot ending the label at `start`, or npos when the label is empty, has no dot,
  // or the dot ends the text: "api.x" gives 3, "api." gives npos.
  auto labelEnd = [&text](size_t start) -> size_t {
    if (start >= text.size() || text[start] == '.') return std::string::npos;
    size_t dot = text.find('.', start);
    return dot != std::string::npos && dot + 1 < text.size() ? dot : std::string::npos;
  };
  for (std::string_view scheme : {"https://", "http://"}) {
    if (text.compare(0, scheme.size(), scheme) != 0) continue;
    if (size_t dot = labelEnd(scheme.size()); dot != std::string::npos) {
      return std::string(scheme) + "iam" + text.substr(dot);
    }
  }
  for (size_t start = 0; start < text.size(); ++start) {
    if (size_t dot = labelEnd(start); dot != std::string::npos) {
      return text.substr(0, start) + "iam" + text.substr(dot);
    }
  }
  return text;
}

// The length of a leading "<scheme>://", or 0.
size_t schemePrefixLength(const std::string& text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0]))) return 0;
  size_t i = 1;
  while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                             text[i] == '-' || text[i] == '.')) {
    ++i;
  }
  return text.compare(i, 3, "://") == 0 ? i + 3 : 0;
}

}  // namespace

JSON_RECORD_TYPE(IAMError, "IAMError", iamErrorFields)

std::string IAMTokenEndpoint(const std::string& apiEndpoint) {
  if (apiEndpoint.empty()) return "";
  // No URL holds control characters.
  for (char c : apiEndpoint) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "";
  }
  std::string endpoint = replaceFirstLabel(apiEndpoint);
  // Whatever scheme the endpoint named, tokens travel over https only.
  std::string rest = endpoint.substr(schemePrefixLength(endpoint));
  // Only the host is checked for spaces, so it is cut at the first "/", "?" or "#"; the returned
  // address keeps everything after it.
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
  return getToken(
      {{"grant_type", {"password"}}, {"username", {username}}, {"password", {password}}});
}

Result<IAMTokens> IAMAuthRepository::AuthenticateAPIKey(const std::string& apiKey) {
  return getToken(
      {{"grant_type", {"urn:orvane:params:oauth:grant-type:apikey"}}, {"apikey", {apiKey}}});
}

Result<IAMTokens> IAMAuthRepository::AuthenticateSSO(const std::string& passcode) {
  return getToken(
      {{"grant_type", {"urn:orvane:params:oauth:grant-type:passcode"}}, {"passcode", {passcode}}});
}

// The same grant as RefreshToken; the two account fields alone make it a linking request.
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
  // The grant's own fields follow the common ones; a name with several values is sent once per
  // value.
  for (const auto& [name, values] : fields) {
    for (const auto& value : values) request.Field(name, value);
  }

  // Both records start empty, and the checks below read an empty field as one the service did not
  // send.
  TokenResponse tokens;
  IAMError error;
  auto result = client_.Do(request, rest::Target::JSON(tokens), rest::Target::JSON(error));
  if (!result.ok()) return result.error();

  const int status = result.statusCode();
  const std::string& description =
      error.ErrorDetails.empty() ? error.ErrorMessage : error.ErrorDetails;
  // Tested before the general case, which matches every non-empty code and would hide a refused
  // token behind a ServerError.
  if (error.ErrorCode == kIAMInvalidTokenCode) return InvalidTokenError{description}.AsError();
  // An error code counts even under a 2xx status, and a status such as 503 counts even without a
  // code.
  if (!error.ErrorCode.empty() || status < 200 || status > 299) {
    return ServerError{status, error.ErrorCode, description}.AsError();
  }
  if (tokens.access_token.empty()) {
    return ServerError{status, "", "the response carries no access token"}.AsError();
  }
  // One token type serves both pairs: "Bearer" and "abc" become "Bearer abc". Refresh tokens stay
  // bare, as RefreshToken sends them back in a form field.
  return IAMTokens{
      Token{tokens.token_type + " " + tokens.access_token, tokens.refresh_token},
      Token{tokens.token_type + " " + tokens.uaa_token, tokens.uaa_refresh_token},
  };
}

}  // namespace sdk::authentication
