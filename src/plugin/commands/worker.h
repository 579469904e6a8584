// Worker: the handler of "worker-add", "workers", "worker-get", "worker-reboot",
// "worker-reload", "worker-rm" and "worker-update".
#pragma once

#include "plugin/commands/handler.h"

namespace cs::commands {

class Worker : public Handler {
 public:
  using Handler::Handler;
  void Run(const ParseContext& parseContext) override;
};

}  // namespace cs::commands
