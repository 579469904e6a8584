// The flags of the command table, one typed constant each.
//
// A constant carries the flag's names as the table writes them (a long name,
// optionally ", " and a one-letter name: "namespace, n") and, in its type,
// what the flag holds. The table describes its flags from these constants and
// the handlers read them through the same ones (ParseContext::String/Bool/Int
// take a TextFlag/SwitchFlag/IntegerFlag), so a flag name written wrong, or a
// switch read as text, does not compile.
#pragma once

#include <string_view>

namespace cs::models {

// What a flag holds on the command line.
enum class FlagKind {
  Switch,   // boolean, true when given
  Text,     // string, "" when not given
  Integer,  // signed integer, 0 when not given
};

template <FlagKind K>
struct FlagName {
  static constexpr FlagKind kKind = K;
  // The names as the table writes them and the metadata reports them.
  std::string_view names;

  // The first (long) name: "namespace" of "namespace, n"; what messages quote.
  constexpr std::string_view LongName() const { return names.substr(0, names.find(',')); }
};

using SwitchFlag = FlagName<FlagKind::Switch>;
using TextFlag = FlagName<FlagKind::Text>;
using IntegerFlag = FlagName<FlagKind::Integer>;

namespace flags {

// Shared by many commands.
inline constexpr SwitchFlag kJson{"json"};
inline constexpr SwitchFlag kQuiet{"s"};  // no user messages, no update reminder, blank headers
inline constexpr SwitchFlag kForce{"f"};  // no confirmation questions
inline constexpr TextFlag kCluster{"cluster"};
inline constexpr TextFlag kFile{"file"};
inline constexpr SwitchFlag kInsecure{"insecure"};

// api and init.
inline constexpr SwitchFlag kSkipSSLValidation{"skip-ssl-validation"};
inline constexpr TextFlag kAPIVersion{"api-version"};
inline constexpr TextFlag kHost{"host"};
inline constexpr TextFlag kUser{"u"};
inline constexpr TextFlag kPassword{"p"};

// Clusters and workers.
inline constexpr TextFlag kName{"name"};
inline constexpr TextFlag kKubeVersion{"kube-version"};
inline constexpr TextFlag kLocation{"location"};
inline constexpr TextFlag kPublicVlan{"public-vlan"};
inline constexpr TextFlag kPrivateVlan{"private-vlan"};
// Text, not an integer: the count is read with its own rules (ParseWorkerCount).
inline constexpr TextFlag kWorkers{"workers"};
inline constexpr TextFlag kMachineType{"machine-type"};
inline constexpr TextFlag kHardware{"hardware"};
inline constexpr SwitchFlag kNoSubnet{"no-subnet"};
inline constexpr SwitchFlag kAdmin{"admin"};
inline constexpr SwitchFlag kYaml{"yaml"};
inline constexpr SwitchFlag kExport{"export"};
inline constexpr SwitchFlag kShowResources{"showResources"};
inline constexpr SwitchFlag kForceUpdate{"force-update"};
inline constexpr SwitchFlag kHard{"hard"};

// Bound services.
inline constexpr TextFlag kNamespace{"namespace, n"};
inline constexpr SwitchFlag kAllNamespaces{"all-namespaces"};

// The webhook.
inline constexpr TextFlag kType{"type"};
inline constexpr TextFlag kURL{"url"};
inline constexpr TextFlag kLevel{"level"};

// Infrastructure credentials.
inline constexpr TextFlag kInfrastructureUsername{"infrastructure-username"};
inline constexpr TextFlag kInfrastructureAPIKey{"infrastructure-api-key"};

// Log forwarding (kType and kNamespace as well).
inline constexpr TextFlag kLogSource{"logsource"};
inline constexpr TextFlag kHostname{"hostname"};
inline constexpr IntegerFlag kPort{"port"};
inline constexpr TextFlag kID{"id"};

// Application load balancers.
inline constexpr TextFlag kAlbID{"albID"};
inline constexpr SwitchFlag kEnable{"enable"};
inline constexpr SwitchFlag kDisable{"disable"};
inline constexpr TextFlag kUserIP{"user-ip"};

}  // namespace flags

}  // namespace cs::models
