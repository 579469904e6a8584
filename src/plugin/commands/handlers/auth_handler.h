// AuthHandler: "api", "api-key-reset", "credentials-set" and "credentials-unset".
//
// "api" without an argument shows the endpoint, API version and SSL
// preference; with one it stores them and probes the endpoint (plain HTTP
// only with --insecure; the endpoint is stored as typed). The other three
// need a configured account and call the service: the API key reset after a
// confirmation, the credential commands with the infrastructure user name
// and API key travelling only as request headers.
#pragma once

#include "plugin/commands/handlers/handler.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::commands {

// Plug-in settings of the "api" command.
inline constexpr const char* kAPIVersionKey = resources::kAPIVersionKey;
inline constexpr const char* kSkipSSLKey = resources::kSkipSSLValidationKey;
inline constexpr const char* kAPIVersionDefault = resources::kDefaultAPIVersion;

// No shared prologue: "api" works without an account, so each operation
// checks for one itself.
class AuthHandler : public Handler {
 public:
  using Handler::Handler;

  void api(const ParseContext& parseContext);
  void apiKeyReset(const ParseContext& parseContext);
  void credentialsSet(const ParseContext& parseContext);
  void credentialsUnset(const ParseContext& parseContext);
};

}  // namespace cs::commands
