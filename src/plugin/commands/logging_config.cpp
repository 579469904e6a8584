/*
 * Runs the commands that list, create, update and remove a cluster's log forwarding
 * configurations. Each handler takes the cluster from the first argument, reads its flags, says
 * what it is about to do, calls the endpoint, and then either fails with the error's text or
 * reports OK. Create and update end by printing the stored configuration as a one-row table. Two
 * kinds of configuration run through the code, those for container namespaces and those for other
 * log sources; IsNamespaceConfig tells them apart and so picks the table. The handlers rely on the
 * FailWith calls not returning: the code after them uses values that exist only on success.
 */
#include "plugin/commands/logging_config.h"

#include <fmt/format.h>

#include <functional>

#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "sdk/base/ascii_case.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

namespace {

using model::LoggingConfigExtension;
using sdk::terminal::EntityNameColor;

// The log source text that marks a namespace configuration, both in stored records and in the
// logsource flag; it is compared exactly, letter case included.
constexpr const char* kNamespacesSource = "namespaces";
// Sent as the namespace by an update that names neither an ID, a namespace nor a log source.
constexpr const char* kAllNamespaces = "*";
constexpr long long kSyslogPort = 514;

// A column keeps its header beside the function that produces its cell, so adding or moving one is
// a single edit and headers cannot drift from cells.
struct Column {
  const char* header;
  std::function<std::string(const LoggingConfigExtension&)> cell;
};

std::string portCell(const LoggingConfigExtension& config) {
  return std::to_string(config.RemoteLogPort);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Column>& namespaceColumns() {
  static const std::vector<Column> columns = {
      {"Namespace", [](const auto& config) { return config.Namespace; }},
      {"Host", [](const auto& config) { return config.RemoteLogServer; }},
      {"Port", portCell},
      {"Protocol", [](const auto& config) { return config.LoggingType; }},
  };
  return columns;
}

// Unlike the namespace table, this one shows the ID, which update and remove take to name a
// configuration. Several paths share one cell, joined by commas without blanks: /a and /b appear
// as "/a,/b".
const std::vector<Column>& logSourceColumns() {
  static const std::vector<Column> columns = {
      {"Id", [](const auto& config) { return config.ID; }},
      {"Source", [](const auto& config) { return config.LogSource; }},
      {"Host", [](const auto& config) { return config.RemoteLogServer; }},
      {"Port", portCell},
      {"Protocol", [](const auto& config) { return config.LoggingType; }},
      {"Paths",
       [](const auto& config) { return fmt::format("{}", fmt::join(config.LogSourcePaths, ",")); }},
  };
  return columns;
}

// Headers and cells are both produced by walking `columns` in order, which keeps every row aligned
// with its header. The rows are pointers, so the records must outlive the call; with no rows the
// table is still printed with its headers.
void printTable(const std::vector<Column>& columns,
                const std::vector<const LoggingConfigExtension*>& rows, sdk::terminal::UI& ui) {
  std::vector<std::string> headers;
  for (const auto& column : columns) headers.push_back(column.header);
  auto table = ui.Table(headers);
  for (const auto* config : rows) {
    std::vector<std::string> cells;
    for (const auto& column : columns) cells.push_back(GetDisplayParameter(column.cell(*config)));
    table->Add(cells);
  }
  table->Print();
}

// The result of create and update: the stored configuration as the only
// row of the table of its kind.
void printResult(const LoggingConfigExtension& config, sdk::terminal::UI& ui) {
  printTable(IsNamespaceConfig(config) ? namespaceColumns() : logSourceColumns(), {&config}, ui);
}

// Only the first argument is read. The usage failure must come before front(), which is undefined
// on an empty list.
const std::string& clusterArg(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui);
  return parseContext.Args().front();
}

// An optional text flag, trimmed.
std::string optionalText(std::string_view name, const ParseContext& parseContext,
                         sdk::terminal::UI& ui) {
  // The empty default turns a missing flag into "" instead of a failure, so callers test for
  // absence with empty().
  return GetRequiredString(name, std::string(), parseContext, ui);
}

std::string requiredType(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  // Lowercased because collectorSettings compares with "syslog" exactly: "SysLog" is accepted and
  // is also sent to the service in lower case.
  return sdk::AsciiLower(GetRequiredString("type", std::nullopt, parseContext, ui));
}

// Where the logs go; the initial values, no host and port 0, are what is sent for a type other
// than syslog.
struct Collector {
  std::string host;
  long long port = 0;
};

Collector collectorSettings(const std::string& type, const ParseContext& parseContext,
                            sdk::terminal::UI& ui) {
  // For other types the hostname and port flags are not even read, so giving them has no effect
  // and leaving out the host is no failure.
  if (type != "syslog") return {};
  Collector collector;
  collector.host = GetRequiredString("hostname", std::nullopt, parseContext, ui);
  // Of the two settings only the host is mandatory; without a port, 514 is used.
  collector.port = GetRequiredInt("port", kSyslogPort, parseContext, ui);
  return collector;
}

// The error check must stay ahead of the dereference, since a failed result holds no configuration
// to print. OK is said only once the service has accepted the change.
void showStored(const sdk::Result<LoggingConfigExtension>& stored, sdk::terminal::UI& ui) {
  if (!stored) FailWithError(stored.error().Text(), ui);
  ui.Ok();
  printResult(*stored, ui);
}

}  // namespace

// An empty log source counts as a namespace configuration too, so a record without one lands in
// the namespace table.
bool IsNamespaceConfig(const model::NamespaceConfig& config) {
  return config.LogSource.empty() || config.LogSource == kNamespacesSource;
}

