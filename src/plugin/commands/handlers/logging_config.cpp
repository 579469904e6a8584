/*
 * Lists, writes and deletes a cluster's log forwarding configurations. One record type carries two
 * kinds, which IsNamespaceConfig tells apart by log source; the kind decides the table columns
 * used for a record. The commands read and check their flags before announcing the work, so a
 * usage mistake is reported without a progress line or a request. Create and update both end in
 * showStored, which prints the configuration the service returned under the same columns as the
 * listing.
 */
#include "plugin/commands/handlers/logging_config.h"

#include <fmt/format.h>

#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/commands/output/display_parameter.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/output.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/service_api.h"
#include "sdk/base/ascii_case.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

namespace {

using model::LoggingConfigExtension;
using sdk::terminal::EntityNameColor;

constexpr const char* kNamespacesSource = "namespaces";
constexpr const char* kAllNamespaces = "*";
// The value used when a syslog configuration is given without --port.
constexpr long long kSyslogPort = 514;

// The port is a number, so it needs this conversion to text; the columns built with Shown name
// their member directly.
sdk::terminal::StyledText portCell(const LoggingConfigExtension& config) {
  return GetDisplayParameter(std::to_string(config.RemoteLogPort));
}

const Columns<LoggingConfigExtension>& namespaceColumns() {
  // Built on the first call and shared by later ones, so callers may keep the reference.
  static const Columns<LoggingConfigExtension> columns = {
      {"Namespace", Shown<LoggingConfigExtension>(&LoggingConfigExtension::Namespace)},
      {"Host", Shown<LoggingConfigExtension>(&LoggingConfigExtension::RemoteLogServer)},
      {"Port", portCell},
      {"Protocol", Shown<LoggingConfigExtension>(&LoggingConfigExtension::LoggingType)},
  };
  return columns;
}

const Columns<LoggingConfigExtension>& logSourceColumns() {
  static const Columns<LoggingConfigExtension> columns = {
      {"Id", Shown<LoggingConfigExtension>(&LoggingConfigExtension::ID)},
      {"Source", Shown<LoggingConfigExtension>(&LoggingConfigExtension::LogSource)},
      {"Host", Shown<LoggingConfigExtension>(&LoggingConfigExtension::RemoteLogServer)},
      {"Port", portCell},
      {"Protocol", Shown<LoggingConfigExtension>(&LoggingConfigExtension::LoggingType)},
      {"Paths",
       [](const LoggingConfigExtension& config) {
         // Paths share one cell: "/a" and "/b" show as "/a,/b". A configuration without paths
         // hands an empty text to GetDisplayParameter.
         return GetDisplayParameter(fmt::format("{}", fmt::join(config.LogSourcePaths, ",")));
       }},
  };
  return columns;
}

// The result of create and update: the stored configuration as the only
// row of the table of its kind.
void printResult(const LoggingConfigExtension& config, sdk::terminal::UI& ui) {
  PrintTable({config}, IsNamespaceConfig(config) ? namespaceColumns() : logSourceColumns(), ui);
}

const std::string& clusterArg(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  // Only a missing cluster is a usage failure; further arguments are ignored.
  if (parseContext.Args().empty()) FailWithUsage(parseContext, ui);
  return parseContext.Args().front();
}

std::string requiredType(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  // Lower case lets "Syslog" meet the comparison in collectorSettings, and it is also the form
  // sent to the service.
  return sdk::AsciiLower(GetRequiredString(flags::kType, std::nullopt, parseContext, ui));
}

struct Collector {
  std::string host;
  long long port = 0;
};

Collector collectorSettings(const std::string& type, const ParseContext& parseContext,
                            sdk::terminal::UI& ui) {
  // Other types get an empty host and port 0, and --hostname and --port are not even read, so
  // giving them has no effect.
  if (type != "syslog") return {};
  Collector collector;
  // The host is read before the port, so a missing host is the first problem reported.
  collector.host = GetRequiredString(flags::kHostname, std::nullopt, parseContext, ui);
  collector.port = GetRequiredInt(flags::kPort, kSyslogPort, parseContext, ui);
  return collector;
}

void showStored(const sdk::Result<LoggingConfigExtension>& stored, sdk::terminal::UI& ui) {
  // The error case has to end the command here, since the stored configuration is dereferenced
  // below.
  if (!stored) FailWithError(stored.error(), ui);
  ui.Ok();
  printResult(*stored, ui);
}

}  // namespace

