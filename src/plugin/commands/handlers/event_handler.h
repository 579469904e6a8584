// EventHandler: the "webhook-create" command.
//
// Reads --cluster, --type and --url (required, in that order, so only the
// first missing one is reported) and --level (default "Warning"), trimmed,
// and registers the webhook for the cluster; the service validates the
// values.
#pragma once

#include <memory>

#include "plugin/commands/handlers/handler.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::resources {
class ServiceApi;
}

namespace cs::commands {

inline constexpr const char* kDefaultWebhookLevel = resources::kDefaultWebhookLevel;

class EventHandler : public Handler {
 public:
  using Handler::Handler;
  CommandAction Action(std::string_view word) override;

 private:
  void prologue(const ParseContext& parseContext);
  void createWebhook(const ParseContext& parseContext);

  std::shared_ptr<resources::ServiceApi> endpoint_;
};

}  // namespace cs::commands
