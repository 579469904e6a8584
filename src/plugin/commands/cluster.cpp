/*
 * Carries out the cluster listing, details, kubeconfig and Kubernetes version commands, and passes
 * the subnet and logging commands on to their own functions. Run checks the configuration, builds
 * one endpoint and picks the function by command word. The commands written here fetch first,
 * leave through FailWithError on failure, and then print. HasUpdate decides in one place whether a
 * cluster is behind its target, and the version texts and the hint follow from it.
 */
#include "plugin/commands/cluster.h"

#include <fmt/format.h>

#include "build_settings.h"
#include "plugin/commands/account.h"
#include "plugin/commands/cluster_subnets.h"
#include "plugin/commands/endpoint_factory.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "plugin/commands/humanize_date.h"
#include "plugin/commands/kube_config_export.h"
#include "plugin/commands/logging_config.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/kube_config_download.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/base/environment.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::AdvisoryColor;
using sdk::terminal::CommandColor;
using sdk::terminal::EntityNameColor;
using sdk::terminal::HeaderColor;

const char* boolText(bool value) { return value ? "true" : "false"; }

void listClusters(resources::ZorvanEndpoint& endpoint, bool json, bool quiet,
                  sdk::terminal::UI& ui) {
  auto clusters = endpoint.GetAllClusters();
  // The result is dereferenced below, which relies on this call not returning.
  if (!clusters) FailWithError(clusters.error().Text(), ui);
  if (json) {
    WriteJSON(*clusters, ui);
    return;
  }
  auto table = ListingTable({"Name", "ID", "State", "Created", "Workers", "Datacenter", "Version"},
                            quiet, ui);
  if (quiet) sdk::trace::Logger().Println("Set header to blank");
  // Points into the fetched list, which lives until the function ends. Each match replaces the one
  // before, so a single hint follows the table: if the first and third clusters have updates, it
  // names the third one's target version.
  const model::Cluster* lastWithUpdate = nullptr;
  for (const auto& cluster : *clusters) {
    if (HasUpdate(cluster)) lastWithUpdate = &cluster;
    // The cells must keep the order of the headings above. Quiet mode fills the same cells; the
    // difference lies in how ListingTable is asked to set up the table.
    table->Add(
        {GetDisplayParameter(cluster.Name), GetDisplayParameter(cluster.ID),
         GetDisplayParameter(cluster.State), GetDisplayParameter(humanizeDate(cluster.CreatedDate)),
         GetDisplayParameter(std::to_string(cluster.WorkerCount)),
         GetDisplayParameter(cluster.DataCenter), GetDisplayParameter(ListVersionCell(cluster))});
  }
  table->Print();
  if (lastWithUpdate) {
    ui.Say("");
    ui.Say(UpdateHint(*lastWithUpdate));
    ui.Say("");
  }
}

// Tabs bring the values to column 24 with eight-column stops: "Name:" (5 characters) takes three,
// "Ingress subdomain:" (18) takes one.
void detailLine(sdk::terminal::UI& ui, const char* label, int tabs, const std::string& value) {
  ui.Say(EntityNameColor(label) + std::string(tabs, '\t') + GetDisplayParameter(value));
}