bool IsNamespaceConfig(const model::NamespaceConfig& config) {
  // An empty log source counts as a namespace configuration too, so records without one land in
  // the namespace table.
  return config.LogSource.empty() || config.LogSource == kNamespacesSource;
}

void ClusterHandler::getLoggingConfigs(const ParseContext& parseContext) {
  const std::string& cluster = clusterArg(parseContext, ui_);
  // The empty default makes the flag optional, and an empty filter means both kinds are listed.
  const std::string filter = GetRequiredString(flags::kLogSource, std::string(), parseContext, ui_);
  ui_.Say("Retrieving cluster %s logging configurations...", {EntityNameColor(cluster)});
  auto configs = endpoint_->Logging().GetLoggingConfig(cluster);
  if (!configs) FailWithError(configs.error(), ui_);
  ui_.Ok();
  const bool showNamespaces = filter.empty() || filter == kNamespacesSource;
  std::vector<LoggingConfigExtension> namespaceRows;
  std::vector<LoggingConfigExtension> logSourceRows;
  for (const auto& config : *configs) {
    // Without a filter each configuration lands in exactly one list. With "namespaces" the others
    // match neither test and are dropped. With any other filter only an equal log source is kept,
    // which leaves namespace configurations out, as theirs is empty or "namespaces".
    if (showNamespaces && IsNamespaceConfig(config)) {
      namespaceRows.push_back(config);
    } else if (filter.empty() || filter == config.LogSource) {
      logSourceRows.push_back(config);
    }
  }
  // No filter prints both tables, "namespaces" only the second and any other filter only the
  // first. A table is printed even when its list is empty, so an unknown log source is not an
  // error.
  if (filter != kNamespacesSource) {
    ui_.Say("Logging Configurations");
    PrintTable(logSourceRows, logSourceColumns(), ui_);
    ui_.Say("");
  }
  if (showNamespaces) {
    ui_.Say("Container Log Namespace Configurations");
    PrintTable(namespaceRows, namespaceColumns(), ui_);
  }
}

void ClusterHandler::createLoggingConfig(const ParseContext& parseContext) {
  const std::string& cluster = clusterArg(parseContext, ui_);
  const std::string type = requiredType(parseContext, ui_);
  const std::string namespaceName =
      GetRequiredString(flags::kNamespace, std::string(), parseContext, ui_);
  // A log source is required only when no namespace is given. With both flags the namespace wins
  // and --logsource is not read: --namespace dev --logsource x is sent with the source
  // "namespaces".
  const std::string logSource =
      namespaceName.empty() ? GetRequiredString(flags::kLogSource, std::nullopt, parseContext, ui_)
                            : kNamespacesSource;
  const Collector collector = collectorSettings(type, parseContext, ui_);
  ui_.Say("Creating logging configuration for %s logs in cluster %s...",
          {logSource, EntityNameColor(cluster)});
  // A namespace configuration is written whether or not the namespace has
  // one already, so it goes through the update operation.
  const model::NamespaceConfig config{.Namespace = namespaceName,
                                      .LoggingType = type,
                                      .RemoteLogServer = collector.host,
                                      .RemoteLogPort = collector.port,
                                      .LogSource = logSource};
  auto& logging = endpoint_->Logging();
  // The operation follows the log source: "namespaces" goes to update, anything else to create.
  auto stored = logSource == kNamespacesSource ? logging.UpdateLoggingConfig(cluster, config)
                                               : logging.CreateLoggingConfig(cluster, config);
  showStored(stored, ui_);
}

