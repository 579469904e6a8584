/*
 * Serves the commands that list, show, configure, create, remove and update clusters, and holds
 * the version rule they share. Listing has two paths: JSON keeps the full records until they are
 * written, while the table decodes a few fields and turns each cluster into a row as it arrives.
 * Both paths, like the details of one cluster, also remember cluster names for shell completion.
 * HasUpdate decides in one place how versions are marked and whether a hint follows. Creation,
 * removal and update are passed on to the lifecycle functions together with the endpoint's cluster
 * API.
 */
#include "plugin/commands/handlers/cluster_handler.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/cluster_lifecycle.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/handlers/kube_config_export.h"
#include "plugin/commands/output/display_parameter.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/humanize_date.h"
#include "plugin/commands/output/output.h"
#include "plugin/commands/output/translate_filled.h"
#include "plugin/commands/output/write_json.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/cluster_name_cache.h"
#include "plugin/resources/service_api.h"
#include "sdk/base/bool_text.h"
#include "sdk/base/environment.h"
#include "sdk/base/huge_page_heap.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::AdvisoryColor;
using sdk::terminal::CommandColor;
using sdk::terminal::EntityNameColor;
using sdk::terminal::HeaderColor;

// Describes how a cluster becomes a table row. A cell function returns a view, not a string, so
// text computed on the spot is put into the caller's scratch string, which outlives the function;
// a view of a local string would dangle. The columns are built once and shared by later calls.
const Columns<model::Cluster>& clusterColumns() {
  static const Columns<model::Cluster> columns = {
      {"Name", Shown(&model::Cluster::Name)},
      {"ID", Shown(&model::Cluster::ID)},
      {"State", Shown(&model::Cluster::State)},
      {"Created",
       [](const auto& c, std::string& scratch) -> std::optional<std::string_view> {
         scratch = humanizeDate(c.CreatedDate);
         return DisplayText(scratch);
       }},
      {"Workers",
       [](const auto& c, std::string& scratch) -> std::optional<std::string_view> {
         scratch = std::to_string(c.WorkerCount);
         return scratch;
       }},
      {"Datacenter", Shown(&model::Cluster::DataCenter)},
      // A version with an update is coloured.
      {"Version",
       [](const auto& c, std::string&) -> std::optional<std::string_view> {
         // Returning nullopt leaves the cell to the second function of this column, which builds
         // the styled text. Versions without an update take the cheaper plain path.
         if (HasUpdate(c)) return std::nullopt;
         return DisplayText(c.MasterKubeVersion);
       },
       [](const auto& c) { return GetDisplayParameter(ListVersionCell(c)); }},
  };
  return columns;
}

// The fields the table and the update hint read (8 of 21: no add-ons, no
// VLANs); a table listing decodes only these.
const sdk::json::FieldSet& clusterTableFields() {
  static const sdk::json::FieldSet fields = {"name",
                                             "id",
                                             "state",
                                             "createdDate",
                                             "workerCount",
                                             "dataCenter",
                                             "masterKubeVersion",
                                             "targetVersion"};
  return fields;
}

}  // namespace

void ClusterHandler::listClusters(const ParseContext&) {
  if (json_) {
    // The records are kept whole until written: heap room in huge pages
    // spares the kernel most of their page faults.
    sdk::GrowHeapInHugePages(sdk::kListingHeapBytes);
    auto clusters = endpoint_->Clusters().GetAllClusters();
    if (!clusters) FailWithError(clusters.error(), ui_);
    // The names must be taken before the records are moved into WriteJSONListing below.
    resources::RememberClusterNames(context_, *clusters);  // for shell completion
    WriteJSONListing(std::move(*clusters), ui_);
    return;
  }
  // The table takes each cluster as it is decoded: of a long listing only
  // the rows, the names and the last cluster with an update are kept.
  TableRows<model::Cluster> rows(clusterColumns(), ui_, quiet_ ? Headers::Blank : Headers::Shown);
  std::vector<std::string> names;
  std::optional<model::Cluster> lastWithUpdate;
  auto listed =
      endpoint_->Clusters().EachCluster(clusterTableFields(), [&](const model::Cluster& cluster) {
        rows.Add(cluster);
        names.push_back(cluster.Name);
        // Each later match overwrites the earlier one, so a single hint is printed however many
        // clusters have an update. The copy keeps the record beyond this callback; it holds only
        // the decoded fields, of which the hint needs the target version.
        if (HasUpdate(cluster)) lastWithUpdate = cluster;
      });
  // The rows are printed only after this check, so a listing that breaks off halfway ends in an
  // error and not in a partial table. The remembered names are not replaced in that case either.
  if (!listed) FailWithError(listed.error(), ui_);
  resources::RememberClusterNames(context_, std::move(names));  // for shell completion
  if (quiet_) sdk::trace::Logger().Println("Set header to blank");
  if (!quiet_) ui_.Ok();
  rows.Print();
  if (lastWithUpdate) {
    ui_.Say("");
    ui_.Say(UpdateHint(*lastWithUpdate));
    ui_.Say("");
  }
}

