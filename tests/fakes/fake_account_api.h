// FakeAccountApi: the account's dedicated configuration is `dedicated`
// (empty: a public account), its user messages `messages`.
//
// Log lines: the operation's name.
#pragma once

#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/account_api.h"

namespace fakes {

class FakeAccountApi : public FakeOf<cs::resources::AccountApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Status ResetAPIKey() override { return calls_.Record("ResetAPIKey"); }
  sdk::Status SetCredentials() override { return calls_.Record("SetCredentials"); }
  sdk::Status UnsetCredentials() override { return calls_.Record("UnsetCredentials"); }
  sdk::Result<model::DedicatedConfig> IsDedicated() override {
    return AnswerOr(calls_.Record("IsDedicated"), dedicated);
  }
  sdk::Result<std::vector<model::UserMessage>> GetMessages() override {
    if (auto failed = calls_.Record("GetMessages"); !failed) return failed.error();
    return messages;
  }

  model::DedicatedConfig dedicated;
  sdk::Result<std::vector<model::UserMessage>> messages = std::vector<model::UserMessage>{};
};

}  // namespace fakes
