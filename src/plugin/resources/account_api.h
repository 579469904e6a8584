// AccountApi: what the service keeps per account: the API key it uses
// for the infrastructure, the infrastructure credentials, whether the
// account is a Dedicated one, and the messages for its users.
//
// Failures as in cluster_api.h.
#pragma once

#include <vector>

#include "model/dedicated_config.h"
#include "model/user_message.h"
#include "sdk/base/result.h"

namespace cs::resources {

class AccountApi {
 public:
  virtual ~AccountApi() = default;

  virtual sdk::Status ResetAPIKey() = 0;
  // Stores the infrastructure credentials the service client was made
  // with (they travel as headers, not as a body).
  virtual sdk::Status SetCredentials() = 0;
  virtual sdk::Status UnsetCredentials() = 0;
  virtual sdk::Result<model::DedicatedConfig> IsDedicated() = 0;
  virtual sdk::Result<std::vector<model::UserMessage>> GetMessages() = 0;
};

}  // namespace cs::resources
