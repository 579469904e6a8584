// Token claims: the input is an access token as the host configuration
// stores it ("Bearer <jwt>"), read by the service client's expiry check and
// by the host configuration's claim readers, with the base64 decoders under
// them.
//
// Invariants: nothing throws; base64 decoding inverts encoding in both
// alphabets and both padding forms.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plugin/resources/jwt_claims.h"
#include "sdk/base/base64.h"
#include "sdk/configuration/token_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view token(reinterpret_cast<const char*>(data), size);

  if (auto claims = cs::resources::parseJWTToken(token); claims.ok()) {
    (void)cs::resources::IsTokenInvalidAt(*claims, 1'700'000'000);
    (void)cs::resources::IsTokenInvalidAt(*claims, INT64_MAX);
    (void)cs::resources::IsTokenInvalidAt(*claims, INT64_MIN);
  }
  (void)sdk::configuration::NewIAMTokenInfo(token);
  (void)sdk::configuration::NewUAATokenInfo(token);
  (void)sdk::configuration::DecodeBase64URL(token);

  for (auto alphabet : {sdk::Base64Alphabet::Standard, sdk::Base64Alphabet::URL}) {
    for (auto padding : {sdk::Base64Padding::Padded, sdk::Base64Padding::Unpadded}) {
      (void)sdk::DecodeBase64(token, alphabet, padding);
      auto decoded =
          sdk::DecodeBase64(sdk::EncodeBase64(token, alphabet, padding), alphabet, padding);
      FUZZ_CHECK(decoded && *decoded == token, "base64 decoding inverts encoding");
    }
  }
  auto hostForm = sdk::configuration::DecodeBase64URL(
      sdk::EncodeBase64(token, sdk::Base64Alphabet::URL, sdk::Base64Padding::Padded));
  FUZZ_CHECK(hostForm && *hostForm == token, "the claims decoder reads padded base64url");
  return 0;
}
