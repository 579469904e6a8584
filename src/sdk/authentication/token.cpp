#include "sdk/authentication/token.h"

#include <openssl/evp.h>

#include <string>
#include <vector>

#include "sdk/i18n/translate.h"

namespace sdk::authentication {

std::string InvalidTokenError::Text() const {
  return sdk::i18n::T("Invalid token: ") + Description;
}

std::string ServerError::Text() const {
  return sdk::i18n::T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, message: "
      "{{.Message}}",
      {{"StatusCode", std::to_string(StatusCode)},
       {"ErrorCode", ErrorCode},
       {"Message", Description}});
}

std::string BasicAuthorization(const std::string& client, const std::string& secret) {
  const std::string credentials = client + ":" + secret;
  std::vector<unsigned char> encoded(4 * ((credentials.size() + 2) / 3) + 1);
  int length =
      EVP_EncodeBlock(encoded.data(), reinterpret_cast<const unsigned char*>(credentials.data()),
                      static_cast<int>(credentials.size()));
  return "Basic " +
         std::string(reinterpret_cast<const char*>(encoded.data()), static_cast<size_t>(length));
}

}  // namespace sdk::authentication
