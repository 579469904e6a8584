// The service-binding commands of the resource handler: cluster-services,
// cluster-service-bind and cluster-service-unbind.
//
// cluster-services CLUSTER lists the services bound in the namespace of
// --namespace/-n ("default" when not given) or, with --all-namespaces, in
// every namespace; an empty listing is one sentence (also with --json). On a
// Dedicated account each listed instance is looked up with the host CLI for
// its service name. cluster-service-bind CLUSTER NAMESPACE INSTANCE binds;
// on a Dedicated account it first finds or makes the instance's service key
// through the host CLI and hands the key to the service.
// cluster-service-unbind CLUSTER NAMESPACE INSTANCE unbinds; on a Dedicated
// account it then deletes the key the binding made, when the service says
// no other binding uses it.
//
// An instance that begins with "-" is refused on a Dedicated account before
// the host CLI runs or the service is asked: the host would read it as an
// option.
#pragma once

#include "plugin/commands/command_line/cli_app.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/resources/binding_api.h"
#include "sdk/terminal/ui.h"

namespace cs::commands {

void ClusterServices(const ParseContext& parseContext, AccountKind account,
                     resources::BindingApi& bindings, bool json, bool quiet, sdk::terminal::UI& ui);

void ClusterServiceBind(const ParseContext& parseContext, AccountKind account,
                        resources::BindingApi& bindings, sdk::terminal::UI& ui);

void ClusterServiceUnbind(const ParseContext& parseContext, AccountKind account,
                          resources::BindingApi& bindings, sdk::terminal::UI& ui);

}  // namespace cs::commands
