/*
 * Logs a user in by pointing the host configuration at an API endpoint, asking the identity client
 * for tokens and storing what comes back. Login checks its flags before it touches the
 * configuration, then clears the old session and sets the endpoint. Tokens, account, region and
 * the addresses of the sibling services are stored only once the access token has yielded a user
 * ID and an account ID.
 */
#include "vk/login_command.h"

#include <iostream>
#include <regex>

#include "sdk/authentication/iam_auth_repository.h"
#include "sdk/configuration/token_info.h"
#include "vk/host_context.h"

namespace vk {
namespace {

struct LoginOptions {
  std::string apiKey;
  std::string username;
  std::string password;
  std::string endpoint;
  std::string region = "us-south";
};

}  // namespace

std::string ServiceURLFor(const std::string& apiEndpoint, const std::string& label) {
  if (apiEndpoint.empty()) return "";
  static const std::regex host(R"((^https?://)?[^\.]+(\..+)+)");
  std::string replaced = std::regex_replace(apiEndpoint, host, "$1" + label + "$2");
  auto scheme = replaced.find("://");
  return "https://" + (scheme == std::string::npos ? replaced : replaced.substr(scheme + 3));
}

int Login(const std::vector<std::string>& args) {
  LoginOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Takes the next argument and moves `i` past it. A flag at the end of the line gets an empty
    // value, so a trailing "-a" ends in the missing endpoint message below.
    auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : ""; };
    if (flag == "--apikey")
      options.apiKey = value();
    else if (flag == "-a")
      options.endpoint = value();
    else if (flag == "-u")
      options.username = value();
    else if (flag == "-p")
      options.password = value();
    else if (flag == "-r")
      options.region = value();
    else
      return Fail("Incorrect Usage: unknown flag " + flag);
  }
  if (options.endpoint.empty()) return Fail("Incorrect Usage: the API endpoint (-a) is required");
  if (options.apiKey.empty() && options.username.empty())
    return Fail("Incorrect Usage: give --apikey KEY or -u USER -p PASSWORD");
  if (options.endpoint.find("://") == std::string::npos)
    options.endpoint = "https://" + options.endpoint;

  std::cout << "API endpoint: " << options.endpoint << "\nAuthenticating...\n";
  // The identity client reads the endpoint from the host configuration,
  // as the host does: the endpoint is targeted first, then authenticated.
  auto config = HostConfig();
  // The old session goes before the request is made, so a failed login does not bring it back.
  config->ClearSession();
  config->SetAPIEndpoint(options.endpoint);
  config->SetAPIVersion("3.0.0");
  sdk::authentication::IAMAuthRepository identity(config, sdk::rest::Client());
  // An API key wins when both it and a user name are given.
  auto tokens = options.apiKey.empty()
                    ? identity.AuthenticatePassword(options.username, options.password)
                    : identity.AuthenticateAPIKey(options.apiKey);
  if (!tokens) return Fail(tokens.error().message);

  const std::string& accessToken = tokens->IAM.AccessToken;
  auto info = sdk::configuration::NewIAMTokenInfo(accessToken);
  if (info.IAMID.empty() || info.Accounts.AccountID.empty())
    return Fail("The identity service answered without a usable token.");
  nlohmann::json claims = TokenClaims(accessToken);
  std::string accountName;
  if (auto account = claims.find("account"); account != claims.end() && account->is_object())
    accountName = account->value("name", std::string());

  config->SetAuthenticationEndpoint(ServiceURLFor(options.endpoint, "login"));
  config->SetUAAEndpoint(ServiceURLFor(options.endpoint, "uaa"));
  config->SetUAAToken(tokens->UAA.AccessToken);
  config->SetUAARefreshToken(tokens->UAA.RefreshToken);
  config->SetConsoleEndpoint(ServiceURLFor(options.endpoint, "console"));
  config->SetRegion({"orvane:yp:" + options.region, options.region, "public"});
  config->SetIAMToken(accessToken);
  config->SetIAMRefreshToken(tokens->IAM.RefreshToken);
  config->SetAccount({info.Accounts.AccountID, accountName, info.IAMID});

  // An account named "Demo" with the ID "42" shows as "Demo (42)"; without a name the ID stands
  // alone.
  std::string account = accountName.empty() ? info.Accounts.AccountID
                                            : accountName + " (" + info.Accounts.AccountID + ")";
  // UserName reads the stored configuration, so this summary has to follow the setters above.
  std::cout << "OK\n\nTargeted account " << account << "\nTargeted region " << options.region
            << "\n\nAPI endpoint:   " << options.endpoint << "\nRegion:         " << options.region
            << "\nUser:           " << UserName() << "\nAccount:        " << account << "\n";
  return 0;
}

int Logout() {
  HostConfig()->ClearSession();
  std::cout << "Logging out...\nOK\n";
  return 0;
}

}  // namespace vk
