/*
 * Builds the plug-in's command table, checks it and turns it into the records reported to the
 * host. The first CLICommands call runs BuildCLICommands, where one function per subject appends
 * its entries, CheckCommandTable tests the whole, and the accepted table is sorted; the result is
 * then kept for the life of the process. GetPluginCommandDefinition copies from that kept table.
 * Descriptions and flag help pass through T while the entries are built, so i18n::Init has to come
 * before the first use for its locale to show. Usage lines are stored untranslated.
 */
#include "plugin/models/command_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "plugin/i18n/translate.h"

namespace cs::models {

namespace {

using cs::i18n::T;

// Serves both as the Category of each entry and as the name Namespaces() reports, so the two
// cannot drift apart. The "vk cs" in usage lines and message ids is written out in full there and
// does not follow a change made here.
constexpr std::string_view kCategory = "cs";

// Command names that other commands' usage lines and help texts quote;
// composing those texts from the names (and the flag constants) keeps them
// in step.
constexpr std::string_view kAlbsCommand = "albs";
// This name and kAlbGetCommand below feed only the Name and the usage line of their own entries;
// usage lines are not looked up in a catalog, so renaming one needs no new translation.
// kAlbsCommand differs: albIDFlag also puts it into a message id.
constexpr std::string_view kAlbTypesCommand = "alb-types";
constexpr std::string_view kAlbGetCommand = "alb-get";
// Each logging name is passed to fmt::format with the flag constants to make its usage line; here
// that gives "vk cs logging-config-get <cluster name or id> --logsource <log source>".
constexpr std::string_view kLoggingGetCommand = "logging-config-get";
// The usage text of this command shows two forms, so its format string uses numbered arguments:
// {0} is this name in both forms, and {4} and {5} repeat the hostname and port flags. Reordering
// the arguments of that call means renumbering the string.
constexpr std::string_view kLoggingUpdateCommand = "logging-config-update";
constexpr std::string_view kLoggingCreateCommand = "logging-config-create";
constexpr std::string_view kLoggingRmCommand = "logging-config-rm";

// A flag of the table with its help text, already translated.
template <FlagKind K>
FlagDefinition flagWithUsage(FlagName<K> name, std::string usage) {
  // The kind comes from the constant's type, so an entry cannot give a flag another kind than the
  // handlers read it with: flags::kPort yields Integer, while flags::kWorkers yields Text. The
  // three values follow the member order of FlagDefinition, and the name is copied whole, a
  // one-letter part included.
  return FlagDefinition{std::string(name.names), std::move(usage), K};
}
// A flag of the table with the help text of message id `id`.
template <FlagKind K>
FlagDefinition flag(FlagName<K> name, std::string_view id) {
  // The lookup happens now, not when help is shown, so the definition holds finished text. The id
  // has to equal the catalog's key letter for letter; an edited literal without a matching catalog
  // entry shows up as the untranslated English text.
  return flagWithUsage(name, T(id));
}

// The flag that silences user messages and the update reminder; the run
// sequence looks for it before any parsing.
FlagDefinition quietFlag() {
  // The text is one message id shared by the commands that use this helper, so one catalog entry
  // translates it for them all. Not every command lists the flag: messages and the logging
  // commands, for example, have no quiet flag.
  return flag(flags::kQuiet, "Do not show message of the day or update reminder");
}
// The same flag under the message id the ALB commands use.
FlagDefinition quietFlagSecondWording() {
  // The id differs from quietFlag's in its last word, "reminders." against "reminder", and so is a
  // separate catalog key. Name and kind come from the same constant, which keeps to
  // CheckCommandTable's rule of one kind per flag name.
  return flag(flags::kQuiet, "Do not show message of the day or update reminders.");
}
// A switch, so its presence alone asks for JSON, and it is reported to the host as taking no
// value.
FlagDefinition jsonFlag() { return flag(flags::kJson, "Format output in JSON"); }

FlagDefinition workersFlag() {
  // The default count is filled into a placeholder instead of being part of the id, so a changed
  // DefaultWorkerNum needs no new translation. T fills placeholders only for ids the catalog
  // holds; otherwise {{.WorkerNum}} stays in the help text as written. cluster-create and
  // worker-add share this text.
  return flagWithUsage(flags::kWorkers,
                       T("The number of cluster worker nodes. Defaults to {{.WorkerNum}}",
                         {{"WorkerNum", std::to_string(DefaultWorkerNum)}}));
}

// Shared by alb-get and alb-configure. With the present constants the id is "The ALB ID. To see
// available ALB IDs, run vk cs albs --cluster <cluster id or name>.", and that whole sentence is
// the catalog key. Renaming the command or the cluster flag therefore changes the key, and the
// help falls back to English until the catalogs carry the new sentence.
FlagDefinition albIDFlag() {
  // The text is composed first, then looked up, so its id is the finished text.
  const std::string id =
      fmt::format("The ALB ID. To see available ALB IDs, run vk cs {} --{} <cluster id or name>.",
                  kAlbsCommand, flags::kCluster.names);
  // The returned definition owns its help text, so it does not depend on the local id string after
  // the call.
  return flag(flags::kAlbID, id);
}

// Every entry names its identity; a command without one does not compile.
CommandDefinition command(CommandId id, std::string_view name, std::string_view description,
                          std::string usage, std::vector<FlagDefinition> flags) {
  // Only the description is looked up in the catalog; `usage` is moved in as written, whether it
  // is a literal or an fmt::format result. `name` and `description` arrive as views and are copied
  // or translated here into strings the entry owns. Designated initialisers have to keep the
  // member order of CommandDefinition, so a member moved there has to move here too.
  return CommandDefinition{.Name = std::string(name),
                           .Usage = std::move(usage),
                           .Description = T(description),
                           .Category = std::string(kCategory),
                           .Flags = std::move(flags),
                           .Id = id};
}

// The API endpoint: api, init.
void addEndpointCommands(std::vector<CommandDefinition>& table) {
  // api
  table.push_back(command(
      CommandId::kApi, "api", "View or set the API endpoint and API version for the service",
      "vk cs api <service api endpoint>",
      {flag(flags::kInsecure, "Allow insecure http connection"),
       flag(flags::kSkipSSLValidation, "Allow insecure SSL certificate"),
       flag(flags::kAPIVersion, "The API version of the service that you want to use"),
       quietFlag()}));
  // init
  table.push_back(
      command(CommandId::kInit, "init",
              "Initialize the Orvane Cloud Deradorur Oreziva plugin and get authentication tokens",
              "vk cs init",
              {flag(flags::kHost, "The API endpoint for the service"),
               flag(flags::kUser, "The Orvane Cloud user ID"),
               flag(flags::kPassword, "The Orvane Cloud password"),
               flag(flags::kInsecure, "Allow insecure http connection"), quietFlag()}));
}

// Whole clusters, their configuration and bound services.
void addClusterCommands(std::vector<CommandDefinition>& table) {
  // cluster-create
  table.push_back(command(
      CommandId::kClusterCreate, "cluster-create",
      "Create a cluster. The account will be charged for standard clusters",
      "Lite cluster: vk cs cluster-create --name <name> [--kube-version <kube version>]\n\t     "
      "Standard cluster: vk cs cluster-create --name <name> [--kube-version <kube version>] "
      "--location <location id> --machine-type <machine type> --private-vlan <private vlan id> "
      "--public-vlan <public vlan id> --workers <number of workers>,\n\t     "
      "Standard cluster: vk cs cluster-create --file <filename>\n\t     "
      "Orvane Cloud Dedicated account: vk cs cluster-create --name <name> "
      "[--kube-version <kube version>] --machine-type <machine type> "
      "--workers <number of workers>",
      {flag(flags::kName, "The name of the cluster"),
       flag(flags::kKubeVersion,
            "The desired Kubernetes version of the created cluster. If present, at least "
            "major.minor must be specified. To see available versions, run vk cs kube-versions."),
       flag(flags::kLocation,
            "The location where you want to create the cluster. To see available locations, "
            "run vk cs locations. The locations that are available to you depend on the Orvane "
            "Cloud region you are logged in to. For Orvane Cloud Dedicated accounts, do not "
            "specify this option. The location is pre-selected based on the location of the "
            "Orvane Cloud infrastructure for the Dedicated instance."),
       flag(flags::kPublicVlan,
            "The ID of the public VLAN. To see available VLANs, run vk cs vlans <location>. If "
            "you do not have a public VLAN yet, do not specify this option because a public "
            "VLAN is automatically created for you. For Orvane Cloud Dedicated accounts, do "
            "not specify this option. The public VLAN is preconfigured by Orvane for you."),
       flag(
           flags::kPrivateVlan,
           "The ID of the private VLAN. To see available VLANs, run vk cs vlans <location>. If you "
           "do not have a private VLAN yet, do not specify this option because a private VLAN is "
           "automatically created for you. For Orvane Cloud Dedicated accounts, do not specify "
           "this option. The private VLAN is preconfigured by Orvane."),
       workersFlag(),
       flag(flags::kMachineType,
            "The machine type of the worker node. To see available machine types, run vk cs "
            "machine-types <location> (for public velmora accounts) or vk cs machine-types "
            "(for dedicated velmora accounts)"),
       flag(flags::kHardware,
            "The level of hardware isolation for your worker node. Use ‘dedicated’ to have "
            "available physical resources dedicated to you only, or ‘shared’ to allow physical "
            "resources to be shared with other Orvane customers. For Orvane Cloud Public "
            "accounts, the default value is shared. For Orvane Cloud Dedicated accounts, "
            "dedicated is the only available option."),
       flag(flags::kNoSubnet, "cluster-create no-subnet flag"), quietFlag(),
       flag(flags::kFile, "YAML flag option")}));
  // cluster-config
  table.push_back(
      command(CommandId::kClusterConfig, "cluster-config",
              "Download the Kubernetes configuration files and certificates to connect to your "
              "cluster by using kubectl commands",
              "vk cs cluster-config <cluster name or id>",
              {flag(flags::kAdmin, "Retrieve admin certs and pem keys"),
               flag(flags::kYaml, "Format output in YAML"),
               flag(flags::kExport, "Retrieve environment variables only"), quietFlag()}));
  // cluster-get
  table.push_back(
      command(CommandId::kClusterGet, "cluster-get", "View details for a cluster",
              "vk cs cluster-get <cluster name or id>",
              {flag(flags::kShowResources, "Show more resources."), quietFlag(), jsonFlag()}));
  // clusters
  table.push_back(command(CommandId::kClusters, "clusters",
                          "List all clusters in your Orvane Cloud account", "vk cs clusters",
                          {quietFlag(), jsonFlag()}));
  // cluster-rm
  table.push_back(command(
      CommandId::kClusterRm, "cluster-rm",
      "Remove a cluster from your Orvane Cloud account. When you delete a cluster, all worker "
      "nodes, apps, and containers are permanently deleted. This action cannot be undone",
      "vk cs cluster-rm <cluster name or id>",
      {flag(flags::kForce, "Force the removal of a cluster with no user prompts"), quietFlag()}));
  // cluster-service-bind
  table.push_back(command(CommandId::kClusterServiceBind, "cluster-service-bind",
                          "Add an Orvane Cloud infrastructure service to a cluster and bind it to "
                          "a Kubernetes namespace",
                          "vk cs cluster-service-bind <cluster name or id> <Kubernetes namespace> "
                          "<service instance name or ID>",
                          {quietFlag()}));
  // cluster-service-unbind
  table.push_back(command(CommandId::kClusterServiceUnbind, "cluster-service-unbind",
                          "Remove an Orvane Cloud infrastructure service from a cluster and unbind "
                          "it from a Kubernetes namespace",
                          "vk cs cluster-service-unbind <cluster name or id> <Kubernetes "
                          "namespace> <service instance name or ID>",
                          {quietFlag()}));
  // cluster-services
  table.push_back(command(
      CommandId::kClusterServices, "cluster-services",
      "List services bound to a Kubernetes namespace",
      "vk cs cluster-services <cluster name or id>",
      {flag(flags::kNamespace, "The kubernetes namespace"),
       flag(flags::kAllNamespaces, "Include all kubernetes namespaces"), quietFlag(), jsonFlag()}));
  // cluster-update
  table.push_back(command(
      CommandId::kClusterUpdate, "cluster-update", "Update Kubernetes API to latest version",
      "vk cs cluster-update <cluster name or id> [--kube-version <kube version>]",
      {flag(flags::kKubeVersion,
            "The desired Kubernetes version of the cluster. If present, at least major.minor "
            "must be specified. To see available versions, run vk cs kube-versions."),
       flag(flags::kForceUpdate,
            "Attempt the update even if the change is greater than two minor versions."),
       flag(flags::kForce, "Force the cluster update with no user prompts"), quietFlag()}));
  // kube-versions
  table.push_back(command(CommandId::kKubeVersions, "kube-versions", "List supported kube-versions",
                          "vk cs kube-versions", {quietFlag(), jsonFlag()}));
}

// Worker nodes.
void addWorkerCommands(std::vector<CommandDefinition>& table) {
  // worker-add
  table.push_back(
      command(CommandId::kWorkerAdd, "worker-add",
              "Add a worker node to a cluster. The account will be charged",
              "To standard clusters: vk cs worker-add --cluster <cluster name or id> "
              "--workers <number of workers to add> --machine-type <Machine type> "
              "--public-vlan <Public VLAN ID> --private-vlan <Private VLAN ID> "
              "--hardware <dedicated or shared>\n       "
              "To standard clusters: vk cs worker-add --file <filename>\n       "
              "To Orvane Cloud Dedicated accounts: vk cs worker-add --cluster <cluster name or id> "
              "--workers <number of workers to add> --machine-type <Machine type>",
              {flag(flags::kCluster, "The name of the cluster"), workersFlag(),
               flag(flags::kPublicVlan,
                    "The ID of the public VLAN. To see available VLANs, run vk cs vlans "
                    "<location>. For Orvane Cloud Dedicated accounts, do not specify this "
                    "option. The public VLAN is preconfigured by Orvane."),
               flag(flags::kPrivateVlan,
                    "The ID of the private VLAN. To see available VLANs, run vk cs vlans "
                    "<location>. For Orvane Cloud Dedicated accounts, do not specify this "
                    "option. The private VLAN is preconfigured by Orvane."),
               flag(flags::kMachineType,
                    "The machine type of the worker node. To see available machine types, run "
                    "vk cs machine-types <location>"),
               flag(flags::kHardware,
                    "The level of hardware isolation for your worker node. Use ‘dedicated’ to "
                    "have available physical resources dedicated to you only, or ‘shared’ to "
                    "allow physical resources to be shared with other Orvane customers. For "
                    "Orvane Cloud Public accounts, the default value is shared. For Orvane "
                    "Cloud Dedicated accounts, dedicated is the only available option."),
               quietFlag(), flag(flags::kFile, "YAML flag option")}));
  // workers
  table.push_back(command(CommandId::kWorkers, "workers",
                          "List all worker nodes in an existing cluster",
                          "vk cs workers <cluster name or id>", {quietFlag(), jsonFlag()}));
  // worker-get
  table.push_back(command(CommandId::kWorkerGet, "worker-get", "View details of a worker node",
                          "vk cs worker-get <id of worker>", {quietFlag(), jsonFlag()}));
  // worker-reboot
  table.push_back(command(
      CommandId::kWorkerReboot, "worker-reboot", "Restart a worker node for a cluster",
      "vk cs worker-reboot <cluster name or id> <worker1 id> [worker2 id ..]",
      {flag(flags::kForce, "Force the restart of a worker node with no user prompts"),
       flag(flags::kHard,
            "Force a hard restart of a worker node by cutting off power to the node. Use this "
            "option if the worker node is unresponsive or the worker node has a Docker hang"),
       quietFlag()}));
  // worker-reload
  table.push_back(command(
      CommandId::kWorkerReload, "worker-reload",
      "Destroy the data on a worker and reinstall Kubernetes on the worker node. This action "
      "cannot be undone",
      "vk cs worker-reload <cluster name or id> <worker1 id> [worker2 id..]",
      {flag(flags::kForce, "Force the reload of a worker node with no user prompts"),
       quietFlag()}));
  // worker-rm
  table.push_back(
      command(CommandId::kWorkerRm, "worker-rm", "Remove worker nodes from an existing cluster",
              "vk cs worker-rm <cluster name or id> <worker1 id> [worker2 id..]",
              {flag(flags::kForce, "Force the removal of a worker node with no user prompts"),
               quietFlag()}));
  // worker-update
  table.push_back(
      command(CommandId::kWorkerUpdate, "worker-update",
              "Update worker nodes to a new Kubernetes patch version",
              "vk cs worker-update <cluster name or id> <worker1 id> [worker2 id..]",
              {flag(flags::kForce, "Force the update of a worker node with no user prompts")}));
}

// What the account offers: locations, machine types, VLANs, subnets, messages.
void addAccountResourceCommands(std::vector<CommandDefinition>& table) {
  // locations
  table.push_back(command(CommandId::kLocations, "locations", "List available locations",
                          "vk cs locations", {quietFlag(), jsonFlag()}));
  // machine-types
  table.push_back(
      command(CommandId::kMachineTypes, "machine-types",
              "List available machine types for a location. A machine type determines the number "
              "of CPUs, the amount of memory, and disk space that is available to the worker node",
              "vk cs machine-types <location>,\n   Orvane Cloud Dedicated: vk cs machine-types",
              {quietFlag(), jsonFlag()}));
  // vlans
  table.push_back(command(CommandId::kVlans, "vlans",
                          "List available public and private VLANs for a location",
                          "vk cs vlans <location>,\n\t Orvane Cloud Dedicated: vk cs vlans",
                          {quietFlag(), jsonFlag()}));
  // subnets
  table.push_back(
      command(CommandId::kSubnets, "subnets",
              "List available portable subnets in your Orvane Cloud infrastructure account",
              "vk cs subnets", {quietFlag(), jsonFlag()}));
  // messages
  table.push_back(command(CommandId::kMessages, "messages", "View the current user messages",
                          "vk cs messages", {}));
}

// Cluster subnets and the webhook.
void addSubnetAndWebhookCommands(std::vector<CommandDefinition>& table) {
  // cluster-subnet-create
  table.push_back(command(CommandId::kClusterSubnetCreate, "cluster-subnet-create",
                          "Create a portable subnet under your public or private vlan and make it "
                          "available to a cluster",
                          "vk cs cluster-subnet-create <cluster name or id> <size: 8, 16, 32 or "
                          "64> <private or public vlan id>",
                          {quietFlag()}));
  // cluster-subnet-add
  table.push_back(command(CommandId::kClusterSubnetAdd, "cluster-subnet-add",
                          "Make an existing portable subnet in your Orvane Cloud infrastructure "
                          "account available to a cluster",
                          "vk cs cluster-subnet-add <cluster name or id> <subnet id>",
                          {quietFlag()}));
  // cluster-user-subnet-add
  table.push_back(command(
      CommandId::kClusterUserSubnetAdd, "cluster-user-subnet-add",
      "Make your own portable subnet in your private VLAN available to a cluster",
      "vk cs cluster-user-subnet-add <cluster name or id> <subnet CIDR> <private VLAN>", {}));
  // cluster-user-subnet-rm
  table.push_back(command(
      CommandId::kClusterUserSubnetRm, "cluster-user-subnet-rm",
      "Remove your portable subnet of a private VLAN that was bound to a cluster",
      "vk cs cluster-user-subnet-rm <cluster name or id> <subnet CIDR> <private VLAN>", {}));
  // webhook-create
  table.push_back(command(
      CommandId::kWebhookCreate, "webhook-create", "Register a webhook.",
      "vk cs webhook-create --cluster <cluster> --type <type> --url <url> --level <level>",
      {flag(flags::kCluster, "The cluster name or id"),
       flag(flags::kType, "The type of webhook that you want to use.  Only 'slack' is supported."),
       flag(flags::kURL, "The webhook URL"),
       flag(flags::kLevel,
            "Set the notification level. Available options are: 'Normal' or 'Warning'. The "
            "default is 'Warning'"),
       quietFlag()}));
}

// The infrastructure credentials and the API key.
void addCredentialCommands(std::vector<CommandDefinition>& table) {
  // api-key-reset
  table.push_back(command(
      CommandId::kApiKeyReset, "api-key-reset",
      "Replace the API key. The API key is required to manage your clusters. To avoid service "
      "interruptions, do not replace the API key unless your existing key is compromised",
      "vk cs api-key-reset", {quietFlag()}));
  // credentials-set
  table.push_back(command(
      CommandId::kCredentialsSet, "credentials-set",
      "Set credentials for your Orvane Cloud infrastructure account. These credentials allow you "
      "to access the Orvane Cloud portfolio through your Orvane Cloud infrastructure account",
      "vk cs credentials-set --infrastructure-username <value> --infrastructure-api-key <value>",
      {flag(flags::kInfrastructureUsername,
            "The user name of your Orvane Cloud infrastructure account"),
       flag(flags::kInfrastructureAPIKey,
            "The API key of your Orvane Cloud infrastructure account"),
       quietFlag()}));
  // credentials-unset
  table.push_back(command(CommandId::kCredentialsUnset, "credentials-unset",
                          "Remove credentials from your Orvane Cloud infrastructure account. After "
                          "removing the credentials, you cannot access the Orvane Cloud portfolio "
                          "through your Orvane Cloud infrastructure account",
                          "vk cs credentials-unset", {quietFlag()}));
}

// Log forwarding.
void addLoggingCommands(std::vector<CommandDefinition>& table) {
  // logging-config-get
  table.push_back(
      command(CommandId::kLoggingConfigGet, kLoggingGetCommand,
              "View log forwarding configurations for a cluster.",
              fmt::format("vk cs {} <cluster name or id> --{} <log source>", kLoggingGetCommand,
                          flags::kLogSource.names),
              {flag(flags::kLogSource,
                    "The kind of log source for which you want to filter. Accepted values are "
                    "namespaces, application, ingress, worker, and kubernetes.")}));
  // logging-config-update
  table.push_back(command(
      CommandId::kLoggingConfigUpdate, kLoggingUpdateCommand,
      "Update a log forwarding configuration for a cluster.",
      fmt::format("vk cs {0} <cluster name or id> --{1} <logging config id> --{2} <log source> "
                  "--{3} <log type> --{4} <log collector hostname> --{5} <log collector port>  or "
                  "vk cs {0} <cluster name or id> --{6} <Namespace found in the cluster> --{4} "
                  "<log collector hostname> --{5} <log collector port> --{3} <syslog>",
                  kLoggingUpdateCommand, flags::kID.names, flags::kLogSource.names,
                  flags::kType.names, flags::kHostname.names, flags::kPort.names,
                  flags::kNamespace.names),
      {flag(flags::kHostname, "The hostname or IP address of the log collector."),
       flag(flags::kPort,
            "The port of the log collector. If one is not specified, 514 will be used for syslog."),
       flag(flags::kType,
            "The log forwarding protocol that you want to use. Only syslog is supported for "
            "namespace configurations because orvane is already supported by default. For all "
            "other logging configurations both orvane and syslog are supported."),
       flag(flags::kNamespace,
            "The namespace to which you want to apply the log forwarding configuration. Only "
            "use this flag if you do not specify a log source. If you do not specify a "
            "namespace, then all namespaces will use this configuration."),
       flag(flags::kID,
            "The ID of the logging configuration to which you want to apply the logging "
            "configuration to."),
       flag(flags::kLogSource,
            "The log source for which you want to update log forwarding. Accepted values are "
            "application, worker, kubernetes, and ingress.")}));
  // logging-config-create
  table.push_back(command(
      CommandId::kLoggingConfigCreate, kLoggingCreateCommand, "Create a logging configuration",
      fmt::format("vk cs {0} <cluster name or id> --{1} <log source> --{2} <log type> --{3} <log "
                  "collector hostname> --{4} <log collector port> or vk cs {0} <cluster name or "
                  "id> --{5} <namespace found in the cluster> --{2} <log type> --{3} <log "
                  "collector hostname> --{4} <log collector port>",
                  kLoggingCreateCommand, flags::kLogSource.names, flags::kType.names,
                  flags::kHostname.names, flags::kPort.names, flags::kNamespace.names),
      {flag(flags::kHostname,
            "The hostname or IP address of the log collector. This is required when you use "
            "the syslog log forwarding protocol."),
       flag(flags::kPort,
            "The port of the log collector. If you do not specify a port, then the standard "
            "port 514 is used for syslog. This is required when you use the syslog log "
            "forwarding protocol."),
       flag(flags::kType,
            "The log forwarding protocol that you want to use. Only syslog is supported for "
            "namespace configurations because orvane is already supported by default. For all "
            "other logging configurations both orvane and syslog are supported."),
       flag(flags::kLogSource,
            "The log source to create the logging configuration for. Values for log source are "
            "application, worker, kubernetes, and ingress."),
       flag(flags::kNamespace,
            "The namespace to which you want to apply the log forwarding configuration. Only "
            "use this flag if you do not specify a log source. If you do not specify a "
            "namespace, then all namespaces will use this configuration.")}));
  // logging-config-rm
  table.push_back(command(
      CommandId::kLoggingConfigRm, kLoggingRmCommand,
      "Delete a log forwarding configuration from a cluster.",
      fmt::format("vk cs {0} <cluster name or id> --{1} <logging configuration id> or vk cs {0} "
                  "<cluster name or id> --{2} <Namespace found in the cluster>",
                  kLoggingRmCommand, flags::kID.names, flags::kNamespace.names),
      {flag(flags::kNamespace,
            "The namespace from which you want to remove the log forwarding configuration."),
       flag(flags::kID,
            "The logging configuration ID that you want to remove. Use this for configurations "
            "where you specified a log source other than namespace.")}));
}

// Application load balancers.
void addAlbCommands(std::vector<CommandDefinition>& table) {
  // alb-types
  table.push_back(
      command(CommandId::kAlbTypes, kAlbTypesCommand,
              "List application load balancer (ALB) types that are supported in the region.",
              fmt::format("vk cs {}", kAlbTypesCommand), {quietFlagSecondWording(), jsonFlag()}));
  // albs
  table.push_back(command(
      CommandId::kAlbs, kAlbsCommand, "List all application load balancer (ALB) ids in a cluster.",
      fmt::format("vk cs {} --{} <cluster name or id>", kAlbsCommand, flags::kCluster.names),
      {flag(flags::kCluster, "Cluster ID or Name"), quietFlagSecondWording(), jsonFlag()}));
  // alb-get
  table.push_back(
      command(CommandId::kAlbGet, kAlbGetCommand,
              "View details for application load balancer (ALB) in cluster.",
              fmt::format("vk cs {} --{} <alb id>", kAlbGetCommand, flags::kAlbID.names),
              {albIDFlag(), quietFlagSecondWording(), jsonFlag()}));
  // alb-configure
  table.push_back(command(
      CommandId::kAlbConfigure, "alb-configure",
      "Configure ALB - Enable or disable an ALB in a cluster.",
      "Enable ALB: vk cs alb-configure --albID <alb id> --enable\n\t "
      "Disable ALB: vk cs alb-configure --albID <alb id> --disable",
      {albIDFlag(), flag(flags::kEnable, "Enable ALB for cluster."),
       flag(flags::kDisable, "Disable ALB for cluster."),
       flag(flags::kUserIP,
            "For private ALB only. The private ALB is deployed with an IP address from a "
            "user-provided private subnet. If no IP address is provided, the ALB is deployed "
            "with a random IP address from a private subnet in the account's Orvane Cloud."),
       quietFlagSecondWording()}));
}

}  // namespace

// Walks the table once, recording identities, command names and flag kinds, then looks for
// identities that no entry claimed. The first broken rule ends the check with an error naming the
// entry, or the identity number when there is no entry. Success means a one-to-one match between
// the entries and the CommandId values, unique non-empty command names, no flag name twice within
// one command, and one kind per flag text across the whole table. The table is only read, and the
// views and pointers kept here last no longer than the call.
sdk::Status CheckCommandTable(const std::vector<CommandDefinition>& table) {
  // Slot i points to the entry with identity i; the empty braces set the slots to null, and null
  // means not seen yet. Pointers into the table stay valid because nothing is added or moved while
  // the check runs.
  std::array<const CommandDefinition*, kCommandCount> byId{};
  // Declared outside the loop so that kinds are compared across commands. The key is the flag text
  // as written, "namespace, n" in one piece, because that text and the kind are also what FindFlag
  // compares for a typed flag.
  std::map<std::string_view, FlagKind, std::less<>> kindOf;
  std::set<std::string_view, std::less<>> commandNames;
  // Inside this loop `command` is the entry and hides the helper function of the same name.
  for (const auto& command : table) {
    const auto id = static_cast<std::size_t>(command.Id);
    // This test has to come before byId is indexed. The identities run from 0 for kAlbConfigure to
    // 39 for kWorkers, so kCommandCount is 40; kNoCommand has that value too, and an entry left
    // with its default is refused here instead of reading past the array.
    if (id >= kCommandCount) {
      return sdk::Error("command table: '" + command.Name + "' has no command identity");
    }
    // A filled slot means an earlier entry has the same identity. Both names go into the message,
    // since either one may be the entry that carries the wrong value.
    if (byId[id]) {
      return sdk::Error("command table: '" + command.Name + "' and '" + byId[id]->Name +
                        "' share one command identity");
    }
    byId[id] = &command;
    // insert reports in `second` whether the name was new, so one call both tests and records it.
    // An empty name is refused first and gets the same message, with nothing between the quotes.
    // Uniqueness also means that sorting by name leaves no ties.
    if (command.Name.empty() || !commandNames.insert(command.Name).second) {
      return sdk::Error("command table: the command name '" + command.Name + "' is not unique");
    }
    // Started afresh for each command, since flags such as "s" and "json" return in many entries;
    // a name may repeat across commands but not inside one.
    std::set<std::string_view, std::less<>> flagNames;
    for (const auto& flag : command.Flags) {
      // The separate names are compared, so "namespace, n" takes up both "namespace" and "n", and
      // another flag called "n" in the same command would be refused. The views lead into
      // flag.Name, not into the vector Names() returns, so flagNames may keep them after this
      // loop.
      for (std::string_view name : flag.Names()) {
        if (!flagNames.insert(name).second) {
          return sdk::Error("command table: '" + command.Name + "' has two flags named '" +
                            std::string(name) + "'");
        }
      }
      // emplace changes nothing when the key is present and hands back the existing item, so
      // `known` holds the kind from the first use. For "s", first listed by api as a switch, later
      // entries give `added` false and pass because the kind is equal; a "port" listed once as
      // Integer and once as Text would be refused.
      auto [known, added] = kindOf.emplace(flag.Name, flag.Kind);
      if (!added && known->second != flag.Kind) {
        return sdk::Error("command table: the flag '" + flag.Name + "' of '" + command.Name +
                          "' is of another kind than elsewhere in the table");
      }
    }
  }
  // The loop above caught identities out of range or used twice; what remains is a value without
  // an entry. There is no name to quote in that case, so the number is reported: 0 would mean
  // kAlbConfigure. An empty table fails here at 0.
  for (std::size_t id = 0; id < kCommandCount; ++id) {
    if (!byId[id]) {
      return sdk::Error("command table: no entry for command identity " + std::to_string(id));
    }
  }
  return sdk::Ok();
}

// Makes a new table on each call; CLICommands is the one that keeps its result. The order of the
// groups does not matter for the outcome, since the table is sorted at the end; it only decides
// which entry CheckCommandTable meets first and so which error it reports.
std::vector<CommandDefinition> BuildCLICommands() {
  std::vector<CommandDefinition> table;
  // One entry per identity makes 40, so the vector is allocated once. This is only a size hint: a
  // surplus entry still gets in and is left for the check to refuse.
  table.reserve(kCommandCount);
  addEndpointCommands(table);
  addClusterCommands(table);
  addWorkerCommands(table);
  addAccountResourceCommands(table);
  addSubnetAndWebhookCommands(table);
  addCredentialCommands(table);
  addLoggingCommands(table);
  addAlbCommands(table);
  // Checked after all groups have run, because an identity without an entry can be told only from
  // the full table, and before the return, so a table that breaks a rule never reaches a caller.
  if (auto checked = CheckCommandTable(table); !checked) {
    // A refused table is a mistake in the entries above, not bad input, so callers get no result
    // to handle. Thrown through CLICommands, the exception leaves the static table uninitialised,
    // and the next call tries the build again.
    throw std::logic_error(checked.error().Text());
  }
  // The dispatcher relies on this order, so nothing may be appended after this line. std::sort may
  // reorder equal elements, but the check has already ruled out two entries with one name.
  std::sort(table.begin(), table.end(), NameSorter{});
  return table;
}

const std::vector<CommandDefinition>& CLICommands() {
  // The first call fixes the texts: a later i18n::Init changes what T returns but not this table.
  // A function-local static is initialised once even when several threads arrive together. As the
  // vector is const and never rebuilt, references and pointers to its entries, such as those
  // FindFlag returns, stay valid while the process runs.
  static const std::vector<CommandDefinition> table = BuildCLICommands();
  return table;
}

const std::vector<sdk::plugin::Namespace>& Namespaces() {
  // Kept from the first call like the command table, but separately, so each of the two has the
  // locale that was active when it was first asked for. GetMetadata asks for both in one go; code
  // that calls them apart has to set the locale before the earlier call.
  static const std::vector<sdk::plugin::Namespace> namespaces{
      {std::string(kCategory), T("Plug-in for the Orvane Cloud Deradorur Oreziva")}};
  return namespaces;
}

std::vector<sdk::plugin::Command> GetPluginCommandDefinition() {
  // Entries come out in the table's sorted order. The result is a new vector on each call, so a
  // caller may change it without touching the table.
  const auto& table = CLICommands();
  std::vector<sdk::plugin::Command> commands;
  commands.reserve(table.size());
  for (const auto& definition : table) {
    sdk::plugin::Command command;
    // The identity is not copied: the host gets only texts and flags, and Id stays with the table
    // for the dispatcher's routes.
    command.Namespace = definition.Category;
    command.Name = definition.Name;
    command.Description = definition.Description;
    command.Usage = definition.Usage;
    command.Flags.reserve(definition.Flags.size());
    for (const auto& flag : definition.Flags) {
      // Here the three kinds shrink to one bool, whether a value follows: true for Text and
      // Integer, false for Switch, so "port" and "cluster" look alike to the host. The name goes
      // over unsplit, as "namespace, n". The braces fill the host's record by position, so the
      // order of name, help text and bool matters.
      command.Flags.push_back({flag.Name, flag.Usage, flag.HasValue()});
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

}  // namespace cs::models
