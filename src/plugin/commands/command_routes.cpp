/*
 * Maps a command identity to the function that runs it. The list kRoutes is written for reading,
 * grouped by subject; a compile-time check proves it complete, and kRunOf then rearranges it into
 * an array indexed by the identity's number. RouteOf reads that array, so a lookup is one bounds
 * check and one index. List and array are both compile-time constants, so no lookup depends on the
 * order in which static objects are initialised.
 */
#include "plugin/commands/command_routes.h"

#include <array>

#include "plugin/commands/handlers/alb_handler.h"
#include "plugin/commands/handlers/auth_handler.h"
#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/commands/handlers/event_handler.h"
#include "plugin/commands/handlers/init_handler.h"
#include "plugin/commands/handlers/resource_handler.h"
#include "plugin/commands/handlers/worker_handler.h"

namespace cs::commands {

namespace {

using models::CommandId;

// The operation is a template argument and not a stored value, so each pair of handler and
// operation gets its own instance of RunOperation. Its plain address is all a route has to hold,
// which lets the list be constexpr.
template <typename H, Operation<H> operation>
constexpr Route route(CommandId command) {
  return {command, &RunOperation<H, operation>};
}

using Alb = AlbHandler;
using Auth = AuthHandler;
using Cluster = ClusterHandler;
using Event = EventHandler;
using Init = InitHandler;
using Resource = ResourceHandler;
using Worker = WorkerHandler;

// The order of entries has no effect on lookup, because kRunOf places each one by its identity. A
// new CommandId counted in kCommandCount needs an entry here before the build passes.
constexpr Route kRoutes[] = {
    // The API endpoint and the credentials.
    route<Auth, &Auth::api>(CommandId::kApi),
    route<Init, &Init::init>(CommandId::kInit),
    route<Auth, &Auth::apiKeyReset>(CommandId::kApiKeyReset),
    route<Auth, &Auth::credentialsSet>(CommandId::kCredentialsSet),
    route<Auth, &Auth::credentialsUnset>(CommandId::kCredentialsUnset),
    // Whole clusters.
    route<Cluster, &Cluster::createCluster>(CommandId::kClusterCreate),
    route<Cluster, &Cluster::clusterConfig>(CommandId::kClusterConfig),
    route<Cluster, &Cluster::getCluster>(CommandId::kClusterGet),
    route<Cluster, &Cluster::listClusters>(CommandId::kClusters),
    route<Cluster, &Cluster::removeCluster>(CommandId::kClusterRm),
    route<Cluster, &Cluster::updateCluster>(CommandId::kClusterUpdate),
    route<Cluster, &Cluster::listKubeVersions>(CommandId::kKubeVersions),
    // Cluster subnets.
    route<Cluster, &Cluster::createClusterSubnet>(CommandId::kClusterSubnetCreate),
    route<Cluster, &Cluster::addClusterSubnet>(CommandId::kClusterSubnetAdd),
    route<Cluster, &Cluster::addClusterUserSubnet>(CommandId::kClusterUserSubnetAdd),
    route<Cluster, &Cluster::removeClusterUserSubnet>(CommandId::kClusterUserSubnetRm),
    // Log forwarding.
    route<Cluster, &Cluster::getLoggingConfigs>(CommandId::kLoggingConfigGet),
    route<Cluster, &Cluster::createLoggingConfig>(CommandId::kLoggingConfigCreate),
    route<Cluster, &Cluster::updateLoggingConfig>(CommandId::kLoggingConfigUpdate),
    route<Cluster, &Cluster::removeLoggingConfig>(CommandId::kLoggingConfigRm),
    // Worker nodes.
    route<Worker, &Worker::addWorkers>(CommandId::kWorkerAdd),
    route<Worker, &Worker::listWorkers>(CommandId::kWorkers),
    route<Worker, &Worker::getWorker>(CommandId::kWorkerGet),
    route<Worker, &Worker::rebootWorkers>(CommandId::kWorkerReboot),
    route<Worker, &Worker::reloadWorkers>(CommandId::kWorkerReload),
    route<Worker, &Worker::removeWorkers>(CommandId::kWorkerRm),
    route<Worker, &Worker::updateWorkers>(CommandId::kWorkerUpdate),
    // What the account offers, and bound services.
    route<Resource, &Resource::listLocations>(CommandId::kLocations),
    route<Resource, &Resource::listMachineTypes>(CommandId::kMachineTypes),
    route<Resource, &Resource::listVLANs>(CommandId::kVlans),
    route<Resource, &Resource::listSubnets>(CommandId::kSubnets),
    route<Resource, &Resource::showMessages>(CommandId::kMessages),
    route<Resource, &Resource::listBoundServices>(CommandId::kClusterServices),
    route<Resource, &Resource::bindService>(CommandId::kClusterServiceBind),
    route<Resource, &Resource::unbindService>(CommandId::kClusterServiceUnbind),
    // The webhook.
    route<Event, &Event::createWebhook>(CommandId::kWebhookCreate),
    // Application load balancers.
    route<Alb, &Alb::listTypes>(CommandId::kAlbTypes),
    route<Alb, &Alb::listALBs>(CommandId::kAlbs),
    route<Alb, &Alb::getALB>(CommandId::kAlbGet),
    route<Alb, &Alb::configureALB>(CommandId::kAlbConfigure),
};
// The array below relies on this check. A second route for a command would silently overwrite the
// first there, a missing one would leave a null slot, and an identity of kCommandCount or more
// would index past the end.
static_assert(RoutesEveryCommandOnce(kRoutes), "every command needs exactly one route");

// The lambda is called on the spot because filling the array takes a loop, which a plain
// initialiser cannot hold. Slots start as null and, given the check above, each is assigned once.
constexpr auto kRunOf = [] {
  std::array<CommandRun, models::kCommandCount> runs{};
  for (const Route& route : kRoutes) runs[static_cast<std::size_t>(route.command)] = route.run;
  return runs;
}();

}  // namespace

// The cast to an unsigned type would turn a negative number into a very large one, so a single
// comparison covers both ends of the range.
CommandRun RouteOf(models::CommandId command) {
  const auto id = static_cast<std::size_t>(command);
  return id < kRunOf.size() ? kRunOf[id] : nullptr;
}

}  // namespace cs::commands
