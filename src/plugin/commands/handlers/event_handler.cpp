/*
 * Reads the webhook flags in a fixed order, registers the webhook with the service and prints OK,
 * or ends the command with the service's error.
 */
#include "plugin/commands/handlers/event_handler.h"

#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/resources/service_api.h"

namespace cs::commands {

void EventHandler::createWebhook(const ParseContext& parseContext) {
  const std::string cluster = GetRequiredString(flags::kCluster, std::nullopt, parseContext, ui_);
  const std::string type = GetRequiredString(flags::kType, std::nullopt, parseContext, ui_);
  const std::string url = GetRequiredString(flags::kURL, std::nullopt, parseContext, ui_);
  // Passing a default makes this flag optional, whereas std::nullopt above makes a missing flag an
  // error.
  const std::string level =
      GetRequiredString(flags::kLevel, std::string(kDefaultWebhookLevel), parseContext, ui_);
  const model::ClusterWebhook webhook{
      .ClusterID = cluster, .Type = type, .URL = url, .Level = level};
  // The cluster is passed twice: as the call's argument and as ClusterID inside the webhook.
  if (auto registered = endpoint_->Webhooks().RegisterWebhook(cluster, webhook); !registered) {
    FailWithError(registered.error(), ui_);
  }
  ui_.Ok();
}

}  // namespace cs::commands
