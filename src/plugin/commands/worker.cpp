/*
 * Lists, shows, adds, updates, restarts and removes cluster workers through the service endpoint.
 * Run does the setup and picks a function by command name; each function checks its own arguments
 * before its first request. Commands that change existing workers ask for confirmation first, then
 * send one request per worker and stop at the first failure. The version functions rest on
 * IsVersionCurrent, so the list, the detail view and the update hints agree on which workers are
 * outdated.
 */
#include "plugin/commands/worker.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "build_settings.h"
#include "plugin/commands/account.h"
#include "plugin/commands/endpoint_factory.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "plugin/commands/yaml_config.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/cli_commands.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/base/ascii_case.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::AdvisoryColor;
using sdk::terminal::EntityNameColor;
using sdk::terminal::FailureColor;

// The error text alone decides; the Status field is not consulted.
bool hasError(const model::Worker& worker) { return !worker.ErrorMessage.empty(); }

void listWorkers(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext, bool json,
                 bool quiet, sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui);
  // The cluster is the last argument here, while getWorker takes its worker from the first; the
  // check above keeps back() valid.
  auto workers = endpoint.GetClusterWorkers(parseContext.Args().back());
  if (!workers) FailWithError(workers.error().Text(), ui);
  if (json) {
    WriteJSON(*workers, ui);
    return;
  }
  auto table = ListingTable(
      {"ID", "Public IP", "Private IP", "Machine Type", "State", "Status", "Version"}, quiet, ui);
  // Holds the target of the last outdated worker in the list, since each one overwrites it, and is
  // used for a single hint below the table. It stays empty when no worker is outdated: an empty
  // target counts as current, so an outdated worker has a non-empty one.
  std::string pendingTarget;
  bool anyError = false;
  for (const auto& worker : *workers) {
    if (!IsVersionCurrent(worker)) pendingTarget = worker.TargetVersion;
    std::string status = worker.Status;
    if (hasError(worker)) {
      // The word "error" replaces the service's status in the table. Its star points to the note
      // printed after the table, which `anyError` turns on.
      status = FailureColor("error") + "*";
      anyError = true;
    }
    // The cells follow the order of the headers given to ListingTable, and empty fields go through
    // GetDisplayParameter.
    table->Add({GetDisplayParameter(worker.ID), GetDisplayParameter(worker.PublicIP),
                GetDisplayParameter(worker.PrivateIP), GetDisplayParameter(worker.MachineType),
                GetDisplayParameter(worker.State), GetDisplayParameter(status),
                GetDisplayParameter(WorkerListVersionCell(worker))});
  }
  table->Print();
  if (!pendingTarget.empty()) {
    ui.Say("");
    ui.Say(WorkerUpdateHint(pendingTarget));
  }
  if (anyError) {
    ui.Say("");
    ui.Say("* " + FailureColor(i18n::T("Execute `worker-get` for more details on error status.")));
  }
}

// `tabs` is chosen by the caller so that values line up: short labels such as "ID:" take two,
// longer ones such as "Private VLAN:" take one.
void detailLine(sdk::terminal::UI& ui, const char* label, int tabs, const std::string& value) {
  ui.Say(EntityNameColor(label) + std::string(tabs, '\t') + GetDisplayParameter(value));
}

