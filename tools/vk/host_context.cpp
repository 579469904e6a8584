/*
 * Gives the commands one shared configuration store, a common way to report failure, and a user
 * name taken from that store or from the token in it.
 */
#include "vk/host_context.h"

#include <cstdlib>
#include <iostream>

#include "sdk/configuration/token_info.h"

namespace vk {

std::shared_ptr<sdk::configuration::ReadWriter> HostConfig() {
  // Built on the first call and shared by later ones, so a change made through one pointer shows
  // through the others.
  static std::shared_ptr<sdk::configuration::ReadWriter> config =
      sdk::configuration::NewCoreConfig([](const sdk::Error& error) {
        std::cout << "FAILED\nconfiguration error: " << error.message << std::endl;
        std::exit(1);
      });
  return config;
}

int Fail(const std::string& message) {
  std::cout << "FAILED\n" << message << std::endl;
  return 1;
}

nlohmann::json TokenClaims(const std::string& token) {
  std::string jwt = token.substr(token.find(' ') == std::string::npos ? 0 : token.find(' ') + 1);
  auto first = jwt.find('.');
  auto second = first == std::string::npos ? first : jwt.find('.', first + 1);
  if (second == std::string::npos) return nlohmann::json::object();
  // JWT segments carry no padding, so it is restored up to a multiple of four: 6 characters gain
  // two "=".
  std::string segment = jwt.substr(first + 1, second - first - 1);
  while (segment.size() % 4 != 0) segment += '=';
  auto decoded = sdk::configuration::DecodeBase64URL(segment);
  if (!decoded) return nlohmann::json::object();
  auto claims = nlohmann::json::parse(*decoded, nullptr, false);
  return claims.is_object() ? claims : nlohmann::json::object();
}

// Falls back from the stored name to the token's "email" claim, and from there to the IAM ID.
std::string UserName() {
  auto config = HostConfig();
  if (std::string name = config->Username(); !name.empty()) return name;
  nlohmann::json claims = TokenClaims(config->IAMToken());
  if (auto email = claims.find("email"); email != claims.end() && email->is_string())
    return email->get<std::string>();
  return config->IAMID();
}

}  // namespace vk
