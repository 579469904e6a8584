/*
 * Lists, shows, adds, updates, reboots, reloads and removes the worker nodes of a cluster.
 * Handlers check their input first, then go through endpoint_->Workers(); a failed call ends the
 * command through FailWithError, so later lines can use the result. Reboot, reload and removal
 * share changeWorkers and differ only in the Change they pass. IsVersionCurrent decides for the
 * table, the details and the update hint alike whether a worker is outdated. addWorkers builds one
 * WorkerConfig from flags, an optional YAML file and defaults, and sends it in a single request.
 */
#include "plugin/commands/handlers/worker_handler.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build_settings.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/handlers/yaml_config.h"
#include "plugin/commands/output/confirm_operation.h"
#include "plugin/commands/output/display_parameter.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/hardware_isolation.h"
#include "plugin/commands/output/output.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/commands/output/write_json.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/service_api.h"
#include "sdk/base/ascii_case.h"
#include "sdk/base/huge_page_heap.h"
#include "sdk/base/text_parsing.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::AdvisoryColor;
using sdk::terminal::EntityNameColor;
using sdk::terminal::FailureColor;

bool hasError(const model::Worker& worker) { return !worker.ErrorMessage.empty(); }

// An error message outranks the status: the cell becomes a coloured "error" with a star, which the
// note below the table picks up.
sdk::terminal::StyledText workerStatusCell(const model::Worker& worker) {
  return GetDisplayParameter(hasError(worker) ? FailureColor("error") + "*" : worker.Status);
}

// The last two columns carry two functions each: the first gives plain text, or nullopt when the
// cell needs colour, and the second builds the styled cell. Both must apply the same test,
// hasError or IsVersionCurrent, or a cell that needs colour would come out plain.
const Columns<model::Worker>& workerColumns() {
  static const Columns<model::Worker> columns = {
      {"ID", Shown(&model::Worker::ID)},
      {"Public IP", Shown(&model::Worker::PublicIP)},
      {"Private IP", Shown(&model::Worker::PrivateIP)},
      {"Machine Type", Shown(&model::Worker::MachineType)},
      {"State", Shown(&model::Worker::State)},
      // A worker with an error, and a version with an update, are coloured.
      {"Status",
       [](const auto& w, std::string&) -> std::optional<std::string_view> {
         if (hasError(w)) return std::nullopt;
         return DisplayText(w.Status);
       },
       workerStatusCell},
      {"Version",
       [](const auto& w, std::string&) -> std::optional<std::string_view> {
         if (!IsVersionCurrent(w)) return std::nullopt;
         return DisplayText(w.KubeVersion);
       },
       [](const auto& w) { return GetDisplayParameter(WorkerListVersionCell(w)); }},
  };
  return columns;
}

// The fields the table, the update hint and the error note read (9 of 12).
const sdk::json::FieldSet& workerTableFields() {
  // errorMessage and targetVersion have no column of their own but decide the Status and Version
  // cells. A column that reads a further member needs its JSON name added here.
  static const sdk::json::FieldSet fields = {"id",           "state",       "status",
                                             "privateIP",    "publicIP",    "machineType",
                                             "errorMessage", "kubeVersion", "targetVersion"};
  return fields;
}

// "[w1 w2]": the worker IDs as the confirmation question lists them.
std::string bracketedList(std::vector<std::string>::const_iterator first,
                          std::vector<std::string>::const_iterator last) {
  std::string out = "[";
  for (auto it = first; it != last; ++it) {
    if (it != first) out += ' ';
    out += *it;
  }
  return out + "]";
}

}  // namespace

// Reads a signed count and answers 0 for text that is not a whole number in range, which
// addWorkers takes as not given. Base 0 lets the prefix choose the number base: "12" gives 12,
// "0x10" gives 16 and "010" gives 8.
std::int64_t ParseWorkerCount(const std::string& text) {
  // strtoll would skip leading white space, so the first character is checked here and " 3" gives
  // 0.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
    return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would spoil
  // the test below.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 0);
  // The whole text must be used up: "3a" stops after the 3 and a lone "-" converts nothing, so
  // both give 0.
  if (errno != 0 || end != text.c_str() + text.size()) return 0;
  return value;
}

