/*
 * Creates, removes and updates clusters: each operation gathers its input, asks where needed,
 * makes the service request and reports the outcome. Creation merges command line, YAML file and
 * defaults into one configuration and checks it before sending. Removal is split so that
 * DeleteCluster holds the questions and the request, while RunClusterRemove checks the argument
 * and reports the result. The checks rely on FailWithError and FailWithUsage ending the command,
 * since the code after them assumes valid input.
 */
#include "plugin/commands/handlers/cluster_lifecycle.h"

#include "build_settings.h"
#include "model/cluster_config.h"
#include "plugin/commands/handlers/worker_handler.h"
#include "plugin/commands/handlers/yaml_config.h"
#include "plugin/commands/output/confirm_operation.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/hardware_isolation.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/cluster_api.h"
#include "sdk/base/ascii_case.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::EntityNameColor;

// Whether the account is charged for the cluster: every cluster but a lite one.
enum class Billing { Free, Paid };

}  // namespace

void RunClusterCreate(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      AccountKind account, sdk::terminal::UI& ui) {
  ui.Say("Creating cluster...");
  // Without a file name this stays a default-constructed configuration, so the code below can use
  // its members as fallbacks without asking whether a file was given.
  YamlConfig file;
  const std::string fileName = GetRequiredString(flags::kFile, std::string(), parseContext, ui);
  if (!fileName.empty()) {
    auto loaded = LoadYamlConfig(fileName);
    if (!loaded) FailWithError(loaded.error(), ui);
    file = std::move(*loaded);
  }

  model::ClusterConfig config;
  config.MachineType = GetRequiredString(flags::kMachineType, file.MachineType, parseContext, ui);
  Billing billing = Billing::Paid;
  if (account == AccountKind::Dedicated) {
    // A Dedicated account has to name a real machine type: the default type is refused just like a
    // missing one. Isolation is fixed to private, so the hardware flag is not read, and neither
    // are the VLAN and location flags.
    if (config.MachineType.empty() || config.MachineType == models::DefaultMachineType)
      FailWithError("Parameter --machine-type is required", ui);
    config.Isolation = "private";
  } else {
    // Only a machine type missing from both the flag and the file makes the cluster a free one.
    // Naming the default type explicitly goes through the paid branch and so requires a location.
    if (config.MachineType.empty()) {
      config.MachineType = models::DefaultMachineType;
      billing = Billing::Free;
      ui.Say(i18n::T("The machine-type flag was not specified. So a lite cluster will be created"));
    } else {
      sdk::trace::Logger().Println("Account is paid, VLAN and data center will be sent in request");
      config.PublicVlan = GetRequiredString(flags::kPublicVlan, file.PublicVlan, parseContext, ui);
      config.PrivateVlan =
          GetRequiredString(flags::kPrivateVlan, file.PrivateVlan, parseContext, ui);
      config.DataCenter = GetRequiredString(flags::kLocation, file.DataCenter, parseContext, ui);
      if (config.DataCenter.empty()) {
        ui.Say(i18n::T("location is required"));
        FailWithUsage(parseContext, ui);
      }
    }
    // The file's isolation value serves as the fallback for the hardware flag, so both pass
    // through the same conversion. This applies to free and paid clusters alike.
    std::string hardware = GetRequiredString(flags::kHardware, file.Isolation, parseContext, ui);
    if (hardware.empty()) hardware = models::DefaultHardware;
    config.Isolation = IsolationForHardware(hardware, ui);
  }

  // Zero means "not given" at each step: the flag is tried first, then the file, then the default.
  // With no flag and 3 in the file the result is 3; with neither it is DefaultWorkerNum, and only
  // a paid cluster gets the notice.
  config.WorkerNum = ParseWorkerCount(parseContext.String(flags::kWorkers));
  if (config.WorkerNum == 0) config.WorkerNum = file.WorkerNum;
  if (config.WorkerNum == 0) {
    config.WorkerNum = models::DefaultWorkerNum;
    if (billing == Billing::Paid)
      ui.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                     {{"DefaultWorkerNum", std::to_string(models::DefaultWorkerNum)}}));
  }

  config.Name = GetRequiredString(flags::kName, file.Name, parseContext, ui);
  if (config.Name.empty()) {
    ui.Say(i18n::T("cluster name or id is required"));
    FailWithUsage(parseContext, ui);
  }
  config.MasterVersion = GetRequiredString(flags::kKubeVersion, file.KubeVersion, parseContext, ui);
  // Either source can switch subnets off, but the flag cannot switch them back on when the file
  // has set NoSubnet.
  config.NoSubnet = parseContext.Bool(flags::kNoSubnet) || file.NoSubnet;

  sdk::trace::Logger().Println("Creating cluster", model::Encode(config));
  sdk::Status created = clusters.CreateCluster(config);
  if (!created) FailWithError(created.error(), ui);
  ui.Ok();
}