// Works out which configuration is meant from the ID, namespace and log source before any
// collector flag is read. A combination that names nothing is therefore reported ahead of a
// missing --hostname.
void ClusterHandler::updateLoggingConfig(const ParseContext& parseContext) {
  const std::string& cluster = clusterArg(parseContext, ui_);
  const std::string type = requiredType(parseContext, ui_);
  const std::string id = GetRequiredString(flags::kID, std::string(), parseContext, ui_);
  std::string namespaceName =
      GetRequiredString(flags::kNamespace, std::string(), parseContext, ui_);
  std::string logSource = GetRequiredString(flags::kLogSource, std::string(), parseContext, ui_);
  // Another log source than "namespaces" needs its ID, so it is a usage failure here.
  if (id.empty()) {
    // Without an ID only namespace configurations can be named.
    if (!logSource.empty() && logSource != kNamespacesSource) FailWithUsage(parseContext, ui_);
    if (logSource.empty() && namespaceName.empty()) {
      ui_.Say("No namespace given, setting configuration for all namespaces.");
      // The "*" makes the namespace non-empty, so the step below also sets the log source to
      // "namespaces" for this case.
      namespaceName = kAllNamespaces;
    }
  }
  // The service keys namespace configurations by namespace and the others
  // by log source and ID, so an ID without either names nothing it holds.
  if (!id.empty() && namespaceName.empty() &&
      (logSource.empty() || logSource == kNamespacesSource)) {
    FailWithError(i18n::T("An ID alone does not name a logging configuration. Add --logsource "
                          "with its log source, or --namespace for a namespace configuration."),
                  ui_);
  }
  const Collector collector = collectorSettings(type, parseContext, ui_);
  // A namespace overrides the log source given: --id 7 --namespace dev --logsource x sends
  // namespace dev, source "namespaces" and ID 7. With --id 7 --logsource x alone, the source stays
  // x.
  if (!namespaceName.empty()) logSource = kNamespacesSource;
  // The progress line names the namespace when there is one and otherwise the ID.
  ui_.Say("Updating log forwarding configuration for %s in cluster %s...",
          {EntityNameColor(namespaceName.empty() ? id : namespaceName), EntityNameColor(cluster)});
  const model::NamespaceConfig config{.Namespace = namespaceName,
                                      .LoggingType = type,
                                      .RemoteLogServer = collector.host,
                                      .RemoteLogPort = collector.port,
                                      .LogSource = logSource,
                                      .ID = id};
  showStored(endpoint_->Logging().UpdateLoggingConfig(cluster, config), ui_);
}

// Deletes by namespace or by ID, with the namespace taking precedence: when both are given, only
// the namespace's configuration is deleted and the ID goes unused.
void ClusterHandler::removeLoggingConfig(const ParseContext& parseContext) {
  const std::string& cluster = clusterArg(parseContext, ui_);
  const std::string namespaceName =
      GetRequiredString(flags::kNamespace, std::string(), parseContext, ui_);
  const std::string id = GetRequiredString(flags::kID, std::string(), parseContext, ui_);
  // The initial success is only a placeholder: both branches that send a request overwrite it, and
  // the remaining one ends the command.
  sdk::Status removed = sdk::Ok();
  if (!namespaceName.empty()) {
    ui_.Say("Deleting log forwarding configuration for %s in cluster %s...",
            {EntityNameColor(namespaceName), EntityNameColor(cluster)});
    removed = endpoint_->Logging().DeleteNamespaceLoggingConfig(cluster, namespaceName);
  } else if (id.empty()) {
    // The flag names come from the flag definitions, so the message stays in step with them.
    FailWithError(fmt::format("Parameter --{} or --{} is required", flags::kNamespace.LongName(),
                              flags::kID.LongName()),
                  ui_);
  } else {
    ui_.Say("Deleting logging configuration %s in cluster %s...",
            {EntityNameColor(id), EntityNameColor(cluster)});
    removed = endpoint_->Logging().DeleteLoggingConfig(cluster, id);
  }
  // One check serves both kinds of deletion, and OK is printed only after the service accepted the
  // request.
  if (!removed) FailWithError(removed.error(), ui_);
  ui_.Ok();
}

}  // namespace cs::commands