// True when the target text occurs anywhere in the running version, so a suffix does not matter:
// "1.2.3_4" contains "1.2.3". An empty target is found in any text, so a worker without one counts
// as current.
bool IsVersionCurrent(const model::Worker& worker) {
  return worker.KubeVersion.find(worker.TargetVersion) != std::string::npos;
}

// The star refers to the update hint printed below the table, which begins with the same star.
sdk::terminal::StyledText WorkerListVersionCell(const model::Worker& worker) {
  if (IsVersionCurrent(worker)) return worker.KubeVersion;
  return AdvisoryColor(worker.KubeVersion) + "*";
}

// For version 1.2.3 with target 1.3.0 this gives "1.2.3* (1.3.0 latest)", with the target
// coloured.
sdk::terminal::StyledText WorkerDetailVersionValue(const model::Worker& worker) {
  if (IsVersionCurrent(worker)) return worker.KubeVersion;
  return worker.KubeVersion + "* (" + AdvisoryColor(worker.TargetVersion) + " latest)";
}

sdk::terminal::StyledText WorkerUpdateHint(const std::string& targetVersion) {
  return "* " + AdvisoryColor(i18n::T(
                    "Run worker-update to update to version {{.TargetVersion}}. For update steps "
                    "and Kubernetes version notes, see the docs: {{.WorkerReleaseNotesURL}}",
                    {{"TargetVersion", targetVersion},
                     {"WorkerReleaseNotesURL", settings::WorkerReleaseNotesURL}}));
}

// What tells worker-reboot, worker-reload and worker-rm apart.
struct WorkerHandler::Change {
  const char* question;         // for one worker
  const char* questionSeveral;  // for more than one
  // A format with one %s, which changeWorkers fills with the worker ID.
  const char* progress;
  std::optional<resources::WorkerAction> action;  // none removes the worker
};

void WorkerHandler::listWorkers(const ParseContext& parseContext) {
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui_);
  const std::string& cluster = parseContext.Args().back();
  if (json_) {
    // Done before the fetch, as the JSON path holds the whole listing in memory, unlike the table
    // path.
    sdk::GrowHeapInHugePages(sdk::kListingHeapBytes);  // as clusters --json does
    auto workers = endpoint_->Workers().GetClusterWorkers(cluster);
    if (!workers) FailWithError(workers.error(), ui_);
    WriteJSONListing(std::move(*workers), ui_);
    return;
  }
  // The table takes each worker as it is decoded; only the rows are kept.
  TableRows<model::Worker> rows(workerColumns(), ui_, quiet_ ? Headers::Blank : Headers::Shown);
  // Stays empty unless an outdated worker was seen: an empty target counts as current, so only a
  // non-empty one is ever stored. With several outdated workers the last one's target is kept.
  std::string pendingTarget;
  bool anyError = false;
  auto listed = endpoint_->Workers().EachWorker(cluster, workerTableFields(),
                                                [&](const model::Worker& worker) {
                                                  rows.Add(worker);
                                                  if (!IsVersionCurrent(worker))
                                                    pendingTarget = worker.TargetVersion;
                                                  anyError = anyError || hasError(worker);
                                                });
  // Rows are only collected up to here, so a listing that fails halfway prints no part of the
  // table.
  if (!listed) FailWithError(listed.error(), ui_);
  if (!quiet_) ui_.Ok();
  rows.Print();
  if (!pendingTarget.empty()) {
    ui_.Say("");
    ui_.Say(WorkerUpdateHint(pendingTarget));
  }
  if (anyError) {
    ui_.Say("");
    ui_.Say("* " + FailureColor(i18n::T("Execute `worker-get` for more details on error status.")));
  }
}

