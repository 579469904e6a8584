// EventHandler: the "webhook-create" command, after the service prologue
// (prologue.h) without the account kind.
//
// Reads --cluster, --type and --url (required, in that order, so only the
// first missing one is reported) and --level (default "Warning"), trimmed,
// and registers the webhook for the cluster; the service validates the
// values.
#pragma once

#include <memory>

#include "plugin/commands/handlers/handler.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::commands {

inline constexpr const char* kDefaultWebhookLevel = resources::kDefaultWebhookLevel;

class EventHandler : public ServiceHandler {
 public:
  static constexpr AccountCheck kAccountCheck = AccountCheck::kSkip;
  using ServiceHandler::ServiceHandler;

  void createWebhook(const ParseContext& parseContext);
};

}  // namespace cs::commands