void getWorker(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext, bool json,
               sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui);
  const std::string& id = parseContext.Args().front();
  // Left out for JSON, so that the output is the record and nothing else.
  if (!json) ui.Say("Retrieving worker %s...", {EntityNameColor(id)});
  auto found = endpoint.GetWorker(id);
  if (!found) FailWithError(found.error().Text(), ui);
  const model::Worker& worker = *found;
  if (json) {
    WriteJSON(worker, ui);
    return;
  }
  ui.Ok();
  detailLine(ui, "ID:", 2, worker.ID);
  detailLine(ui, "State:", 2, worker.State);
  detailLine(ui, "Status:", 2, worker.Status);
  detailLine(ui, "Private VLAN:", 1, worker.PrivateVlan);
  detailLine(ui, "Public VLAN:", 1, worker.PublicVlan);
  detailLine(ui, "Private IP:", 1, worker.PrivateIP);
  detailLine(ui, "Public IP:", 1, worker.PublicIP);
  detailLine(ui, "Hardware:", 1, worker.Isolation);
  detailLine(ui, "Version:", 1, WorkerDetailVersionValue(worker));
  // The service's error text is shown exactly as it came.
  if (hasError(worker)) ui.Say(EntityNameColor("Details:") + "\t" + worker.ErrorMessage);
  if (!IsVersionCurrent(worker)) {
    ui.Say("");
    ui.Say(WorkerUpdateHint(worker.TargetVersion));
    ui.Say("");
  }
}

// "[w1 w2]": the worker IDs as the confirmation question lists them.
std::string bracketedList(std::vector<std::string>::const_iterator first,
                          std::vector<std::string>::const_iterator last) {
  std::string out = "[";
  for (auto it = first; it != last; ++it) {
    // The blank goes before every ID but the first, so one worker gives "[w1]" and an empty range
    // gives "[]".
    if (it != first) out += ' ';
    out += *it;
  }
  return out + "]";
}

// worker-reboot, worker-reload and worker-rm: one confirmation for all
// listed workers, then each worker in turn; the first failure ends the
// command and leaves the later workers untouched.
void changeWorkers(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                   sdk::terminal::UI& ui) {
  const auto& args = parseContext.Args();
  // The first argument is the cluster and the rest are workers, so at least two are needed. This
  // check also makes `args.begin() + 1` a valid start for the ranges below.
  if (args.size() < 2) FailWithUsage(parseContext, ui);
  const std::string& cluster = args.front();
  const std::string& command = parseContext.Command();
  // Counts the cluster too: three arguments mean two workers and the plural question.
  const bool several = args.size() > 2;
  const char* question = nullptr;
  const char* progress = nullptr;
  std::string action;
  if (command == "worker-reboot") {
    question = several ? "Reboot workers?" : "Reboot worker?";
    progress = "Rebooting %s...";
    // The action is the word sent to the service; `hard` swaps the operating system reboot for a
    // power cycle.
    action = parseContext.Bool("hard") ? "power_cycle" : "os_reboot";
  } else if (command == "worker-reload") {
    question = several ? "Reload workers?" : "Reload worker?";
    progress = "Reloading %s...";
    action = "reload";
  } else {
    // Covers worker-rm, and `action` is left empty on purpose: the loop below takes an empty
    // action as the order to remove the worker.
    question = several ? "Remove workers?" : "Remove worker?";
    progress = "Removing %s...";
  }
  // Asked before the loop, so no worker has been changed while the question is open.
  ConfirmOperation(std::string(question) + " " + bracketedList(args.begin() + 1, args.end()),
                   parseContext, ui);
  for (auto worker = args.begin() + 1; worker != args.end(); ++worker) {
    // Printed before the request, so when one fails the last progress line names the worker
    // concerned. Workers handled earlier in the loop stay changed.
    ui.Say(progress, {*worker});
    sdk::Status done = action.empty() ? endpoint.RemoveClusterWorker(cluster, *worker)
                                      : endpoint.UpdateClusterWorker(cluster, *worker, action);
    if (!done) FailWithError(done.error().Text(), ui);
    ui.Ok();
  }
}

