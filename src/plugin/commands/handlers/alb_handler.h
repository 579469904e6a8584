// AlbHandler: the handler of "alb-types", "albs", "alb-get" and "alb-configure".
#pragma once

#include <memory>

#include "plugin/commands/handlers/handler.h"

namespace cs::resources {
class ServiceApi;
}

namespace cs::commands {

class AlbHandler : public Handler {
 public:
  using Handler::Handler;
  CommandAction Action(std::string_view word) override;

 private:
  void prologue(const ParseContext& parseContext);
  void listTypes(const ParseContext& parseContext);
  void listALBs(const ParseContext& parseContext);
  void getALB(const ParseContext& parseContext);
  void configureALB(const ParseContext& parseContext);

  std::shared_ptr<resources::ServiceApi> endpoint_;
  bool json_ = false;
  bool quiet_ = false;
};

}  // namespace cs::commands
