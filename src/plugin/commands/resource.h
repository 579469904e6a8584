// Resource: the handler of "cluster-service-bind", "cluster-services",
// "cluster-service-unbind", "locations", "machine-types", "vlans", "subnets"
// and "messages".
#pragma once

#include "plugin/commands/handler.h"

namespace cs::commands {

class Resource : public Handler {
 public:
  using Handler::Handler;
  void Run(const ParseContext& parseContext) override;
};

}  // namespace cs::commands