// worker-update: unless forced, the warning names the first worker's target
// version and asks once for all listed workers.
void updateWorkers(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                   sdk::terminal::UI& ui) {
  const auto& args = parseContext.Args();
  if (args.size() < 2) FailWithUsage(parseContext, ui);
  const std::string& cluster = args.front();
  if (!parseContext.Bool("f")) {
    // The lookup serves only the question, so a forced update skips it. If it fails, the command
    // ends before any worker is updated.
    auto first = endpoint.GetWorker(args[1]);
    if (!first) FailWithError(first.error().Text(), ui);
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
    // One answer covers the whole list, although the version shown is that of `args[1]`.
    ConfirmOperation(message, parseContext, ui);
  }
  for (auto worker = args.begin() + 1; worker != args.end(); ++worker) {
    ui.Say("Updating worker %v...", {EntityNameColor(*worker)});
    // The same request as for reboot and reload, told apart by the action "update".
    sdk::Status done = endpoint.UpdateClusterWorker(cluster, *worker, "update");
    if (!done) FailWithError(done.error().Text(), ui);
    ui.Ok();
  }
}

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Text of white space alone has no first character to keep; past this point the search from the
  // end must succeed. For "  a.yml " the first index is 2 and the last 6, so 5 characters are
  // kept.
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text of a flag, or `fallback` when the flag is empty or absent.
std::string flagOr(const ParseContext& parseContext, const char* name,
                   const std::string& fallback) {
  std::string value = parseContext.String(name);
  return value.empty() ? fallback : value;
}

// worker-add: flags win over the file; the count and the cluster are checked
// first, then the hardware isolation of public accounts.
void addWorkers(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                bool dedicated, sdk::terminal::UI& ui) {
  YamlConfig file;
  const std::string fileName = trimmed(parseContext.String("file"));
  // Without a file name `file` keeps its initial values, and the fallbacks below read it in the
  // same way.
  if (!fileName.empty()) {
    auto loaded = LoadYamlConfig(fileName);
    if (!loaded) FailWithError(loaded.error().Text(), ui);
    file = *loaded;
  }

  // Zero stands for "not given" at each stage: the flag is tried first, then the file, then the
  // default, which is announced to the user.
  std::int64_t workerNum = ParseWorkerCount(parseContext.String("workers"));
  if (workerNum == 0) workerNum = file.WorkerNum;
  if (workerNum == 0) {
    workerNum = models::DefaultWorkerNum;
    ui.Say(i18n::T("Number of workers was not specified. Using default: {{.DefaultWorkerNum}}",
                   {{"DefaultWorkerNum", std::to_string(models::DefaultWorkerNum)}}));
  }

  // Three sources in order: the flag, the file's Cluster, then the file's Name.
  std::string cluster = flagOr(parseContext, "cluster", file.Cluster);
  if (cluster.empty()) cluster = file.Name;
  if (cluster.empty()) {
    ui.Say(i18n::T("cluster name or id is required"));
    FailWithUsage(parseContext, ui);
  }

  model::WorkerConfig config;
  config.MachineType = flagOr(parseContext, "machine-type", file.MachineType);
  config.WorkerNum = workerNum;
  if (dedicated) {
    // A dedicated account gets this isolation whatever the flags or file say; the VLAN and
    // hardware settings are not read for it.
    config.Isolation = "private";
  } else {
    config.PublicVlan = flagOr(parseContext, "public-vlan", file.PublicVlan);
    config.PrivateVlan = flagOr(parseContext, "private-vlan", file.PrivateVlan);
    // The fallback is in the user's words, "dedicated" or "shared", not in the service's, so the
    // file's Isolation passes through the same mapping as the flag.
    const std::string hardware =
        flagOr(parseContext, "hardware",
               file.Isolation.empty() ? models::DefaultHardware : file.Isolation);
    // Compared in lower case, so "Shared" is accepted; the error message still shows the word as
    // it was typed. The service's terms differ: "shared" becomes "public" and "dedicated" becomes
    // "private".
    const std::string lowered = sdk::AsciiLower(hardware);
    if (lowered == "shared") {
      config.Isolation = "public";
    } else if (lowered == "dedicated") {
      config.Isolation = "private";
    } else {
      ui.Say(i18n::T("Hardware type incorrect: {{.IsolationType}}", {{"IsolationType", hardware}}));
      FailWithError(i18n::T("Hardware type: {{.IsolationTypes}}",
                            {{"IsolationTypes", "dedicated or shared"}}),
                    ui);
    }
  }
  // Logged before the request, so the trace shows what was asked for even when the service refuses
  // it.
  sdk::trace::Logger().Println("Adding workers", model::ToJSON(config).dump(), "to cluster",
                               cluster);
  sdk::Status added =
      endpoint.AddClusterWorkers(cluster, config.MachineType, config.PrivateVlan, config.PublicVlan,
                                 config.Isolation, config.WorkerNum, config.Prefix);
  if (!added) FailWithError(added.error().Text(), ui);
  ui.Ok();
}

}  // namespace