void LoggingConfigGet(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                      sdk::terminal::UI& ui) {
  const std::string& cluster = clusterArg(parseContext, ui);
  const std::string filter = optionalText("logsource", parseContext, ui);
  ui.Say("Retrieving cluster %s logging configurations...", {EntityNameColor(cluster)});
  auto configs = endpoint.GetLoggingConfig(cluster);
  if (!configs) FailWithError(configs.error().Text(), ui);
  ui.Ok();
  // Any filter other than "namespaces" hides the namespace table; no filter shows both tables.
  const bool showNamespaces = filter.empty() || filter == kNamespacesSource;
  // Both lists point into `configs`, which must stay alive and unchanged until the tables are
  // printed.
  std::vector<const LoggingConfigExtension*> namespaceRows;
  std::vector<const LoggingConfigExtension*> logSourceRows;
  for (const auto& config : *configs) {
    if (showNamespaces && IsNamespaceConfig(config)) {
      // With the filter "namespaces", a record of another source fails both tests and is dropped.
      // With a filter such as "ingress", the first test is off and only records whose source
      // equals it are kept. Without a filter, each record goes to exactly one list.
      namespaceRows.push_back(&config);
    } else if (filter.empty() || filter == config.LogSource) {
      logSourceRows.push_back(&config);
    }
  }
  if (filter != kNamespacesSource) {
    ui.Say("Logging Configurations");
    printTable(logSourceColumns(), logSourceRows, ui);
    ui.Say("");
  }
  if (showNamespaces) {
    ui.Say("Container Log Namespace Configurations");
    printTable(namespaceColumns(), namespaceRows, ui);
  }
}

void LoggingConfigCreate(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                         sdk::terminal::UI& ui) {
  const std::string& cluster = clusterArg(parseContext, ui);
  const std::string type = requiredType(parseContext, ui);
  const std::string namespaceName = optionalText("namespace", parseContext, ui);
  // A given namespace settles the source, so the logsource flag is then ignored; it is required
  // only when no namespace was given.
  const std::string logSource = namespaceName.empty()
                                    ? GetRequiredString("logsource", std::nullopt, parseContext, ui)
                                    : kNamespacesSource;
  const Collector collector = collectorSettings(type, parseContext, ui);
  ui.Say("Creating logging configuration for %s logs in cluster %s...",
         {logSource, EntityNameColor(cluster)});
  // A namespace configuration is written whether or not the namespace has
  // one already, so it goes through the update operation.
  auto stored = logSource == kNamespacesSource
                    ? endpoint.UpdateLoggingConfig(cluster, namespaceName, type, collector.host,
                                                   collector.port, logSource, "")
                    : endpoint.CreateLoggingConfig(cluster, namespaceName, type, collector.host,
                                                   collector.port, logSource, "");
  // Both operations give the same result type, so one call handles the failure and the table for
  // either.
  showStored(stored, ui);
}

void LoggingConfigUpdate(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                         sdk::terminal::UI& ui) {
  const std::string& cluster = clusterArg(parseContext, ui);
  const std::string type = requiredType(parseContext, ui);
  const std::string id = optionalText("id", parseContext, ui);
  std::string namespaceName = optionalText("namespace", parseContext, ui);
  std::string logSource = optionalText("logsource", parseContext, ui);
  // An ID names one configuration by itself, so these checks apply only without it: logsource
  // "ingress" alone is a usage failure, while no selecting flag at all means every namespace.
  if (id.empty()) {
    // Without an ID only namespace configurations can be named.
    if (!logSource.empty() && logSource != kNamespacesSource) FailWithUsage(parseContext, ui);
    if (logSource.empty() && namespaceName.empty()) {
      ui.Say("No namespace given, setting configuration for all namespaces.");
      // Must be set before the source is chosen below, so that "*" is also sent as a namespace
      // configuration.
      namespaceName = kAllNamespaces;
    }
  }
  const Collector collector = collectorSettings(type, parseContext, ui);
  // A namespace overrides whatever log source was given, even when an ID came with it; the ID is
  // still passed on.
  if (!namespaceName.empty()) logSource = kNamespacesSource;
  ui.Say("Updating log forwarding configuration for %s in cluster %s...",
         {EntityNameColor(namespaceName.empty() ? id : namespaceName), EntityNameColor(cluster)});
  showStored(endpoint.UpdateLoggingConfig(cluster, namespaceName, type, collector.host,
                                          collector.port, logSource, id),
             ui);
}

void LoggingConfigRm(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                     sdk::terminal::UI& ui) {
  const std::string& cluster = clusterArg(parseContext, ui);
  const std::string namespaceName = optionalText("namespace", parseContext, ui);
  const std::string id = optionalText("id", parseContext, ui);
  sdk::Status removed = sdk::Ok();
  // The namespace takes precedence: when both flags are given, the ID is ignored and only the
  // namespace's configuration is deleted.
  if (!namespaceName.empty()) {
    ui.Say("Deleting log forwarding configuration for %s in cluster %s...",
           {EntityNameColor(namespaceName), EntityNameColor(cluster)});
    removed = endpoint.DeleteNamespaceLoggingConfig(cluster, namespaceName);
  } else if (id.empty()) {
    // Fails before any request is made, so leaving out both flags deletes nothing.
    FailWithError(fmt::format("Parameter --{} or --{} is required", "namespace", "id"), ui);
  } else {
    ui.Say("Deleting logging configuration %s in cluster %s...",
           {EntityNameColor(id), EntityNameColor(cluster)});
    removed = endpoint.DeleteLoggingConfig(cluster, id);
  }
  // Shared by both deletions; the branch without a selector never gets here, so `removed` always
  // holds a service answer at this point.
  if (!removed) FailWithError(removed.error().Text(), ui);
  ui.Ok();
}

}  // namespace cs::commands