void getCluster(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext, bool json,
                sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithError(i18n::T("cluster name or id is required"), ui);
  const std::string& name = parseContext.Args().front();
  // Stays false with --json, where the switch is not read, so the endpoint is then asked for the
  // cluster without its resources.
  bool showResources = false;
  if (!json) {
    showResources = parseContext.Bool("showResources");
    if (showResources) {
      ui.Say("Retrieving cluster %s and all it's resources...", {EntityNameColor(name)});
    } else {
      ui.Say("Retrieving cluster %s...", {EntityNameColor(name)});
    }
  }
  auto found = endpoint.GetCluster(name, showResources);
  if (!found) FailWithError(found.error().Text(), ui);
  const model::Cluster& cluster = *found;
  // JSON leaves before any decoration, and the progress lines above are skipped as well, so the
  // document stands alone in the output.
  if (json) {
    WriteJSON(cluster, ui);
    return;
  }
  ui.Ok();
  ui.Say("");
  detailLine(ui, "Name:", 3, cluster.Name);
  detailLine(ui, "ID:", 3, cluster.ID);
  detailLine(ui, "State:", 3, cluster.State);
  // Shown as received, while the listing passes the date through humanizeDate.
  detailLine(ui, "Created:", 2, cluster.CreatedDate);
  detailLine(ui, "Datacenter:", 2, cluster.DataCenter);
  detailLine(ui, "Master URL:", 2, cluster.ServerURL);
  detailLine(ui, "Ingress subdomain:", 1, cluster.IngressHostname);
  detailLine(ui, "Ingress secret:", 2, cluster.IngressSecretName);
  detailLine(ui, "Workers:", 2, std::to_string(cluster.WorkerCount));
  detailLine(ui, "Version:", 2, DetailVersionValue(cluster));
  if (HasUpdate(cluster)) {
    ui.Say("");
    ui.Say(UpdateHint(cluster));
    ui.Say("");
  }
  // Addons are shown whenever the cluster has some, with or without showResources.
  if (!cluster.Addons.empty()) {
    ui.Say("");
    ui.Say(HeaderColor("Addons"));
    auto table = ui.Table({"Name", "Enabled"});
    for (const auto& addon : cluster.Addons) table->Add({addon.Name, boolText(addon.Enabled)});
    table->Print();
  }
  // Gives one row per subnet, repeating the VLAN ID. A VLAN with two subnets fills two rows and
  // one without subnets fills none, so the table can consist of headings alone.
  if (showResources && !cluster.Vlans.empty()) {
    ui.Say("");
    ui.Say(HeaderColor("VLANs"));
    auto table = ui.Table({"VLAN ID", "Subnet CIDR", "Public", "User-managed"});
    for (const auto& vlan : cluster.Vlans) {
      for (const auto& subnet : vlan.Subnets) {
        table->Add({vlan.ID, subnet.CIDR, boolText(subnet.IsPublic), boolText(subnet.IsByOIP)});
      }
    }
    table->Print();
  }
}

void listKubeVersions(resources::ZorvanEndpoint& endpoint, bool json, bool quiet,
                      sdk::terminal::UI& ui) {
  auto versions = endpoint.GetKubeVersions();
  if (!versions) FailWithError(versions.error().Text(), ui);
  if (json) {
    WriteJSON(*versions, ui);
    return;
  }
  auto table = ListingTable({"Version"}, quiet, ui);
  for (const auto& version : *versions) {
    // Version 1.8.6 marked as default is printed as "1.8.6 (default)"; for the others the last
    // placeholder is empty.
    table->Add({fmt::format("{}.{}.{}{}", version.Major, version.Minor, version.Patch,
                            version.Default ? " (default)" : "")});
  }
  table->Print();
}

// Stores the cluster's kubeconfig below the plugin directory, then prints the line that points a
// shell at it. Storing must come first, because its result is what the export line is made from.
void clusterConfig(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                   sdk::plugin::PluginContext& context, sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithError(i18n::T("cluster name or id is required"), ui);
  const std::string& cluster = parseContext.Args().front();
  const bool yaml = parseContext.Bool("yaml");
  const bool exportOnly = parseContext.Bool("export");
  // Without --admin the user configuration is requested.
  const auto access = parseContext.Bool("admin") ? resources::KubeConfigAccess::kAdmin
                                                 : resources::KubeConfigAccess::kUser;
  const std::string base = context.PluginDirectory() + "/clusters";
  auto stored = yaml ? resources::StoreKubeConfigYAML(endpoint, cluster, base, access)
                     : resources::StoreKubeConfig(endpoint, cluster, base, access);
  if (!stored) FailWithError(stored.error().Text(), ui);
  // With --export the confirmation is left out and the export line is all this function prints,
  // which suits a script that evaluates the output.
  if (!exportOnly) {
    ui.Ok();
    ui.Say(i18n::T("Cluster {{.Cluster}} configured successfully. Export environment variables "
                   "to start using Kubernetes.",
                   {{"Cluster", EntityNameColor(cluster)}}));
    ui.Say("");
  }
#ifdef _WIN32
  // Chosen at compile time and used for the trace alone; the form of the export line does not
  // depend on it.
  constexpr const char* kOperatingSystem = "windows";
#elif defined(__APPLE__)
  constexpr const char* kOperatingSystem = "darwin";
#else
  constexpr const char* kOperatingSystem = "linux";
#endif
  sdk::trace::Logger().Printf("Current OS version detected: {}", kOperatingSystem);
  // The value of SHELL is passed along because shells differ in how they set a variable.
  ui.Say(CommandColor(KubeConfigExportLine(*stored, sdk::Env().Lookup("SHELL"))));
}

}  // namespace