void RunClusterRemove(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithError(i18n::T("cluster name or id is required"), ui);
  sdk::Status removed = DeleteCluster(clusters, parseContext.Args().front(), parseContext, ui);
  if (!removed) FailWithError(removed.error(), ui);
  ui.Ok();
}

// Ends the command itself if the cluster cannot be looked up, but returns the status of the
// removal for the caller to report.
sdk::Status DeleteCluster(resources::ClusterApi& clusters, const std::string& cluster,
                          const ParseContext& parseContext, sdk::terminal::UI& ui) {
  // The lookup comes first because IsPaid decides whether the storage question is asked.
  auto found = clusters.GetCluster(cluster, resources::ClusterView::kSummary);
  if (!found) FailWithError(found.error(), ui);
  auto storage = resources::ResourceRemoval::kKeep;
  // Storage is kept unless the user explicitly agrees to delete it. A free cluster or the force
  // flag skips the question, so a forced removal keeps the storage.
  if (found->IsPaid && !parseContext.Bool(flags::kForce)) {
    const bool deleteStorage = ui.Confirm(
        "Do you want to delete the persistent storage for this cluster? If yes, the data cannot be "
        "recovered. If no, you can delete the persistent storage later in your Velmora "
        "Infastructure portfolio. (Y/N)");
    if (deleteStorage) storage = resources::ResourceRemoval::kDelete;
  }
  ConfirmOperation("Remove the cluster? [" + cluster + "]", parseContext, ui);
  if (storage == resources::ResourceRemoval::kDelete) {
    ui.Say("Removing cluster [%s], persistent storage...", {cluster});
  } else {
    ui.Say("Removing cluster %s...", {cluster});
  }
  return clusters.RemoveCluster(cluster, storage);
}

void RunClusterUpdate(resources::ClusterApi& clusters, const ParseContext& parseContext,
                      sdk::terminal::UI& ui) {
  if (parseContext.Args().size() != 1) FailWithUsage(parseContext, ui);
  const std::string& cluster = parseContext.Args().front();
  // Two different flags are at work: kForceUpdate is sent to the service with the request, while
  // kForce only skips the confirmation below.
  const bool force = parseContext.Bool(flags::kForceUpdate);
  const bool quiet = parseContext.Bool(flags::kQuiet);
  const std::string version =
      GetRequiredString(flags::kKubeVersion, std::string(), parseContext, ui);
  if (!parseContext.Bool(flags::kForce)) {
    // The wording for an empty version is only for the question and the trace; the request still
    // carries the empty string.
    const std::string named = version.empty() ? "the default version" : version;
    sdk::trace::Logger().Printf("printedversion{}", named);
    ConfirmOperation(
        i18n::T("During the update, you cannot access or change the cluster. Worker nodes, apps, "
                "and resources that have been deployed by the user are not modified and will "
                "continue to run.\nYou might need to change your YAML files for future "
                "deployments. Review the docs for details: {{.ClusterReleaseNotesURL}}.\nAre you "
                "sure you want to update your Kubernetes API server {{.ClusterID}} to "
                "{{.KubeVersion}}?",
                {{"ClusterReleaseNotesURL", settings::ClusterReleaseNotesURL},
                 {"ClusterID", cluster},
                 {"KubeVersion", named}}),
        parseContext, ui);
  }
  // Quiet mode drops the progress line and the OK, but neither the confirmation nor an error.
  if (!quiet) ui.Say("Updating cluster %v...", {EntityNameColor(cluster)});
  sdk::Status updated = clusters.UpdateCluster(cluster, {.Version = version, .Force = force});
  if (!updated) FailWithError(updated.error(), ui);
  if (!quiet) ui.Ok();
}

}  // namespace cs::commands