void WorkerHandler::getWorker(const ParseContext& parseContext) {
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui_);
  const std::string& id = parseContext.Args().front();
  if (!json_) ui_.Say("Retrieving worker %s...", {EntityNameColor(id)});
  auto found = endpoint_->Workers().GetWorker(id);
  if (!found) FailWithError(found.error(), ui_);
  const model::Worker& worker = *found;
  if (json_) {
    WriteJSON(worker, ui_);
    return;
  }
  ui_.Ok();
  PrintDetails({{"ID:", 2, worker.ID},
                {"State:", 2, worker.State},
                {"Status:", 2, worker.Status},
                {"Private VLAN:", 1, worker.PrivateVlan},
                {"Public VLAN:", 1, worker.PublicVlan},
                {"Private IP:", 1, worker.PrivateIP},
                {"Public IP:", 1, worker.PublicIP},
                {"Hardware:", 1, worker.Isolation},
                {"Version:", 1, WorkerDetailVersionValue(worker)}},
               ui_);
  // The service's error text is shown exactly as it came.
  if (hasError(worker)) ui_.Say(EntityNameColor("Details:") + "\t" + worker.ErrorMessage);
  if (!IsVersionCurrent(worker)) {
    ui_.Say("");
    ui_.Say(WorkerUpdateHint(worker.TargetVersion));
    ui_.Say("");
  }
}

void WorkerHandler::rebootWorkers(const ParseContext& parseContext) {
  // --hard changes only the action; the question and progress texts are the same for both kinds of
  // reboot.
  changeWorkers(parseContext,
                {"Reboot worker?", "Reboot workers?", "Rebooting %s...",
                 parseContext.Bool(flags::kHard) ? resources::WorkerAction::kPowerCycle
                                                 : resources::WorkerAction::kOsReboot});
}

void WorkerHandler::reloadWorkers(const ParseContext& parseContext) {
  changeWorkers(parseContext, {"Reload worker?", "Reload workers?", "Reloading %s...",
                               resources::WorkerAction::kReload});
}

void WorkerHandler::removeWorkers(const ParseContext& parseContext) {
  changeWorkers(parseContext,
                {"Remove worker?", "Remove workers?", "Removing %s...", std::nullopt});
}

// One confirmation for all listed workers, then each worker in turn; the
// first failure ends the command and leaves the later workers untouched.
void WorkerHandler::changeWorkers(const ParseContext& parseContext, const Change& change) {
  const auto& args = parseContext.Args();
  // The cluster and at least one worker are needed, and more than two arguments means several
  // workers. For "c1 w1 w2" a reboot asks "Reboot workers? [w1 w2]".
  if (args.size() < 2) FailWithUsage(parseContext, ui_);
  const std::string& cluster = args.front();
  const char* question = args.size() > 2 ? change.questionSeveral : change.question;
  // No answer is looked at here, so the loop below relies on ConfirmOperation returning only when
  // the change may go ahead.
  ConfirmOperation(std::string(question) + " " + bracketedList(args.begin() + 1, args.end()),
                   parseContext, ui_);
  auto& workers = endpoint_->Workers();
  for (auto worker = args.begin() + 1; worker != args.end(); ++worker) {
    ui_.Say(change.progress, {*worker});
    sdk::Status done = !change.action
                           ? workers.RemoveClusterWorker(cluster, *worker)
                           : workers.UpdateClusterWorker(cluster, *worker, *change.action);
    if (!done) FailWithError(done.error(), ui_);
    ui_.Ok();
  }
}