// Returns 0 for text that is not a whole number in full, which addWorkers treats as not given. The
// test of the first character turns away leading blanks, which strtoll would skip: " 5" gives 0.
std::int64_t ParseWorkerCount(const std::string& text) {
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+'))
    return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise spoil a good number.
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose the base: "10" is 10, "0x10" is 16 and "010" is 8.
  const long long value = std::strtoll(text.c_str(), &end, 0);
  // `end` must reach the end of the text, so "5x" gives 0, as does a lone "-" or a number out of
  // range.
  if (errno != 0 || end != text.c_str() + text.size()) return 0;
  return value;
}

bool IsVersionCurrent(const model::Worker& worker) {
  // A substring test, because the running version may carry more than the target: "1.10.1_1508" is
  // current for "1.10.1". An empty target is found in any text and so counts as current.
  return worker.KubeVersion.find(worker.TargetVersion) != std::string::npos;
}

std::string WorkerListVersionCell(const model::Worker& worker) {
  if (IsVersionCurrent(worker)) return worker.KubeVersion;
  // The star ties the cell to the hint that listWorkers prints below the table.
  return AdvisoryColor(worker.KubeVersion) + "*";
}

std::string WorkerDetailVersionValue(const model::Worker& worker) {
  if (IsVersionCurrent(worker)) return worker.KubeVersion;
  // For a worker at 1.9.7 with target 1.10.1 this reads "1.9.7* (1.10.1 latest)", with only the
  // target coloured.
  return worker.KubeVersion + "* (" + AdvisoryColor(worker.TargetVersion) + " latest)";
}

std::string WorkerUpdateHint(const std::string& targetVersion) {
  // Starts with the star that marks outdated versions in the list and the detail view, so it reads
  // as their footnote.
  return "* " + AdvisoryColor(i18n::T(
                    "Run worker-update to update to version {{.TargetVersion}}. For update steps "
                    "and Kubernetes version notes, see the docs: {{.WorkerReleaseNotesURL}}",
                    {{"TargetVersion", targetVersion},
                     {"WorkerReleaseNotesURL", settings::WorkerReleaseNotesURL}}));
}

void Worker::Run(const ParseContext& parseContext) {
  // Must come before the endpoint is made and the account is checked, as both use the context it
  // verifies.
  AssertConfigured(context_, ui_);
  auto endpoint = MakeEndpoint(context_, "", "");
  const bool dedicated = isDedicated(context_, ui_);
  const bool json = parseContext.Bool("json");
  const bool quiet = parseContext.Bool("s");
  const std::string& command = parseContext.Command();
  if (command == "workers") {
    listWorkers(*endpoint, parseContext, json, quiet, ui_);
  } else if (command == "worker-get") {
    getWorker(*endpoint, parseContext, json, ui_);
  } else if (command == "worker-reboot" || command == "worker-reload" || command == "worker-rm") {
    // changeWorkers tells these three apart by the command name again and treats any name other
    // than reboot or reload as a removal, so a command added to this condition needs its own
    // branch there.
    changeWorkers(*endpoint, parseContext, ui_);
  } else if (command == "worker-update") {
    updateWorkers(*endpoint, parseContext, ui_);
  } else if (command == "worker-add") {
    addWorkers(*endpoint, parseContext, dedicated, ui_);
  } else {
    notAvailable(parseContext);
  }
}

}  // namespace cs::commands
