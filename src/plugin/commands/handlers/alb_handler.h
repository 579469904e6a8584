// AlbHandler: the handler of "alb-types", "albs", "alb-get" and "alb-configure".
// Every command first runs the service prologue (prologue.h); none depends
// on the account kind.
#pragma once

#include <memory>

#include "plugin/commands/handlers/handler.h"

namespace cs::commands {

class AlbHandler : public ServiceHandler {
 public:
  static constexpr AccountCheck kAccountCheck = AccountCheck::kSkip;
  using ServiceHandler::ServiceHandler;

  void listTypes(const ParseContext& parseContext);
  void listALBs(const ParseContext& parseContext);
  void getALB(const ParseContext& parseContext);
  void configureALB(const ParseContext& parseContext);
};

}  // namespace cs::commands
