// Alb: the handler of "alb-types", "albs", "alb-get" and "alb-configure".
#pragma once

#include "plugin/commands/handler.h"

namespace cs::commands {

class Alb : public Handler {
 public:
  using Handler::Handler;
  void Run(const ParseContext& parseContext) override;
};

}  // namespace cs::commands
