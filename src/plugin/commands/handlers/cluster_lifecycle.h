// ClusterHandler's commands that change a whole cluster: cluster-create,
// cluster-rm (with its removal dialogue DeleteCluster) and cluster-update.
// Each runs after the handler's prologue, with its service client.
//
// cluster-create resolves every value from its flag (trimmed) or else the
// YAML file of `--file` (as written) and tells three kinds apart: Dedicated
// accounts (a real machine type required, private isolation, no location or
// VLANs), lite clusters (public account without a machine type: "free", one
// worker, no location or VLANs) and standard clusters (location required,
// VLANs optional). Problems are reported in a fixed order: the file, the
// Dedicated machine type, the location, the hardware, last the name.
//
// cluster-rm asks whether a paid cluster's persistent storage goes with it,
// then confirms the removal; `-f` asks nothing and keeps the storage.
// cluster-update confirms unless `-f`, names "the default version" when no
// `--kube-version` is given and leaves the version and force out of the
// request when they are empty or false; `-s` drops the progress line and OK.
#pragma once

#include <string>

#include "plugin/commands/command_line/cli_app.h"
#include "plugin/commands/handlers/account.h"
#include "sdk/base/result.h"
#include "sdk/terminal/ui.h"

namespace cs::resources {
class ClusterApi;
}

namespace cs::commands {

void RunClusterCreate(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      AccountKind account, sdk::terminal::UI& ui);

void RunClusterRemove(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      sdk::terminal::UI& ui);

// The removal dialogue and request for `cluster`: the error of the removal
// request, or none. Ends the command itself when the cluster cannot be read
// or the removal is declined.
sdk::Status DeleteCluster(resources::ClusterApi& clusters, const std::string& cluster,
                          const ParseContext& parseContext, sdk::terminal::UI& ui);

void RunClusterUpdate(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      sdk::terminal::UI& ui);

}  // namespace cs::commands