// worker-update: unless forced, the warning names the first worker's target
// version and asks once for all listed workers.
void WorkerHandler::updateWorkers(const ParseContext& parseContext) {
  const auto& args = parseContext.Args();
  if (args.size() < 2) FailWithUsage(parseContext, ui_);
  const std::string& cluster = args.front();
  // The lookup serves only the warning text, so a forced update skips that request along with the
  // question.
  if (!parseContext.Bool(flags::kForce)) {
    auto first = endpoint_->Workers().GetWorker(args[1]);
    if (!first) FailWithError(first.error(), ui_);
    const std::string message = i18n::T(
        "Updating the worker node version can cause downtime for your apps and services. During "
        "the update, all pods might be rescheduled onto other worker nodes and data is deleted if "
        "not stored outside the pod. To avoid downtime, ensure that you have enough worker nodes "
        "to handle your workload while the selected worker nodes are updating.\nYou might need to "
        "change your YAML files for deployments before updating. Review the docs for details: "
        "{{.WorkerReleaseNotesURL}}\nAre you sure you want to update your worker node "
        "{{.WorkerIDs}} to {{.TargetVersion}}?",
        {{"WorkerReleaseNotesURL", settings::WorkerReleaseNotesURL},
         {"WorkerIDs", bracketedList(args.begin() + 1, args.end())},
         {"TargetVersion", first->TargetVersion}});
    ConfirmOperation(message, parseContext, ui_);
  }
  // Workers are updated one request at a time; a failure ends the command, with the earlier
  // requests already accepted and the later ones not sent.
  for (auto worker = args.begin() + 1; worker != args.end(); ++worker) {
    ui_.Say("Updating worker %v...", {EntityNameColor(*worker)});
    sdk::Status done = endpoint_->Workers().UpdateClusterWorker(cluster, *worker,
                                                                resources::WorkerAction::kUpdate);
    if (!done) FailWithError(done.error(), ui_);
    ui_.Ok();
  }
}

// worker-add: flags win over the file; the count and the cluster are checked
// first, then the hardware isolation of public accounts.
void WorkerHandler::addWorkers(const ParseContext& parseContext) {
  // Stays at its defaults when no file is named, so the fallbacks below need no check for a file.
  YamlConfig file;
  const std::string fileName(sdk::TrimSpace(parseContext.String(flags::kFile)));
  if (!fileName.empty()) {
    auto loaded = LoadYamlConfig(fileName);
    if (!loaded) FailWithError(loaded.error(), ui_);
    file = *loaded;
  }

  // Flag, file, default, in that order, with 0 meaning not given. --workers 5 over a file with 3
  // gives 5; without the flag it is 3; if both are 0 the default is used and the user is told.
  std::int64_t workerNum = ParseWorkerCount(parseContext.String(flags::kWorkers));
  if (workerNum == 0) workerNum = file.WorkerNum;
  if (workerNum == 0) {
    workerNum = models::DefaultWorkerNum;
    ui_.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                    {{"DefaultWorkerNum", std::to_string(models::DefaultWorkerNum)}}));
  }

  // The file can name the cluster in two places: Cluster is the fallback of the flag, and Name is
  // tried last.
  std::string cluster = GetRequiredString(flags::kCluster, file.Cluster, parseContext, ui_);
  if (cluster.empty()) cluster = file.Name;
  if (cluster.empty()) {
    ui_.Say(i18n::T("cluster name or id is required"));
    FailWithUsage(parseContext, ui_);
  }

  model::WorkerConfig config;
  config.MachineType = GetRequiredString(flags::kMachineType, file.MachineType, parseContext, ui_);
  config.WorkerNum = workerNum;
  // Dedicated workers always get private isolation, and VLANs or hardware named by flags or file
  // are not read for them.
  if (account_ == AccountKind::Dedicated) {
    config.Isolation = "private";
  } else {
    config.PublicVlan = GetRequiredString(flags::kPublicVlan, file.PublicVlan, parseContext, ui_);
    config.PrivateVlan =
        GetRequiredString(flags::kPrivateVlan, file.PrivateVlan, parseContext, ui_);
    // Hardware from the file replaces the built-in default, and the flag wins over both.
    // IsolationForHardware then turns the word into the value that is sent.
    const std::string hardware = GetRequiredString(
        flags::kHardware, file.Isolation.empty() ? models::DefaultHardware : file.Isolation,
        parseContext, ui_);
    config.Isolation = IsolationForHardware(hardware, ui_);
  }
  sdk::trace::Logger().Println("Adding workers", model::Encode(config), "to cluster", cluster);
  sdk::Status added = endpoint_->Workers().AddClusterWorkers(cluster, config);
  if (!added) FailWithError(added.error(), ui_);
  ui_.Ok();
}

}  // namespace cs::commands