void ClusterHandler::getCluster(const ParseContext& parseContext) {
  if (parseContext.Args().empty()) FailWithError(i18n::T("cluster name or id is required"), ui_);
  const std::string& name = parseContext.Args().front();
  // The resources flag is read only for text output. With JSON it stays false, so the summary view
  // is requested even if the flag was given.
  bool showResources = false;
  if (!json_) {
    showResources = parseContext.Bool(flags::kShowResources);
    if (showResources) {
      ui_.Say("Retrieving cluster %s and all it's resources...", {EntityNameColor(name)});
    } else {
      ui_.Say("Retrieving cluster %s...", {EntityNameColor(name)});
    }
  }
  auto found =
      endpoint_->Clusters().GetCluster(name, showResources ? resources::ClusterView::kWithResources
                                                           : resources::ClusterView::kSummary);
  if (!found) FailWithError(found.error(), ui_);
  const model::Cluster& cluster = *found;
  // The name comes from the answer and not from the argument, which may be an ID.
  resources::RememberClusterName(context_, cluster.Name);  // for shell completion
  if (json_) {
    WriteJSON(cluster, ui_);
    return;
  }
  ui_.Ok();
  ui_.Say("");
  PrintDetails({{"Name:", 3, cluster.Name},
                {"ID:", 3, cluster.ID},
                {"State:", 3, cluster.State},
                {"Created:", 2, cluster.CreatedDate},
                {"Datacenter:", 2, cluster.DataCenter},
                {"Master URL:", 2, cluster.ServerURL},
                {"Ingress subdomain:", 1, cluster.IngressHostname},
                {"Ingress secret:", 2, cluster.IngressSecretName},
                {"Workers:", 2, std::to_string(cluster.WorkerCount)},
                {"Version:", 2, DetailVersionValue(cluster)}},
               ui_);
  if (HasUpdate(cluster)) {
    ui_.Say("");
    ui_.Say(UpdateHint(cluster));
    ui_.Say("");
  }
  // Add-ons depend only on being present in the answer, while the VLAN table below also needs the
  // resources flag.
  if (!cluster.Addons.empty()) {
    ui_.Say("");
    ui_.Say(HeaderColor("Addons"));
    auto table = ui_.Table({"Name", "Enabled"});
    for (const auto& addon : cluster.Addons) table->Add({addon.Name, sdk::BoolText(addon.Enabled)});
    table->Print();
  }
  if (showResources && !cluster.Vlans.empty()) {
    ui_.Say("");
    ui_.Say(HeaderColor("VLANs"));
    auto table = ui_.Table({"VLAN ID", "Subnet CIDR", "Public", "User-managed"});
    for (const auto& vlan : cluster.Vlans) {
      // There is one row per subnet, with the VLAN's ID repeated: a VLAN with two subnets gives
      // two rows, and one without subnets gives none.
      for (const auto& subnet : vlan.Subnets) {
        table->Add(
            {vlan.ID, subnet.CIDR, sdk::BoolText(subnet.IsPublic), sdk::BoolText(subnet.IsByOIP)});
      }
    }
    table->Print();
  }
}

void ClusterHandler::listKubeVersions(const ParseContext&) {
  static const Columns<model::KubeVersion> columns = {
      {"Version", [](const model::KubeVersion& version) {
         // The default version carries a suffix: major 1, minor 10, patch 3 becomes "1.10.3
         // (default)", and the same version without the mark is "1.10.3".
         return fmt::format("{}.{}.{}{}", version.Major, version.Minor, version.Patch,
                            version.Default ? " (default)" : "");
       }}};
  ShowListing(endpoint_->Offerings().GetKubeVersions(), columns, json_, quiet_, ui_);
}

