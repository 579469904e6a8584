// ResourceHandler: the handler of "cluster-service-bind", "cluster-services",
// "cluster-service-unbind", "locations", "machine-types", "vlans", "subnets"
// and "messages".
//
// Every command first runs the service prologue (prologue.h), with the
// account kind. The four listings print "OK" and a table of the
// service's records in its order (`-s`: no "OK", blank headers; `--json`: the
// records as indented JSON). machine-types and vlans work in the account's
// first Dedicated location, or else in the location given as argument; a
// missing location is a usage error. messages prints each announcement in the
// command colour followed by an empty line; a service failure there is only
// reported, the command still succeeds. The service-binding commands are
// those of service_binding.h.
#pragma once

#include <memory>
#include <string>

#include "plugin/commands/handlers/handler.h"
#include "plugin/commands/handlers/service_binding.h"

namespace cs::commands {

class ResourceHandler : public ServiceHandler {
 public:
  static constexpr AccountCheck kAccountCheck = AccountCheck::kAsk;
  using ServiceHandler::ServiceHandler;

  void listLocations(const ParseContext& parseContext);
  void listMachineTypes(const ParseContext& parseContext);
  void listVLANs(const ParseContext& parseContext);
  void listSubnets(const ParseContext& parseContext);
  void showMessages(const ParseContext& parseContext);
  void listBoundServices(const ParseContext& parseContext);
  void bindService(const ParseContext& parseContext);
  void unbindService(const ParseContext& parseContext);

 private:
  // The location machine-types and vlans work in; a missing one (or a
  // failed Dedicated lookup) is a usage error.
  std::string locationFor(const ParseContext& parseContext);
};

}  // namespace cs::commands
