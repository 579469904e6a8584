/*
 * Words the two token errors for the user and builds the Basic authorization header value.
 */
#include "sdk/authentication/token.h"

#include <string>

#include "sdk/base/base64.h"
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

// Client "vk" with secret "s" encodes "vk:s" and gives "Basic dms6cw==". The client must hold no
// colon, since the receiver splits at the first one.
std::string BasicAuthorization(const std::string& client, const std::string& secret) {
  return "Basic " +
         EncodeBase64(client + ":" + secret, Base64Alphabet::Standard, Base64Padding::Padded);
}

}  // namespace sdk::authentication
