/*
 * Registers a webhook for a cluster with the service once an account is known to be configured;
 * for a different command word it does nothing more after making the endpoint.
 */
#include "plugin/commands/event.h"

#include "plugin/commands/account.h"
#include "plugin/commands/endpoint_factory.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "plugin/resources/zorvan_endpoint.h"

namespace cs::commands {

void Event::Run(const ParseContext& parseContext) {
  AssertConfigured(context_, ui_);
  auto endpoint = MakeEndpoint(context_, "", "");
  if (parseContext.Command() != "webhook-create") return;
  const std::string cluster = GetRequiredString("cluster", std::nullopt, parseContext, ui_);
  const std::string type = GetRequiredString("type", std::nullopt, parseContext, ui_);
  const std::string url = GetRequiredString("url", std::nullopt, parseContext, ui_);
  // The level is the one value with a fallback, kDefaultWebhookLevel; the other three pass nullopt
  // and so have none.
  const std::string level =
      GetRequiredString("level", std::string(kDefaultWebhookLevel), parseContext, ui_);
  if (auto registered = endpoint->RegisterWebhook(cluster, cluster, type, url, level);
      !registered) {
    FailWithError(registered.error().Text(), ui_);
  }
  ui_.Ok();
}

}  // namespace cs::commands
