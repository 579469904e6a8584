// Resource: the handler of "cluster-service-bind", "cluster-services",
// "cluster-service-unbind", "locations", "machine-types", "vlans", "subnets"
// and "messages".
//
// Every command first runs the prologue: AssertConfigured, the dedicated
// check, one service client without infrastructure credentials, and the
// switches `json` and `s`. The four listings print "OK" and a table of the
// service's records in its order (`-s`: no "OK", blank headers; `--json`: the
// records as indented JSON). machine-types and vlans work in the account's
// first Dedicated location, or else in the location given as argument; a
// missing location is a usage error. messages prints each announcement in the
// command colour followed by an empty line; a service failure there is only
// reported, the command still succeeds. The service-binding commands are
// those of service_binding.h.
#pragma once

#include "plugin/commands/handler.h"

namespace cs::commands {

class Resource : public Handler {
 public:
  using Handler::Handler;
  void Run(const ParseContext& parseContext) override;
};

}  // namespace cs::commands
