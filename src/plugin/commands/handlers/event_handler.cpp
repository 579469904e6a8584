#include "plugin/commands/handlers/event_handler.h"

#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/resources/service_api.h"

namespace cs::commands {

CommandAction EventHandler::Action(std::string_view word) {
  return bind<EventHandler>(word, &EventHandler::prologue,
                            {{"createWebhook", &EventHandler::createWebhook}});
}

void EventHandler::prologue(const ParseContext&) {
  AssertConfigured(context_, ui_);
  endpoint_ = MakeEndpoint(context_, "", "");
}

void EventHandler::createWebhook(const ParseContext& parseContext) {
  const std::string cluster = GetRequiredString("cluster", std::nullopt, parseContext, ui_);
  const std::string type = GetRequiredString("type", std::nullopt, parseContext, ui_);
  const std::string url = GetRequiredString("url", std::nullopt, parseContext, ui_);
  const std::string level =
      GetRequiredString("level", std::string(kDefaultWebhookLevel), parseContext, ui_);
  const model::ClusterWebhook webhook{
      .ClusterID = cluster, .Type = type, .URL = url, .Level = level};
  if (auto registered = endpoint_->Webhooks().RegisterWebhook(cluster, webhook); !registered) {
    FailWithError(registered.error(), ui_);
  }
  ui_.Ok();
}

}  // namespace cs::commands
