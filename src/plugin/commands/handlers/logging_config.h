// The log forwarding commands of ClusterHandler (its members are
// defined in logging_config.cpp): logging-config-get, logging-config-create,
// logging-config-update and logging-config-rm.
//
// All take the cluster as first positional argument (a usage failure
// without it; further arguments are ignored). Text flags are read trimmed of
// surrounding white space. Progress lines, titles and validation texts are
// fixed English texts, except the refusal of logging-config-update with an ID
// but neither a log source (other than "namespaces") nor a namespace, which
// is translated and comes before the progress line.
//
// A configuration is a namespace configuration when its log source is
// "namespaces" or empty, otherwise a log-source configuration (identified by
// the ID the service assigned). Namespace configurations are written with
// the update operation, addressed by namespace, so creating one replaces a
// configuration of that namespace that may exist already.
//
// Collector settings of create and update: the type is sent in lower case;
// for "syslog" --hostname is required and the port is --port or 514; any
// other type sends neither host nor port.
//
// Tables (cells "-" when empty):
//   namespace:   Namespace | Host | Port | Protocol
//   log source:  Id | Source | Host | Port | Protocol | Paths (joined by ",")
// logging-config-get prints "Logging Configurations" with the log-source
// table and an empty line unless --logsource is "namespaces", then
// "Container Log Namespace Configurations" with the namespace table when
// --logsource is empty or "namespaces"; another --logsource keeps only the
// log-source configurations of that source.
#pragma once

#include "model/namespace_config.h"

namespace cs::commands {

// Whether `config` is listed as a namespace configuration.
bool IsNamespaceConfig(const model::NamespaceConfig& config);

}  // namespace cs::commands
