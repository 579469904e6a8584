#include "vk/login_command.h"

#include <iostream>
#include <regex>

#include "build_settings.h"
#include "sdk/base/environment.h"
#include "sdk/configuration/token_info.h"
#include "sdk/rest/client.h"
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

std::string ClientSecret() {
  std::string fromEnvironment = sdk::Env().Get("VELMORA_IAM_CLIENT_SECRET");
  return fromEnvironment.empty() ? settings::IAMClientSecret : fromEnvironment;
}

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
    auto value = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : ""; };
    if (flag == "--apikey") options.apiKey = value();
    else if (flag == "-a") options.endpoint = value();
    else if (flag == "-u") options.username = value();
    else if (flag == "-p") options.password = value();
    else if (flag == "-r") options.region = value();
    else return Fail("Incorrect Usage: unknown flag " + flag);
  }
  if (options.endpoint.empty()) return Fail("Incorrect Usage: the API endpoint (-a) is required");
  if (options.apiKey.empty() && options.username.empty())
    return Fail("Incorrect Usage: give --apikey KEY or -u USER -p PASSWORD");
  if (options.endpoint.find("://") == std::string::npos)
    options.endpoint = "https://" + options.endpoint;

  std::cout << "API endpoint: " << options.endpoint << "\nAuthenticating...\n";
  std::string tokenURL = ServiceURLFor(options.endpoint, "iam") + "/oidc/token";
  auto request = sdk::rest::NewRequest(tokenURL)
                     .Method("POST")
                     .Set("Authorization", "Basic " + Base64("vk:" + ClientSecret()))
                     .Field("response_type", "cloud_iam,uaa")
                     .Field("uaa_client_id", "cf")
                     .Field("uaa_client_secret", "");
  if (!options.apiKey.empty()) {
    request.Field("grant_type", "urn:orvane:params:oauth:grant-type:apikey")
        .Field("apikey", options.apiKey);
  } else {
    request.Field("grant_type", "password")
        .Field("username", options.username)
        .Field("password", options.password);
  }
  nlohmann::json tokens, failure;
  sdk::rest::Client client;
  auto result =
      client.Do(request, sdk::rest::Target::JSON(tokens), sdk::rest::Target::JSON(failure));
  if (!result.ok()) return Fail(result.error().message);
  if (result.statusCode() < 200 || result.statusCode() > 299) {
    std::string message = failure.value("errorMessage", std::string());
    std::string code = failure.value("errorCode", std::string());
    return Fail((message.empty() ? "Login failed with status " + std::to_string(result.statusCode())
                                 : message) +
                (code.empty() ? "" : " (" + code + ")"));
  }
  std::string type = tokens.value("token_type", std::string("Bearer"));
  std::string accessToken = type + " " + tokens.value("access_token", std::string());
  nlohmann::json claims = TokenClaims(accessToken);
  auto info = sdk::configuration::NewIAMTokenInfo(accessToken);
  if (info.IAMID.empty() || info.Accounts.AccountID.empty())
    return Fail("The identity service answered without a usable token.");
  std::string accountName;
  if (auto account = claims.find("account"); account != claims.end() && account->is_object())
    accountName = account->value("name", std::string());

  auto config = HostConfig();
  config->ClearSession();
  config->SetAPIEndpoint(options.endpoint);
  config->SetAPIVersion("3.0.0");
  config->SetAuthenticationEndpoint(ServiceURLFor(options.endpoint, "login"));
  config->SetUAAEndpoint(ServiceURLFor(options.endpoint, "uaa"));
  config->SetUAAToken(type + " " + tokens.value("uaa_token", std::string()));
  config->SetUAARefreshToken(tokens.value("uaa_refresh_token", std::string()));
  config->SetConsoleEndpoint(ServiceURLFor(options.endpoint, "console"));
  config->SetRegion({"orvane:yp:" + options.region, options.region, "public"});
  config->SetIAMToken(accessToken);
  config->SetIAMRefreshToken(tokens.value("refresh_token", std::string()));
  config->SetAccount({info.Accounts.AccountID, accountName, info.IAMID});

  std::string account = accountName.empty() ? info.Accounts.AccountID
                                            : accountName + " (" + info.Accounts.AccountID + ")";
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
