#include "plugin/models/command_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "plugin/i18n/translate.h"

namespace cs::models {

namespace {

using cs::i18n::T;

constexpr std::string_view kCategory = "cs";

// Command and flag names that other commands' usage lines and help texts
// quote; composing those texts from the names keeps them in step.
constexpr std::string_view kAlbsCommand = "albs";
constexpr std::string_view kAlbTypesCommand = "alb-types";
constexpr std::string_view kAlbGetCommand = "alb-get";
constexpr std::string_view kLoggingGetCommand = "logging-config-get";
constexpr std::string_view kLoggingUpdateCommand = "logging-config-update";
constexpr std::string_view kLoggingCreateCommand = "logging-config-create";
constexpr std::string_view kLoggingRmCommand = "logging-config-rm";
constexpr std::string_view kAlbIDFlag = "albID";
constexpr std::string_view kClusterFlag = "cluster";
constexpr std::string_view kLogSourceFlag = "logsource";
constexpr std::string_view kTypeFlag = "type";
constexpr std::string_view kHostnameFlag = "hostname";
constexpr std::string_view kPortFlag = "port";
constexpr std::string_view kIDFlag = "id";
constexpr std::string_view kNamespaceFlag = "namespace, n";

FlagDefinition flag(std::string_view name, FlagKind kind, std::string usage) {
  return FlagDefinition{std::string(name), std::move(usage), kind};
}
FlagDefinition switchFlag(std::string_view name, std::string_view id) {
  return flag(name, FlagKind::Switch, T(id));
}
FlagDefinition textFlag(std::string_view name, std::string_view id) {
  return flag(name, FlagKind::Text, T(id));
}
FlagDefinition integerFlag(std::string_view name, std::string_view id) {
  return flag(name, FlagKind::Integer, T(id));
}

// The flag that silences user messages and the update reminder; the run
// sequence looks for it before any parsing.
FlagDefinition quietFlag() {
  return switchFlag("s", "Do not show message of the day or update reminder");
}
// The same flag under the message id the ALB commands use.
FlagDefinition quietFlagSecondWording() {
  return switchFlag("s", "Do not show message of the day or update reminders.");
}
FlagDefinition jsonFlag() { return switchFlag("json", "Format output in JSON"); }

FlagDefinition workersFlag() {
  return flag("workers", FlagKind::Text,
              T("The number of cluster worker nodes. Defaults to {{.WorkerNum}}",
                {{"WorkerNum", std::to_string(DefaultWorkerNum)}}));
}

FlagDefinition albIDFlag() {
  // The text is composed first, then looked up, so its id is the finished text.
  const std::string id =
      fmt::format("The ALB ID. To see available ALB IDs, run vk cs {} --{} <cluster id or name>.",
                  kAlbsCommand, kClusterFlag);
  return flag(kAlbIDFlag, FlagKind::Text, T(id));
}

// Every entry names its action; a command without one does not compile.
CommandDefinition command(std::string_view name, Action action, std::string_view description,
                          std::string usage, std::vector<FlagDefinition> flags) {
  return CommandDefinition{.Name = std::string(name),
                           .Usage = std::move(usage),
                           .Description = T(description),
                           .Category = std::string(kCategory),
                           .Flags = std::move(flags),
                           .Run = action};
}

// The API endpoint: api, init.
void addEndpointCommands(std::vector<CommandDefinition>& table) {
  // api
  table.push_back(
      command("api", {HandlerKind::Auth, "api"},
              "View or set the API endpoint and API version for the service",
              "vk cs api <service api endpoint>",
              {switchFlag("insecure", "Allow insecure http connection"),
               switchFlag("skip-ssl-validation", "Allow insecure SSL certificate"),
               textFlag("api-version", "The API version of the service that you want to use"),
               quietFlag()}));
  // init
  table.push_back(command(
      "init", {HandlerKind::Init, "init"},
      "Initialize the Orvane Cloud Deradorur Oreziva plugin and get authentication tokens",
      "vk cs init",
      {textFlag("host", "The API endpoint for the service"),
       textFlag("u", "The Orvane Cloud user ID"), textFlag("p", "The Orvane Cloud password"),
       switchFlag("insecure", "Allow insecure http connection"), quietFlag()}));
}

// Whole clusters, their configuration and bound services.
void addClusterCommands(std::vector<CommandDefinition>& table) {
  // cluster-create
  table.push_back(command(
      "cluster-create", {HandlerKind::Cluster, "createCluster"},
      "Create a cluster. The account will be charged for standard clusters",
      "Lite cluster: vk cs cluster-create --name <name> [--kube-version <kube version>]\n\t     "
      "Standard cluster: vk cs cluster-create --name <name> [--kube-version <kube version>] "
      "--location <location id> --machine-type <machine type> --private-vlan <private vlan id> "
      "--public-vlan <public vlan id> --workers <number of workers>,\n\t     "
      "Standard cluster: vk cs cluster-create --file <filename>\n\t     "
      "Orvane Cloud Dedicated account: vk cs cluster-create --name <name> "
      "[--kube-version <kube version>] --machine-type <machine type> "
      "--workers <number of workers>",
      {textFlag("name", "The name of the cluster"),
       textFlag(
           "kube-version",
           "The desired Kubernetes version of the created cluster. If present, at least "
           "major.minor must be specified. To see available versions, run vk cs kube-versions."),
       textFlag("location",
                "The location where you want to create the cluster. To see available locations, "
                "run vk cs locations. The locations that are available to you depend on the Orvane "
                "Cloud region you are logged in to. For Orvane Cloud Dedicated accounts, do not "
                "specify this option. The location is pre-selected based on the location of the "
                "Orvane Cloud infrastructure for the Dedicated instance."),
       textFlag("public-vlan",
                "The ID of the public VLAN. To see available VLANs, run vk cs vlans <location>. If "
                "you do not have a public VLAN yet, do not specify this option because a public "
                "VLAN is automatically created for you. For Orvane Cloud Dedicated accounts, do "
                "not specify this option. The public VLAN is preconfigured by Orvane for you."),
       textFlag(
           "private-vlan",
           "The ID of the private VLAN. To see available VLANs, run vk cs vlans <location>. If you "
           "do not have a private VLAN yet, do not specify this option because a private VLAN is "
           "automatically created for you. For Orvane Cloud Dedicated accounts, do not specify "
           "this option. The private VLAN is preconfigured by Orvane."),
       workersFlag(),
       textFlag("machine-type",
                "The machine type of the worker node. To see available machine types, run vk cs "
                "machine-types <location> (for public velmora accounts) or vk cs machine-types "
                "(for dedicated velmora accounts)"),
       textFlag("hardware",
                "The level of hardware isolation for your worker node. Use ‘dedicated’ to have "
                "available physical resources dedicated to you only, or ‘shared’ to allow physical "
                "resources to be shared with other Orvane customers. For Orvane Cloud Public "
                "accounts, the default value is shared. For Orvane Cloud Dedicated accounts, "
                "dedicated is the only available option."),
       switchFlag("no-subnet", "cluster-create no-subnet flag"), quietFlag(),
       textFlag("file", "YAML flag option")}));
  // cluster-config
  table.push_back(
      command("cluster-config", {HandlerKind::Cluster, "clusterConfig"},
              "Download the Kubernetes configuration files and certificates to connect to your "
              "cluster by using kubectl commands",
              "vk cs cluster-config <cluster name or id>",
              {switchFlag("admin", "Retrieve admin certs and pem keys"),
               switchFlag("yaml", "Format output in YAML"),
               switchFlag("export", "Retrieve environment variables only"), quietFlag()}));
  // cluster-get
  table.push_back(
      command("cluster-get", {HandlerKind::Cluster, "getCluster"}, "View details for a cluster",
              "vk cs cluster-get <cluster name or id>",
              {switchFlag("showResources", "Show more resources."), quietFlag(), jsonFlag()}));
  // clusters
  table.push_back(command("clusters", {HandlerKind::Cluster, "listClusters"},
                          "List all clusters in your Orvane Cloud account", "vk cs clusters",
                          {quietFlag(), jsonFlag()}));
  // cluster-rm
  table.push_back(command(
      "cluster-rm", {HandlerKind::Cluster, "removeCluster"},
      "Remove a cluster from your Orvane Cloud account. When you delete a cluster, all worker "
      "nodes, apps, and containers are permanently deleted. This action cannot be undone",
      "vk cs cluster-rm <cluster name or id>",
      {switchFlag("f", "Force the removal of a cluster with no user prompts"), quietFlag()}));
  // cluster-service-bind
  table.push_back(command("cluster-service-bind", {HandlerKind::Resource, "bindService"},
                          "Add an Orvane Cloud infrastructure service to a cluster and bind it to "
                          "a Kubernetes namespace",
                          "vk cs cluster-service-bind <cluster name or id> <Kubernetes namespace> "
                          "<service instance name or ID>",
                          {quietFlag()}));
  // cluster-service-unbind
  table.push_back(command("cluster-service-unbind", {HandlerKind::Resource, "unbindService"},
                          "Remove an Orvane Cloud infrastructure service from a cluster and unbind "
                          "it from a Kubernetes namespace",
                          "vk cs cluster-service-unbind <cluster name or id> <Kubernetes "
                          "namespace> <service instance name or ID>",
                          {quietFlag()}));
  // cluster-services
  table.push_back(command("cluster-services", {HandlerKind::Resource, "listBoundServices"},
                          "List services bound to a Kubernetes namespace",
                          "vk cs cluster-services <cluster name or id>",
                          {textFlag("namespace, n", "The kubernetes namespace"),
                           switchFlag("all-namespaces", "Include all kubernetes namespaces"),
                           quietFlag(), jsonFlag()}));
  // cluster-update
  table.push_back(command(
      "cluster-update", {HandlerKind::Cluster, "updateCluster"},
      "Update Kubernetes API to latest version",
      "vk cs cluster-update <cluster name or id> [--kube-version <kube version>]",
      {textFlag("kube-version",
                "The desired Kubernetes version of the cluster. If present, at least major.minor "
                "must be specified. To see available versions, run vk cs kube-versions."),
       switchFlag("force-update",
                  "Attempt the update even if the change is greater than two minor versions."),
       switchFlag("f", "Force the cluster update with no user prompts"), quietFlag()}));
  // kube-versions
  table.push_back(command("kube-versions", {HandlerKind::Cluster, "listKubeVersions"},
                          "List supported kube-versions", "vk cs kube-versions",
                          {quietFlag(), jsonFlag()}));
}

// Worker nodes.
void addWorkerCommands(std::vector<CommandDefinition>& table) {
  // worker-add
  table.push_back(
      command("worker-add", {HandlerKind::Worker, "addWorkers"},
              "Add a worker node to a cluster. The account will be charged",
              "To standard clusters: vk cs worker-add --cluster <cluster name or id> "
              "--workers <number of workers to add> --machine-type <Machine type> "
              "--public-vlan <Public VLAN ID> --private-vlan <Private VLAN ID> "
              "--hardware <dedicated or shared>\n       "
              "To standard clusters: vk cs worker-add --file <filename>\n       "
              "To Orvane Cloud Dedicated accounts: vk cs worker-add --cluster <cluster name or id> "
              "--workers <number of workers to add> --machine-type <Machine type>",
              {textFlag("cluster", "The name of the cluster"), workersFlag(),
               textFlag("public-vlan",
                        "The ID of the public VLAN. To see available VLANs, run vk cs vlans "
                        "<location>. For Orvane Cloud Dedicated accounts, do not specify this "
                        "option. The public VLAN is preconfigured by Orvane."),
               textFlag("private-vlan",
                        "The ID of the private VLAN. To see available VLANs, run vk cs vlans "
                        "<location>. For Orvane Cloud Dedicated accounts, do not specify this "
                        "option. The private VLAN is preconfigured by Orvane."),
               textFlag("machine-type",
                        "The machine type of the worker node. To see available machine types, run "
                        "vk cs machine-types <location>"),
               textFlag("hardware",
                        "The level of hardware isolation for your worker node. Use ‘dedicated’ to "
                        "have available physical resources dedicated to you only, or ‘shared’ to "
                        "allow physical resources to be shared with other Orvane customers. For "
                        "Orvane Cloud Public accounts, the default value is shared. For Orvane "
                        "Cloud Dedicated accounts, dedicated is the only available option."),
               quietFlag(), textFlag("file", "YAML flag option")}));
  // workers
  table.push_back(command("workers", {HandlerKind::Worker, "listWorkers"},
                          "List all worker nodes in an existing cluster",
                          "vk cs workers <cluster name or id>", {quietFlag(), jsonFlag()}));
  // worker-get
  table.push_back(command("worker-get", {HandlerKind::Worker, "getWorker"},
                          "View details of a worker node", "vk cs worker-get <id of worker>",
                          {quietFlag(), jsonFlag()}));
  // worker-reboot
  table.push_back(command(
      "worker-reboot", {HandlerKind::Worker, "rebootWorkers"},
      "Restart a worker node for a cluster",
      "vk cs worker-reboot <cluster name or id> <worker1 id> [worker2 id ..]",
      {switchFlag("f", "Force the restart of a worker node with no user prompts"),
       switchFlag(
           "hard",
           "Force a hard restart of a worker node by cutting off power to the node. Use this "
           "option if the worker node is unresponsive or the worker node has a Docker hang"),
       quietFlag()}));
  // worker-reload
  table.push_back(command(
      "worker-reload", {HandlerKind::Worker, "reloadWorkers"},
      "Destroy the data on a worker and reinstall Kubernetes on the worker node. This action "
      "cannot be undone",
      "vk cs worker-reload <cluster name or id> <worker1 id> [worker2 id..]",
      {switchFlag("f", "Force the reload of a worker node with no user prompts"), quietFlag()}));
  // worker-rm
  table.push_back(command(
      "worker-rm", {HandlerKind::Worker, "removeWorkers"},
      "Remove worker nodes from an existing cluster",
      "vk cs worker-rm <cluster name or id> <worker1 id> [worker2 id..]",
      {switchFlag("f", "Force the removal of a worker node with no user prompts"), quietFlag()}));
  // worker-update
  table.push_back(
      command("worker-update", {HandlerKind::Worker, "updateWorkers"},
              "Update worker nodes to a new Kubernetes patch version",
              "vk cs worker-update <cluster name or id> <worker1 id> [worker2 id..]",
              {switchFlag("f", "Force the update of a worker node with no user prompts")}));
}

// What the account offers: locations, machine types, VLANs, subnets, messages.
void addAccountResourceCommands(std::vector<CommandDefinition>& table) {
  // locations
  table.push_back(command("locations", {HandlerKind::Resource, "listLocations"},
                          "List available locations", "vk cs locations",
                          {quietFlag(), jsonFlag()}));
  // machine-types
  table.push_back(
      command("machine-types", {HandlerKind::Resource, "listMachineTypes"},
              "List available machine types for a location. A machine type determines the number "
              "of CPUs, the amount of memory, and disk space that is available to the worker node",
              "vk cs machine-types <location>,\n   Orvane Cloud Dedicated: vk cs machine-types",
              {quietFlag(), jsonFlag()}));
  // vlans
  table.push_back(command("vlans", {HandlerKind::Resource, "listVLANs"},
                          "List available public and private VLANs for a location",
                          "vk cs vlans <location>,\n\t Orvane Cloud Dedicated: vk cs vlans",
                          {quietFlag(), jsonFlag()}));
  // subnets
  table.push_back(
      command("subnets", {HandlerKind::Resource, "listSubnets"},
              "List available portable subnets in your Orvane Cloud infrastructure account",
              "vk cs subnets", {quietFlag(), jsonFlag()}));
  // messages
  table.push_back(command("messages", {HandlerKind::Resource, "showMessages"},
                          "View the current user messages", "vk cs messages", {}));
}

// Cluster subnets and the webhook.
void addSubnetAndWebhookCommands(std::vector<CommandDefinition>& table) {
  // cluster-subnet-create
  table.push_back(command("cluster-subnet-create", {HandlerKind::Cluster, "createClusterSubnet"},
                          "Create a portable subnet under your public or private vlan and make it "
                          "available to a cluster",
                          "vk cs cluster-subnet-create <cluster name or id> <size: 8, 16, 32 or "
                          "64> <private or public vlan id>",
                          {quietFlag()}));
  // cluster-subnet-add
  table.push_back(command("cluster-subnet-add", {HandlerKind::Cluster, "addClusterSubnet"},
                          "Make an existing portable subnet in your Orvane Cloud infrastructure "
                          "account available to a cluster",
                          "vk cs cluster-subnet-add <cluster name or id> <subnet id>",
                          {quietFlag()}));
  // cluster-user-subnet-add
  table.push_back(command(
      "cluster-user-subnet-add", {HandlerKind::Cluster, "addClusterUserSubnet"},
      "Make your own portable subnet in your private VLAN available to a cluster",
      "vk cs cluster-user-subnet-add <cluster name or id> <subnet CIDR> <private VLAN>", {}));
  // cluster-user-subnet-rm
  table.push_back(command(
      "cluster-user-subnet-rm", {HandlerKind::Cluster, "removeClusterUserSubnet"},
      "Remove your portable subnet of a private VLAN that was bound to a cluster",
      "vk cs cluster-user-subnet-rm <cluster name or id> <subnet CIDR> <private VLAN>", {}));
  // webhook-create
  table.push_back(command(
      "webhook-create", {HandlerKind::Event, "createWebhook"}, "Register a webhook.",
      "vk cs webhook-create --cluster <cluster> --type <type> --url <url> --level <level>",
      {textFlag("cluster", "The cluster name or id"),
       textFlag("type", "The type of webhook that you want to use.  Only 'slack' is supported."),
       textFlag("url", "The webhook URL"),
       textFlag("level",
                "Set the notification level. Available options are: 'Normal' or 'Warning'. The "
                "default is 'Warning'"),
       quietFlag()}));
}

// The infrastructure credentials and the API key.
void addCredentialCommands(std::vector<CommandDefinition>& table) {
  // api-key-reset
  table.push_back(command(
      "api-key-reset", {HandlerKind::Auth, "apiKeyReset"},
      "Replace the API key. The API key is required to manage your clusters. To avoid service "
      "interruptions, do not replace the API key unless your existing key is compromised",
      "vk cs api-key-reset", {quietFlag()}));
  // credentials-set
  table.push_back(command(
      "credentials-set", {HandlerKind::Auth, "credentialsSet"},
      "Set credentials for your Orvane Cloud infrastructure account. These credentials allow you "
      "to access the Orvane Cloud portfolio through your Orvane Cloud infrastructure account",
      "vk cs credentials-set --infrastructure-username <value> --infrastructure-api-key <value>",
      {textFlag("infrastructure-username",
                "The user name of your Orvane Cloud infrastructure account"),
       textFlag("infrastructure-api-key",
                "The API key of your Orvane Cloud infrastructure account"),
       quietFlag()}));
  // credentials-unset
  table.push_back(command("credentials-unset", {HandlerKind::Auth, "credentialsUnset"},
                          "Remove credentials from your Orvane Cloud infrastructure account. After "
                          "removing the credentials, you cannot access the Orvane Cloud portfolio "
                          "through your Orvane Cloud infrastructure account",
                          "vk cs credentials-unset", {quietFlag()}));
}

// Log forwarding.
void addLoggingCommands(std::vector<CommandDefinition>& table) {
  // logging-config-get
  table.push_back(
      command(kLoggingGetCommand, {HandlerKind::Cluster, "getLoggingConfigs"},
              "View log forwarding configurations for a cluster.",
              fmt::format("vk cs {} <cluster name or id> --{} <log source>", kLoggingGetCommand,
                          kLogSourceFlag),
              {textFlag("logsource",
                        "The kind of log source for which you want to filter. Accepted values are "
                        "namespaces, application, ingress, worker, and kubernetes.")}));
  // logging-config-update
  table.push_back(command(
      kLoggingUpdateCommand, {HandlerKind::Cluster, "updateLoggingConfig"},
      "Update a log forwarding configuration for a cluster.",
      fmt::format("vk cs {0} <cluster name or id> --{1} <logging config id> --{2} <log source> "
                  "--{3} <log type> --{4} <log collector hostname> --{5} <log collector port>  or "
                  "vk cs {0} <cluster name or id> --{6} <Namespace found in the cluster> --{4} "
                  "<log collector hostname> --{5} <log collector port> --{3} <syslog>",
                  kLoggingUpdateCommand, kIDFlag, kLogSourceFlag, kTypeFlag, kHostnameFlag,
                  kPortFlag, kNamespaceFlag),
      {textFlag("hostname", "The hostname or IP address of the log collector."),
       integerFlag(
           "port",
           "The port of the log collector. If one is not specified, 514 will be used for syslog."),
       textFlag("type",
                "The log forwarding protocol that you want to use. Only syslog is supported for "
                "namespace configurations because orvane is already supported by default. For all "
                "other logging configurations both orvane and syslog are supported."),
       textFlag("namespace, n",
                "The namespace to which you want to apply the log forwarding configuration. Only "
                "use this flag if you do not specify a log source. If you do not specify a "
                "namespace, then all namespaces will use this configuration."),
       textFlag("id",
                "The ID of the logging configuration to which you want to apply the logging "
                "configuration to."),
       textFlag("logsource",
                "The log source for which you want to update log forwarding. Accepted values are "
                "application, worker, kubernetes, and ingress.")}));
  // logging-config-create
  table.push_back(command(
      kLoggingCreateCommand, {HandlerKind::Cluster, "createLoggingConfig"},
      "Create a logging configuration",
      fmt::format("vk cs {0} <cluster name or id> --{1} <log source> --{2} <log type> --{3} <log "
                  "collector hostname> --{4} <log collector port> or vk cs {0} <cluster name or "
                  "id> --{5} <namespace found in the cluster> --{2} <log type> --{3} <log "
                  "collector hostname> --{4} <log collector port>",
                  kLoggingCreateCommand, kLogSourceFlag, kTypeFlag, kHostnameFlag, kPortFlag,
                  kNamespaceFlag),
      {textFlag("hostname",
                "The hostname or IP address of the log collector. This is required when you use "
                "the syslog log forwarding protocol."),
       integerFlag("port",
                   "The port of the log collector. If you do not specify a port, then the standard "
                   "port 514 is used for syslog. This is required when you use the syslog log "
                   "forwarding protocol."),
       textFlag("type",
                "The log forwarding protocol that you want to use. Only syslog is supported for "
                "namespace configurations because orvane is already supported by default. For all "
                "other logging configurations both orvane and syslog are supported."),
       textFlag("logsource",
                "The log source to create the logging configuration for. Values for log source are "
                "application, worker, kubernetes, and ingress."),
       textFlag("namespace, n",
                "The namespace to which you want to apply the log forwarding configuration. Only "
                "use this flag if you do not specify a log source. If you do not specify a "
                "namespace, then all namespaces will use this configuration.")}));
  // logging-config-rm
  table.push_back(command(
      kLoggingRmCommand, {HandlerKind::Cluster, "removeLoggingConfig"},
      "Delete a log forwarding configuration from a cluster.",
      fmt::format("vk cs {0} <cluster name or id> --{1} <logging configuration id> or vk cs {0} "
                  "<cluster name or id> --{2} <Namespace found in the cluster>",
                  kLoggingRmCommand, kIDFlag, kNamespaceFlag),
      {textFlag("namespace, n",
                "The namespace from which you want to remove the log forwarding configuration."),
       textFlag("id",
                "The logging configuration ID that you want to remove. Use this for configurations "
                "where you specified a log source other than namespace.")}));
}

// Application load balancers.
void addAlbCommands(std::vector<CommandDefinition>& table) {
  // alb-types
  table.push_back(
      command(kAlbTypesCommand, {HandlerKind::Alb, "listTypes"},
              "List application load balancer (ALB) types that are supported in the region.",
              fmt::format("vk cs {}", kAlbTypesCommand), {quietFlagSecondWording(), jsonFlag()}));
  // albs
  table.push_back(
      command(kAlbsCommand, {HandlerKind::Alb, "listALBs"},
              "List all application load balancer (ALB) ids in a cluster.",
              fmt::format("vk cs {} --{} <cluster name or id>", kAlbsCommand, kClusterFlag),
              {textFlag("cluster", "Cluster ID or Name"), quietFlagSecondWording(), jsonFlag()}));
  // alb-get
  table.push_back(command(kAlbGetCommand, {HandlerKind::Alb, "getALB"},
                          "View details for application load balancer (ALB) in cluster.",
                          fmt::format("vk cs {} --{} <alb id>", kAlbGetCommand, kAlbIDFlag),
                          {albIDFlag(), quietFlagSecondWording(), jsonFlag()}));
  // alb-configure
  table.push_back(command(
      "alb-configure", {HandlerKind::Alb, "configureALB"},
      "Configure ALB - Enable or disable an ALB in a cluster.",
      "Enable ALB: vk cs alb-configure --albID <alb id> --enable\n\t "
      "Disable ALB: vk cs alb-configure --albID <alb id> --disable",
      {albIDFlag(), switchFlag("enable", "Enable ALB for cluster."),
       switchFlag("disable", "Disable ALB for cluster."),
       textFlag("user-ip",
                "For private ALB only. The private ALB is deployed with an IP address from a "
                "user-provided private subnet. If no IP address is provided, the ALB is deployed "
                "with a random IP address from a private subnet in the account's Orvane Cloud."),
       quietFlagSecondWording()}));
}

}  // namespace

std::vector<CommandDefinition> BuildCLICommands() {
  std::vector<CommandDefinition> table;
  table.reserve(40);
  addEndpointCommands(table);
  addClusterCommands(table);
  addWorkerCommands(table);
  addAccountResourceCommands(table);
  addSubnetAndWebhookCommands(table);
  addCredentialCommands(table);
  addLoggingCommands(table);
  addAlbCommands(table);
  std::sort(table.begin(), table.end(), NameSorter{});
  return table;
}

const std::vector<CommandDefinition>& CLICommands() {
  static const std::vector<CommandDefinition> table = BuildCLICommands();
  return table;
}

const std::vector<sdk::plugin::Namespace>& Namespaces() {
  static const std::vector<sdk::plugin::Namespace> namespaces{
      {std::string(kCategory), T("Plug-in for the Orvane Cloud Deradorur Oreziva")}};
  return namespaces;
}

std::vector<sdk::plugin::Command> GetPluginCommandDefinition() {
  const auto& table = CLICommands();
  std::vector<sdk::plugin::Command> commands;
  commands.reserve(table.size());
  for (const auto& definition : table) {
    sdk::plugin::Command command;
    command.Namespace = definition.Category;
    command.Name = definition.Name;
    command.Description = definition.Description;
    command.Usage = definition.Usage;
    command.Flags.reserve(definition.Flags.size());
    for (const auto& flag : definition.Flags) {
      command.Flags.push_back({flag.Name, flag.Usage, flag.HasValue()});
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace cs::models