// Tests whether the master version contains the target version, which lets the master carry a
// suffix: "1.8.6_1504" with target "1.8.6" has no update, "1.7.4" has one. No order is compared,
// so a lower target counts as an update too. An empty target is found in any string and gives
// false.
bool HasUpdate(const model::Cluster& cluster) {
  return cluster.MasterKubeVersion.find(cluster.TargetVersion) == std::string::npos;
}

// With an update the cell reads "1.7.4*", the star outside the colour. It refers to the hint below
// the table, which opens with the same star.
std::string ListVersionCell(const model::Cluster& cluster) {
  if (!HasUpdate(cluster)) return cluster.MasterKubeVersion;
  return AdvisoryColor(cluster.MasterKubeVersion) + "*";
}

// Here the target is coloured, not the current version: "1.7.4* (1.8.6 latest)".
std::string DetailVersionValue(const model::Cluster& cluster) {
  if (!HasUpdate(cluster)) return cluster.MasterKubeVersion;
  return cluster.MasterKubeVersion + "* (" + AdvisoryColor(cluster.TargetVersion) + " latest)";
}

// Does not test for an update itself; callers ask HasUpdate first, as the text would otherwise
// offer a version already reached.
std::string UpdateHint(const model::Cluster& cluster) {
  return "* " + AdvisoryColor(i18n::T(
                    "Run cluster-update to update to version {{.TargetVersion}}. For update steps "
                    "and Kubernetes version notes, see the docs: {{.ClusterReleaseNotesURL}}",
                    {{"TargetVersion", cluster.TargetVersion},
                     {"ClusterReleaseNotesURL", settings::ClusterReleaseNotesURL}}));
}

void Cluster::Run(const ParseContext& parseContext) {
  // Comes first, so that the configuration is checked before an endpoint is built from the
  // context.
  AssertConfigured(context_, ui_);
  const bool dedicated = isDedicated(context_, ui_);
  (void)dedicated;  // only cluster creation tells Dedicated accounts apart
  auto endpoint = MakeEndpoint(context_, "", "");
  // Read once for all branches; a command that does not define the switch gets false.
  const bool json = parseContext.Bool("json");
  const bool quiet = parseContext.Bool("s");
  const std::string& command = parseContext.Command();
  if (command == "clusters") {
    listClusters(*endpoint, json, quiet, ui_);
  } else if (command == "cluster-get") {
    getCluster(*endpoint, parseContext, json, ui_);
  } else if (command == "cluster-config") {
    clusterConfig(*endpoint, parseContext, context_, ui_);
  } else if (command == "kube-versions") {
    listKubeVersions(*endpoint, json, quiet, ui_);
  } else if (command == "cluster-subnet-create") {
    ClusterSubnetCreate(*endpoint, parseContext, ui_);
  } else if (command == "cluster-subnet-add") {
    ClusterSubnetAdd(*endpoint, parseContext, ui_);
  } else if (command == "cluster-user-subnet-add") {
    ClusterUserSubnetAdd(*endpoint, parseContext, ui_);
  } else if (command == "cluster-user-subnet-rm") {
    ClusterUserSubnetRm(*endpoint, parseContext, ui_);
  } else if (command == "logging-config-get") {
    LoggingConfigGet(*endpoint, parseContext, ui_);
  } else if (command == "logging-config-create") {
    LoggingConfigCreate(*endpoint, parseContext, ui_);
  } else if (command == "logging-config-update") {
    LoggingConfigUpdate(*endpoint, parseContext, ui_);
  } else if (command == "logging-config-rm") {
    LoggingConfigRm(*endpoint, parseContext, ui_);
  } else {
    // Reached by a word that is routed to this handler but has no branch above.
    notAvailable(parseContext);
  }
}

}  // namespace cs::commands
