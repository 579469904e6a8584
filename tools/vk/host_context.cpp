#include "vk/host_context.h"

#include <cstdlib>
#include <iostream>

#include "sdk/configuration/token_info.h"

namespace vk {

std::shared_ptr<sdk::configuration::ReadWriter> HostConfig() {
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

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                     (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(value >> shift) & 63];
  }
  if (size_t rest = bytes.size() - i; rest > 0) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(value >> 18) & 63];
    out += kAlphabet[(value >> 12) & 63];
    out += rest == 2 ? kAlphabet[(value >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

nlohmann::json TokenClaims(const std::string& token) {
  std::string jwt = token.substr(token.find(' ') == std::string::npos ? 0 : token.find(' ') + 1);
  auto first = jwt.find('.');
  auto second = first == std::string::npos ? first : jwt.find('.', first + 1);
  if (second == std::string::npos) return nlohmann::json::object();
  std::string segment = jwt.substr(first + 1, second - first - 1);
  while (segment.size() % 4 != 0) segment += '=';
  auto decoded = sdk::configuration::DecodeBase64URL(segment);
  if (!decoded) return nlohmann::json::object();
  auto claims = nlohmann::json::parse(*decoded, nullptr, false);
  return claims.is_object() ? claims : nlohmann::json::object();
}

std::string UserName() {
  auto config = HostConfig();
  if (std::string name = config->Username(); !name.empty()) return name;
  nlohmann::json claims = TokenClaims(config->IAMToken());
  if (auto email = claims.find("email"); email != claims.end() && email->is_string())
    return email->get<std::string>();
  return config->IAMID();
}

}  // namespace vk