void ClusterHandler::clusterConfig(const ParseContext& parseContext) {
  if (parseContext.Args().empty()) FailWithError(i18n::T("cluster name or id is required"), ui_);
  const std::string& cluster = parseContext.Args().front();
  const bool yaml = parseContext.Bool(flags::kYaml);
  const bool exportOnly = parseContext.Bool(flags::kExport);
  const auto access = parseContext.Bool(flags::kAdmin) ? resources::KubeConfigAccess::kAdmin
                                                       : resources::KubeConfigAccess::kUser;
  // The files are kept under the plug-in's own directory; the KubeConfigs call stores them below
  // this base and returns what the export line is built from.
  const std::string base = context_.PluginDirectory() + "/clusters";
  auto& kubeConfigs = endpoint_->KubeConfigs();
  auto stored = yaml ? kubeConfigs.StoreKubeConfigYAML(cluster, base, access)
                     : kubeConfigs.StoreKubeConfig(cluster, base, access);
  if (!stored) FailWithError(stored.error(), ui_);
  // With the export flag the OK and the explanation are left out, so on success the export line is
  // the only text this function writes to the UI. That keeps it usable by a script.
  if (!exportOnly) {
    ui_.Ok();
    ui_.Say(TranslateStyled(
        "Cluster {{.Cluster}} configured successfully. Export environment variables "
        "to start using Kubernetes.",
        {{"Cluster", EntityNameColor(cluster)}}));
    ui_.Say("");
  }
  sdk::trace::Logger().Printf("Current OS version detected: {}", OperatingSystemName());
  // The value of SHELL is passed in because the form of the export line can depend on the user's
  // shell.
  ui_.Say(CommandColor(KubeConfigExportLine(*stored, sdk::Env().Lookup("SHELL"))));
}

void ClusterHandler::createCluster(const ParseContext& parseContext) {
  // Reading account_ with value() requires the prologue to have filled it in, which the class
  // requests with AccountCheck::kAsk. Removal and update do not use the account kind.
  RunClusterCreate(endpoint_->Clusters(), parseContext, account_.value(), ui_);
}

void ClusterHandler::removeCluster(const ParseContext& parseContext) {
  RunClusterRemove(endpoint_->Clusters(), parseContext, ui_);
}

void ClusterHandler::updateCluster(const ParseContext& parseContext) {
  RunClusterUpdate(endpoint_->Clusters(), parseContext, ui_);
}

bool HasUpdate(const model::Cluster& cluster) {
  // Searching for the target inside the master version lets the master carry extra text:
  // "1.10.1_1510" contains "1.10.1", so there is no update, while the target "1.10.3" is not found
  // and counts as one. An empty target is found at position 0 and so never counts.
  return cluster.MasterKubeVersion.find(cluster.TargetVersion) == std::string::npos;
}

// For a master version "1.9.7" with an update the cell reads "1.9.7*". Only the version is
// coloured, not the asterisk.
sdk::terminal::StyledText ListVersionCell(const model::Cluster& cluster) {
  if (!HasUpdate(cluster)) return cluster.MasterKubeVersion;
  return AdvisoryColor(cluster.MasterKubeVersion) + "*";
}

// Here the colour is on the target and not on the current version, unlike in the listing: master
// "1.9.7" with target "1.10.3" reads "1.9.7* (1.10.3 latest)".
sdk::terminal::StyledText DetailVersionValue(const model::Cluster& cluster) {
  if (!HasUpdate(cluster)) return cluster.MasterKubeVersion;
  return cluster.MasterKubeVersion + "* (" + AdvisoryColor(cluster.TargetVersion) + " latest)";
}

// The hint does not check for an update itself, so callers ask HasUpdate first. Its leading "* "
// matches the asterisk that marks the version.
sdk::terminal::StyledText UpdateHint(const model::Cluster& cluster) {
  return "* " + AdvisoryColor(i18n::T(
                    "Run cluster-update to update to version {{.TargetVersion}}. For update steps "
                    "and Kubernetes version notes, see the docs: {{.ClusterReleaseNotesURL}}",
                    {{"TargetVersion", cluster.TargetVersion},
                     {"ClusterReleaseNotesURL", settings::ClusterReleaseNotesURL}}));
}

}  // namespace cs::commands
