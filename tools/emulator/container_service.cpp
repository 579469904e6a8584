/*
 * Keeps an in-memory model of a cluster service and answers its API calls from it. FromSeed fills
 * the state from JSON and Snapshot writes it back in the same shape; in between, the handlers read
 * and change it under one mutex. A typical handler decodes the body before it takes the lock,
 * looks up the cluster, checks the request and then changes the entry. Nothing runs in the
 * background: a deployment or a worker change moves on by one step when a client reads the
 * clusters or workers, through advance. The private lookup helpers take no lock themselves and
 * count on the caller to hold it.
 */
#include "emulator/container_service.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <set>

#include "emulator/cluster_lifecycle.h"
#include "emulator/token_issuer.h"
#include "sdk/base/base64.h"

namespace emulator {
namespace {

constexpr const char* kClusterRecovery =
    "To list the clusters you have access to, run 'vk cs clusters'.";
constexpr const char* kWorkerRecovery =
    "To list the workers of a cluster, run 'vk cs workers <cluster_name_or_id>'.";
constexpr const char* kLocationRecovery = "To list available locations, run 'vk cs locations'.";
constexpr const char* kVersionRecovery =
    "To list available Kubernetes versions, run 'vk cs kube-versions'.";

// 32 random hex digits in the 8-4-4-4-12 form of a UUID.
std::string RandomUUID() {
  // Only the layout is that of a UUID; no version or variant bits are set. The last group takes
  // whatever follows digit 20, which is 12 of the 32 digits.
  std::string hex = RandomHex(16);
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

template <typename T>
OrderedJson ListJSON(const std::vector<T>& items) {
  // Starting from an explicit array makes an empty list come out as [] and not as null. The
  // element type needs a ToJSON overload; plain strings such as the locations go through here as
  // well as records.
  OrderedJson out = OrderedJson::array();
  for (const auto& item : items) out.push_back(ToJSON(item));
  return out;
}

Reply ClusterNotFound(const std::string& cluster) {
  return ErrorReply(404, "E0006", "The specified cluster could not be found: " + cluster + ".",
                    kClusterRecovery, "Provisioning");
}

Reply WorkerNotFound(const std::string& worker) {
  return ErrorReply(404, "E0007", "The specified worker node could not be found: " + worker + ".",
                    kWorkerRecovery, "Provisioning");
}

Reply BadRequest(const std::string& code, const std::string& description,
                 const std::string& recovery = "") {
  return ErrorReply(400, code, description, recovery, "BadRequest");
}

// The refusal of a logging type other than "orvane" and "syslog", if any.
std::optional<Reply> LoggingTypeError(const std::string& type) {
  if (type == "orvane" || type == "syslog") return std::nullopt;
  return BadRequest("E0051", "The logging type '" + type + "' is not valid; use syslog or orvane.");
}

// Shared by the create and update paths of the logging configurations, so both answer a missing
// server with the same code.
Reply SyslogServerMissing() {
  return BadRequest("E0052", "A syslog configuration needs the host name of the log server.");
}

// Decodes a JSON request body into a record; the error reply when it does not fit.
template <typename T>
std::optional<Reply> DecodeBody(const std::string& body, T& out) {
  // A body of nothing but white space is reported as missing and not as a syntax error. The
  // failures in this function share status 400 and E0011, so a client can tell them apart by the
  // description alone. An empty result means that the record was decoded, which is why callers
  // return as soon as they get a value.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos)
    return BadRequest("E0011", "The request body is missing.");
  Json document;
  if (auto parsed = Parse(body, document); !parsed)
    return BadRequest("E0011", "The request body is not valid JSON: " + parsed.error().Text());
  if (!document.is_object()) return BadRequest("E0011", "The request body must be a JSON object.");
  if (auto decoded = FromJSON(document, out); !decoded)
    return BadRequest("E0011", "The request body is not valid: " + decoded.error().Text());
  return std::nullopt;
}

template <typename T>
sdk::Status SeedList(const nlohmann::json& seed, const char* key, std::vector<T>& out) {
  // An absent key is no error: the list stays as it was, which for a new service or cluster entry
  // is empty. A seed can therefore name just the parts it needs. A list that is present but does
  // not decode is reported with its key, so that the faulty part of a large seed can be found.
  auto found = seed.find(key);
  if (found == seed.end()) return sdk::Ok();
  if (auto decoded = FromJSON(*found, out); !decoded)
    return sdk::Error(std::string("seed: ") + key + ": " + decoded.error().Text());
  return sdk::Ok();
}

std::string Text(const nlohmann::json& object, const char* key) {
  // A lenient read: a missing key, a value that is not a string and an object that is no object at
  // all give "", because find answers end() for anything but an object. Callers that need a value
  // must test for the empty string themselves.
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// "1.9" or "1.9.7" against the offered versions; the full version text.
std::optional<model::KubeVersion> ResolveVersion(const std::vector<model::KubeVersion>& offered,
                                                 const std::string& wanted) {
  // No wanted version means the first offered one marked as default. When none is marked the
  // result is empty, and the callers answer that with E0040 just as for an unknown version.
  if (wanted.empty()) {
    for (const auto& version : offered)
      if (version.Default) return version;
    return std::nullopt;
  }
  // A suffix such as the one in "1.9.7_1510" is accepted but not captured, so a full master
  // version resolves like "1.9.7". Other text after the numbers makes the match fail.
  static const std::regex pattern(R"((\d+)\.(\d+)(?:\.(\d+))?(?:_\d+)?)");
  std::smatch match;
  if (!std::regex_match(wanted, match, pattern)) return std::nullopt;
  std::int64_t major = std::stoll(match[1]), minor = std::stoll(match[2]);
  std::optional<model::KubeVersion> best;
  for (const auto& version : offered) {
    if (version.Major != major || version.Minor != minor) continue;
    // A given patch must match exactly; without one the highest patch wins. With 1.9.3 and 1.9.7
    // offered, "1.9" resolves to 1.9.7, "1.9.3" to itself and "1.9.5" to nothing.
    if (match[3].matched && version.Patch != std::stoll(match[3])) continue;
    if (!best || version.Patch > best->Patch) best = version;
  }
  return best;
}

// Gives the plain form without a suffix, as stored in a cluster's TargetVersion. The master
// version is this text with a suffix appended, and PlainVersion takes the suffix off again.
std::string VersionText(const model::KubeVersion& version) {
  return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
         std::to_string(version.Patch);
}

// The version part of a master version such as "1.9.7_1510".
std::string PlainVersion(const std::string& text) { return text.substr(0, text.find('_')); }

bool ValidCIDR(const std::string& text) {
  static const std::regex pattern(R"((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})/(\d{1,2}))");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return false;
  for (int i = 1; i <= 4; ++i)
    if (std::stoi(match[i]) > 255) return false;
  int prefix = std::stoi(match[5]);
  return prefix >= 8 && prefix <= 30;
}

// The log sources CreateLoggingConfig accepts. A new one also needs a line in LogSourcePaths if it
// reads from files, and a place in the text of the E0050 refusal, which lists them by hand.
const std::set<std::string> kLogSources = {"namespaces", "kubernetes", "ingress", "worker",
                                           "application"};

// The log source of a stored configuration; one without is a namespace
// configuration.
std::string SourceOf(const model::NamespaceConfig& config) {
  return config.LogSource.empty() ? "namespaces" : config.LogSource;
}

std::vector<std::string> LogSourcePaths(const std::string& source) {
  if (source == "kubernetes") return {"/var/log/kubelet.log", "/var/log/kube-proxy.log"};
  if (source == "worker") return {"/var/log/syslog", "/var/log/auth.log"};
  if (source == "ingress") return {"/var/log/alb/ids/*.log", "/var/log/alb/*-error.log"};
  if (source == "application") return {"/var/log/apps/**/*.log"};
  // Reached by "namespaces", which has no file paths of its own.
  return {};
}

}  // namespace

Reply ErrorReply(int status, const std::string& code, const std::string& description,
                 const std::string& recoveryCLI, const std::string& type) {
  model::ErrorResponse error;
  // Drawn anew for each reply, so two identical refusals still differ in this field. Comparisons
  // of whole error bodies have to leave it out.
  error.IncidentID = RandomUUID();
  error.Code = code;
  error.Description = description;
  error.RecoveryCLI = recoveryCLI;
  error.Type = type;
  return Reply{status, model::Encode(error), "application/json"};
}

Reply JSONReply(const OrderedJson& body, int status) {
  return Reply{status, Dump(body), "application/json"};
}

// ---------------------------------------------------------------- seed

sdk::Result<std::unique_ptr<ContainerService>> ContainerService::FromSeed(
    const nlohmann::json& seed) {
  // The object is filled step by step and handed out only when the whole seed was accepted; an
  // error return on the way destroys the partly filled service. No lock is taken, because nobody
  // else can reach the object before it is returned.
  if (!seed.is_object()) return sdk::Error("seed: not a JSON object");
  std::unique_ptr<ContainerService> service(new ContainerService());
  // The value() calls throw when a key is present with the wrong type, for instance a number under
  // "region". The catch below turns that into an ordinary seed error.
  try {
    service->region_ = seed.value("region", std::string("us-south"));
    service->dedicated_ = seed.value("dedicated", false);
    for (const auto& item : seed.value("identities", nlohmann::json::array())) {
      Identity identity;
      identity.apiKey = Text(item, "apikey");
      identity.username = Text(item, "username");
      identity.password = Text(item, "password");
      identity.iamID = Text(item, "iam_id");
      identity.email = Text(item, "email");
      identity.name = Text(item, "name");
      auto account = item.value("account", nlohmann::json::object());
      identity.accountGUID = Text(account, "bss");
      identity.imsAccountID = Text(account, "ims");
      identity.accountName = Text(account, "name");
      // The IAM ID is the one field an identity must have. One without an API key or password
      // still loads, and the lookups by those fields skip it.
      if (identity.iamID.empty()) return sdk::Error("seed: an identity needs an iam_id");
      service->identities_.push_back(identity);
    }
    service->locations_ = seed.value("locations", std::vector<std::string>{});
    service->dedicatedLocations_ = seed.value("dedicatedLocations", std::vector<std::string>{});
    service->albTypes_ = seed.value("albTypes", std::vector<std::string>{"public", "private"});
    service->pluginVersions_ = seed.value("pluginVersions", nlohmann::json::array());
    if (!service->pluginVersions_.is_array())
      return sdk::Error("seed: pluginVersions must be an array");
    for (const auto& item : seed.value("serviceInstances", nlohmann::json::array())) {
      ServiceInstance instance{
          Text(item, "name"), Text(item, "guid"), Text(item, "service"), Text(item, "plan"), {}};
      for (const auto& key : item.value("keys", nlohmann::json::array()))
        instance.keys.push_back({Text(key, "name"), Text(key, "guid"),
                                 key.value("credentials", nlohmann::json::object())});
      service->instances_.push_back(std::move(instance));
    }
  } catch (const nlohmann::json::exception& error) {
    return sdk::Error(std::string("seed: ") + error.what());
  }
  // The braced list runs the SeedList calls in order, all of them before the first status is
  // looked at. If several lists are bad, the error returned is that of the first one in this
  // order.
  for (auto status :
       {SeedList(seed, "kubeVersions", service->kubeVersions_),
        SeedList(seed, "machineTypes", service->machineTypes_),
        SeedList(seed, "vlans", service->vlans_), SeedList(seed, "subnets", service->subnets_),
        SeedList(seed, "messages", service->messages_)}) {
    if (!status) return status.error();
  }
  if (auto found = seed.find("dedicatedConfig"); found != seed.end()) {
    if (auto decoded = FromJSON(*found, service->dedicatedConfig_); !decoded)
      return sdk::Error("seed: dedicatedConfig: " + decoded.error().Text());
  }
  // A cluster object in the seed is the cluster record itself with extra keys beside the record's
  // own fields: "workers", "boundServices", "loggingConfigs", "albs", "webhooks" and
  // "progressing". The same object is therefore read twice, once as the record and once for the
  // lists. Snapshot writes this mixed shape.
  for (const auto& item : seed.value("clusters", nlohmann::json::array())) {
    ClusterEntry entry;
    if (auto decoded = FromJSON(item, entry.cluster); !decoded)
      return sdk::Error("seed: clusters: " + decoded.error().Text());
    for (auto status :
         {SeedList(item, "workers", entry.workers), SeedList(item, "boundServices", entry.bound),
          SeedList(item, "loggingConfigs", entry.logging), SeedList(item, "albs", entry.albs),
          SeedList(item, "webhooks", entry.webhooks)}) {
      if (!status) return status.error();
    }
    // Without this flag advance leaves the cluster's own state alone, so a cluster seeded as
    // "deploying" stays in that state however often it is read. Its workers still move on.
    entry.progressing = item.is_object() && item.value("progressing", false);
    // findCluster compares against both fields, so an empty one would make a lookup with an empty
    // name succeed.
    if (entry.cluster.ID.empty() || entry.cluster.Name.empty())
      return sdk::Error("seed: a cluster needs an id and a name");
    service->clusters_.push_back(std::move(entry));
  }
  return service;
}

// Writes the keys FromSeed reads, so the result can seed another service. The cluster credentials
// made by KubeConfig, the serial counter and the credentials flag are left out; a service seeded
// from a snapshot makes new cluster credentials when they are first asked for. A new seed key has
// to be added in both functions.
nlohmann::json ContainerService::Snapshot() const {
  std::lock_guard lock(mutex_);
  // The records convert to OrderedJson, a different type from the nlohmann::json of the seed.
  // Dumping and parsing again bridges the two, at the price of the field order.
  auto plain = [](const OrderedJson& value) { return nlohmann::json::parse(value.dump()); };
  nlohmann::json seed = nlohmann::json::object();
  seed["region"] = region_;
  seed["dedicated"] = dedicated_;
  seed["dedicatedConfig"] = plain(ToJSON(dedicatedConfig_));
  nlohmann::json identities = nlohmann::json::array();
  for (const auto& identity : identities_) {
    identities.push_back({{"apikey", identity.apiKey},
                          {"username", identity.username},
                          {"password", identity.password},
                          {"iam_id", identity.iamID},
                          {"email", identity.email},
                          {"name", identity.name},
                          {"account",
                           {{"bss", identity.accountGUID},
                            {"ims", identity.imsAccountID},
                            {"name", identity.accountName}}}});
  }
  seed["identities"] = identities;
  seed["locations"] = locations_;
  seed["dedicatedLocations"] = dedicatedLocations_;
  seed["albTypes"] = albTypes_;
  seed["kubeVersions"] = plain(ListJSON(kubeVersions_));
  seed["machineTypes"] = plain(ListJSON(machineTypes_));
  seed["vlans"] = plain(ListJSON(vlans_));
  seed["subnets"] = plain(ListJSON(subnets_));
  seed["messages"] = plain(ListJSON(messages_));
  seed["pluginVersions"] = pluginVersions_;
  nlohmann::json instances = nlohmann::json::array();
  for (const auto& instance : instances_) {
    nlohmann::json keys = nlohmann::json::array();
    for (const auto& key : instance.keys)
      keys.push_back({{"name", key.name}, {"guid", key.guid}, {"credentials", key.credentials}});
    instances.push_back({{"name", instance.name},
                         {"guid", instance.guid},
                         {"service", instance.service},
                         {"plan", instance.plan},
                         {"keys", keys}});
  }
  seed["serviceInstances"] = instances;
  nlohmann::json clusters = nlohmann::json::array();
  for (const auto& entry : clusters_) {
    nlohmann::json item = plain(ToJSON(entry.cluster));
    item["workers"] = plain(ListJSON(entry.workers));
    item["boundServices"] = plain(ListJSON(entry.bound));
    item["loggingConfigs"] = plain(ListJSON(entry.logging));
    item["albs"] = plain(ListJSON(entry.albs));
    item["webhooks"] = plain(ListJSON(entry.webhooks));
    item["progressing"] = entry.progressing;
    clusters.push_back(item);
  }
  seed["clusters"] = clusters;
  return seed;
}

// ---------------------------------------------------------------- identities

std::optional<Identity> ContainerService::IdentityByAPIKey(const std::string& apiKey) const {
  std::lock_guard lock(mutex_);
  // An identity seeded without an API key stores "", so an empty argument must not be compared: it
  // would match that identity. The result is a copy and stays usable after the lock is released.
  for (const auto& identity : identities_)
    if (!apiKey.empty() && identity.apiKey == apiKey) return identity;
  return std::nullopt;
}

std::optional<Identity> ContainerService::IdentityByPassword(const std::string& username,
                                                             const std::string& password) const {
  std::lock_guard lock(mutex_);
  // An identity without a password cannot be found this way at all, whatever the caller sends. The
  // test on the stored password guards that, the one on the argument does the same for the user
  // name.
  for (const auto& identity : identities_)
    if (!username.empty() && !identity.password.empty() && identity.username == username &&
        identity.password == password)
      return identity;
  return std::nullopt;
}

std::optional<Identity> ContainerService::IdentityByIAMID(const std::string& iamID) const {
  std::lock_guard lock(mutex_);
  // No test for an empty argument is needed for seeded identities, because FromSeed refuses one
  // without an IAM ID.
  for (const auto& identity : identities_)
    if (identity.iamID == iamID) return identity;
  return std::nullopt;
}

// ---------------------------------------------------------------- helpers

ContainerService::ClusterEntry* ContainerService::findCluster(const std::string& nameOrID) {
  // IDs are tried over all clusters before any name, so a cluster whose name equals another one's
  // ID cannot hide that other cluster. The pointer leads into clusters_: use it only while the
  // lock is held and before clusters are added or erased.
  for (auto& entry : clusters_)
    if (entry.cluster.ID == nameOrID) return &entry;
  for (auto& entry : clusters_)
    if (entry.cluster.Name == nameOrID) return &entry;
  return nullptr;
}

std::pair<ContainerService::ClusterEntry*, model::Worker*> ContainerService::findWorker(
    const std::string& workerID) {
  // Worker IDs are looked up across all clusters, since GetWorker is given no cluster. Both
  // pointers are set or both are null, so testing one is enough. They lead into the stored
  // entries, with the same limits as the pointer from findCluster.
  for (auto& entry : clusters_)
    for (auto& worker : entry.workers)
      if (worker.ID == workerID) return {&entry, &worker};
  return {nullptr, nullptr};
}

bool ContainerService::knownLocation(const std::string& location) const {
  // The public locations count for a Dedicated account too; its own locations come on top of them.
  // For a public account the two searches cover the same list, and the Dedicated locations stay
  // unknown.
  const auto& list = dedicated_ ? dedicatedLocations_ : locations_;
  return std::find(list.begin(), list.end(), location) != list.end() ||
         std::find(locations_.begin(), locations_.end(), location) != locations_.end();
}

std::string ContainerService::now() const {
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  // gmtime_r writes into the local struct, where gmtime would use a static one shared between
  // threads. It yields UTC, which is what makes the fixed "+0000" in the format correct.
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+0000", &parts);
  return text;
}

// One step of a cluster that is being deployed or updated, and of its
// workers that are changing; called for every read of the cluster.
void ContainerService::advance(ClusterEntry& entry) {
  // A worker takes one step per call: "provision_pending" to "provisioning" to "normal", while a
  // reboot, reload or update goes straight to "normal". The else-if keeps a pending worker from
  // taking two steps in one read, which would hide "provisioning" from clients.
  for (auto& worker : entry.workers) {
    if (worker.State == "provision_pending") {
      worker.State = "provisioning";
      worker.Status = "Installing";
    } else if (worker.State == "provisioning" || worker.State == "rebooting" ||
               worker.State == "reloading" || worker.State == "updating") {
      // A worker can carry a target version without being updated, set further down when the
      // master moves. Testing the state keeps a mere reboot or reload from changing the version.
      if (worker.State == "updating" && !worker.TargetVersion.empty()) {
        worker.KubeVersion = worker.TargetVersion;
        worker.TargetVersion.clear();
      }
      worker.State = "normal";
      worker.Status = "Ready";
    }
  }
  // Workers have moved by now in any case; the flag governs only the state of the cluster itself.
  if (!entry.progressing) return;
  model::Cluster& cluster = entry.cluster;
  if (cluster.State == "requested") {
    cluster.State = "deploying";
  } else if (cluster.State == "deploying") {
    cluster.State = "normal";
    if (!cluster.TargetVersion.empty() &&
        cluster.MasterKubeVersion.find(cluster.TargetVersion) == std::string::npos) {
      cluster.MasterKubeVersion = cluster.TargetVersion + "_1520";
      // Workers do not follow the master on their own. They are given the new target and keep
      // their version until UpdateClusterWorker puts them into "updating". The comparison drops
      // the suffix, since the target is a plain version.
      for (auto& worker : entry.workers)
        if (PlainVersion(worker.KubeVersion) != cluster.TargetVersion)
          worker.TargetVersion = cluster.TargetVersion;
    }
    cluster.ModifiedDate = now();
    entry.progressing = false;
  } else {
    // A seed can set the flag on a cluster in some other state. There is nothing to step then, so
    // the flag is simply cleared.
    entry.progressing = false;
  }
}

// ---------------------------------------------------------------- clusters

Reply ContainerService::GetAllClusters() {
  std::lock_guard lock(mutex_);
  OrderedJson out = OrderedJson::array();
  for (auto& entry : clusters_) {
    // The view is a copy taken before advance, so a client sees each state once it is reached:
    // after a creation, successive reads show "requested", "deploying" and "normal". Advancing
    // first would hide "requested". Clearing the VLANs touches the copy alone; the stored cluster
    // keeps them.
    model::Cluster view = entry.cluster;
    view.WorkerCount = static_cast<std::int64_t>(entry.workers.size());
    view.Vlans.clear();
    out.push_back(ToJSON(view));
    advance(entry);
  }
  return JSONReply(out);
}

Reply ContainerService::GetCluster(const std::string& cluster, bool showResources) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  model::Cluster view = entry->cluster;
  // The count is taken from the worker list and not from the stored field, so it is right for
  // seeded clusters too, whatever their record says.
  view.WorkerCount = static_cast<std::int64_t>(entry->workers.size());
  if (!showResources) view.Vlans.clear();
  advance(*entry);
  return JSONReply(ToJSON(view));
}

Reply ContainerService::CreateCluster(const std::string& body) {
  model::ClusterConfig config;
  if (auto failure = DecodeBody(body, config)) return *failure;
  std::lock_guard lock(mutex_);
  // One letter and up to 34 further characters make the limit of 35. The pattern allows a hyphen
  // in last place, so "dev-" matches it and is refused by the separate test on the last character.
  static const std::regex namePattern("[a-zA-Z][a-zA-Z0-9-]{0,34}");
  if (config.Name.empty())
    return BadRequest("E0013", "The cluster name is missing.",
                      "Give the cluster a name with '--name <name>'.");
  if (!std::regex_match(config.Name, namePattern) || config.Name.back() == '-')
    return BadRequest("E0014",
                      "The cluster name '" + config.Name +
                          "' is not valid. A name starts with a letter, holds only letters, "
                          "digits and hyphens, and is at most 35 characters long.");
  // findCluster also looks at IDs, so a name equal to the ID of an existing cluster is refused as
  // well. Otherwise that new cluster could never be reached by its name.
  if (findCluster(config.Name) != nullptr)
    return ErrorReply(409, "E0012", "A cluster with the name '" + config.Name + "' already exists.",
                      "Choose another name for the cluster.", "Provisioning");
  auto version = ResolveVersion(kubeVersions_, config.MasterVersion);
  if (!version)
    return BadRequest("E0040",
                      "The Kubernetes version '" + config.MasterVersion + "' is not supported.",
                      kVersionRecovery);
  // This has to come before the lite flag is derived. On a public account it refuses a real
  // machine type without a location, so below an empty location can only mean a lite cluster.
  if (auto refusal = CreationKindRefusal(config, dedicated_)) return *refusal;

  bool lite = config.DataCenter.empty() && !dedicated_;
  std::string location = config.DataCenter;
  // A Dedicated request may leave out the location and then gets the first Dedicated one. With
  // none configured the location stays empty and goes through the location check like any other
  // value.
  if (dedicated_ && location.empty() && !dedicatedLocations_.empty())
    location = dedicatedLocations_.front();
  // A lite cluster is given the first location and has no say in the rest: the checks of machine
  // type, worker count, isolation and VLANs below are skipped, and it ends up with one "free"
  // worker on public hardware.
  if (lite) {
    location = locations_.empty() ? "" : locations_.front();
  } else if (!knownLocation(location)) {
    return BadRequest("E0021", "The location '" + location + "' is not supported.",
                      kLocationRecovery);
  }
  std::string machineType = lite ? "free" : config.MachineType;
  if (!lite) {
    bool known = std::any_of(machineTypes_.begin(), machineTypes_.end(),
                             [&](const auto& type) { return type.Name == machineType; });
    if (!known)
      return BadRequest(
          "E0022", "The machine type '" + machineType + "' is not available in " + location + ".",
          "To list machine types, run 'vk cs machine-types " + location + "'.");
    if (config.WorkerNum < 1)
      return BadRequest("E0015", "The number of workers must be at least 1.");
    if (!config.Isolation.empty() && config.Isolation != "public" && config.Isolation != "private")
      return BadRequest("E0016", "The hardware isolation '" + config.Isolation +
                                     "' is not valid; use public or private.");
    // Both VLANs are optional. One that is given must agree in ID, type and location at once, so
    // the ID of a public VLAN passed as the private one is refused as not found.
    for (const auto& [vlanID, type] :
         {std::pair{config.PrivateVlan, "private"}, std::pair{config.PublicVlan, "public"}}) {
      if (vlanID.empty()) continue;
      bool found = std::any_of(vlans_.begin(), vlans_.end(), [&](const model::VLAN& vlan) {
        return vlan.ID == vlanID && vlan.Type == type && vlan.Properties.Location == location;
      });
      if (!found)
        return BadRequest("E0020",
                          "The " + std::string(type) + " VLAN '" + vlanID +
                              "' could not be found in location " + location + ".",
                          "To list VLANs, run 'vk cs vlans " + location + "'.");
    }
  }

  // No check follows this point and nothing stored was changed before it, so a refused request
  // leaves no trace, not even a used serial number. New checks belong above this line.
  ClusterEntry entry;
  model::Cluster& cluster = entry.cluster;
  cluster.ID = RandomHex(16);
  cluster.Name = config.Name;
  cluster.Region = region_;
  cluster.DataCenter = location;
  cluster.Location = location;
  // The text ends in "3" followed by a number from 1000 to 1999, which keeps the port between
  // 31000 and 31999. A serial of 1 gives port 31001. After a thousand serials the ports repeat,
  // and the ID prefix in the host name still tells the clusters apart.
  cluster.ServerURL = "https://" + cluster.ID.substr(0, 8) + ".master.localhost:3" +
                      std::to_string(1000 + (++serial_ % 1000));
  cluster.State = "requested";
  cluster.CreatedDate = now();
  cluster.ModifiedDate = cluster.CreatedDate;
  cluster.IsPaid = !lite;
  // The plain target is contained in the master version, as "1.9.7" is in "1.9.7_1520". By that
  // advance sees at the end of the first deployment that there is no version to change.
  cluster.MasterKubeVersion = VersionText(*version) + "_1520";
  cluster.TargetVersion = VersionText(*version);
  if (!lite) {
    cluster.IngressHostname = config.Name + "." + region_ + ".containers.velmora.example";
    cluster.IngressSecretName = config.Name;
  }
  cluster.Addons = {{"kube-dns", true}, {"dashboard", true}};
  std::int64_t count = lite ? 1 : config.WorkerNum;
  for (std::int64_t i = 1; i <= count; ++i) {
    model::Worker worker;
    // Numbering starts at 1 and the ID holds the location and the first ten digits of the cluster
    // ID. AddClusterWorkers builds its default IDs by the same scheme and carries on from there,
    // so the two must be changed together.
    worker.ID = "kube-" + location + "-cr" + cluster.ID.substr(0, 10) + "-w" + std::to_string(i);
    worker.State = "provision_pending";
    worker.Status = "Pending";
    worker.PrivateVlan = config.PrivateVlan;
    worker.PublicVlan = config.PublicVlan;
    worker.PrivateIP = "10.177.80." + std::to_string(10 + i);
    if (!lite) worker.PublicIP = "192.0.2." + std::to_string(10 + i);
    worker.MachineType = machineType;
    worker.Isolation = lite ? "public" : (config.Isolation.empty() ? "public" : config.Isolation);
    worker.KubeVersion = cluster.MasterKubeVersion;
    entry.workers.push_back(worker);
  }
  cluster.WorkerCount = count;
  if (!lite) {
    // A standard cluster gets a pair of ALBs, of which the private one stays disabled until
    // EnableALB is called for it. The cluster ID inside their IDs keeps them distinct across
    // clusters, which matters because the ALB calls are given no cluster.
    entry.albs.push_back({"private-cr" + cluster.ID + "-alb1", cluster.ID, "", "private", false,
                          "disabled", "", "2", false, "", location});
    entry.albs.push_back({"public-cr" + cluster.ID + "-alb1", cluster.ID, "", "public", true,
                          "enabled", "", "2", false, "", location});
  }
  // Needed for advance to move the cluster on. Without it the cluster would stay "requested", a
  // state in which KubeConfig and UpdateCluster refuse to work.
  entry.progressing = true;
  // The ID is copied out first because cluster refers into entry, which is moved from in the next
  // statement.
  std::string id = cluster.ID;
  clusters_.push_back(std::move(entry));
  return JSONReply(OrderedJson{{"id", id}}, 201);
}

Reply ContainerService::UpdateCluster(const std::string& cluster, const std::string& body) {
  model::UpdateMasterCommand command;
  if (auto failure = DecodeBody(body, command)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  if (command.Action != "update")
    return BadRequest("E0042", "The action '" + command.Action + "' is not supported.");
  // A command without a version asks for the default one, by the rule of ResolveVersion.
  auto version = ResolveVersion(kubeVersions_, command.Version);
  if (!version)
    return BadRequest("E0040", "The Kubernetes version '" + command.Version + "' is not supported.",
                      kVersionRecovery);
  // The comparison is with the version the master runs now. Force lifts this rule alone: the
  // version must still be one of those offered, and a busy master still refuses the update below.
  if (auto refusal = MasterUpdateRefusal(entry->cluster.MasterKubeVersion, *version, command.Force))
    return *refusal;
  // A second update during a deployment would replace the target before advance has applied it.
  if (entry->cluster.State == "requested" || entry->cluster.State == "deploying")
    return ErrorReply(409, "E0044", "The cluster master is busy; try again when it is normal.", "",
                      "Provisioning");
  // Only the target changes here. The master keeps its old version until a later read lets advance
  // finish the step, so the first read after this call still shows "deploying" and the old
  // version.
  entry->cluster.TargetVersion = VersionText(*version);
  entry->cluster.State = "deploying";
  entry->progressing = true;
  return Reply{200, "", "application/json"};
}

Reply ContainerService::RemoveCluster(const std::string& cluster,
                                      const std::string& deleteResources) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // The value arrives as text, and an empty one counts as "false".
  if (!deleteResources.empty() && deleteResources != "true" && deleteResources != "false")
    return BadRequest("E0045", "The value of deleteResources must be true or false.");
  // A copy is needed: entry points into clusters_, and erase_if shifts or destroys that element
  // while the predicate is still comparing IDs.
  std::string id = entry->cluster.ID;
  if (deleteResources == "true") {
    std::erase_if(subnets_, [&](const model::Subnet& subnet) {
      return subnet.Properties.BoundCluster == id;
    });
  } else {
    // Subnets that are kept must lose their binding. Otherwise they would name a cluster that is
    // gone, and AddClusterSubnet would refuse them for good with E0025.
    for (auto& subnet : subnets_)
      if (subnet.Properties.BoundCluster == id) subnet.Properties.BoundCluster.clear();
  }
  std::erase_if(clusters_, [&](const ClusterEntry& item) { return item.cluster.ID == id; });
  return Reply{204, "", "application/json"};
}

Reply ContainerService::KubeConfig(const std::string& cluster, bool admin, bool yaml) {
  // Shares ownership of the credentials, so they outlive the lock even if another call removes the
  // cluster while the files are being built.
  std::shared_ptr<ClusterCredentials> credentials;
  KubeConfigRequest request;
  {
    std::lock_guard lock(mutex_);
    ClusterEntry* entry = findCluster(cluster);
    if (entry == nullptr) return ClusterNotFound(cluster);
    // Only the first state is refused. A cluster that is "deploying", be it for the first time or
    // for an update, already hands out its configuration.
    if (entry->cluster.State == "requested")
      return ErrorReply(409, "E0080",
                        "The cluster configuration is not available yet; the master is still "
                        "being deployed.",
                        "Try again in a few minutes.", "Provisioning");
    // Made on first demand and then kept with the cluster, so later downloads, admin or not, YAML
    // or archive, rest on the same credentials. A failure stores nothing, and the next call tries
    // again.
    if (!entry->credentials) {
      auto made = MakeClusterCredentials(entry->cluster.Name);
      if (!made) return ErrorReply(500, "E0500", "Internal error: " + made.error().message);
      entry->credentials = std::make_shared<ClusterCredentials>(std::move(*made));
    }
    credentials = entry->credentials;
    request = {entry->cluster.Name, entry->cluster.ID, entry->cluster.DataCenter,
               entry->cluster.ServerURL, admin};
  }
  // The files are built after the lock is released, so the work does not hold up other calls.
  // Nothing below may touch entry, which is out of scope for that reason.
  if (yaml) return Reply{200, KubeConfigYAML(request, *credentials, true), "application/x-yaml"};
  auto archive = KubeConfigArchive(request, *credentials);
  if (!archive) return ErrorReply(500, "E0500", "Internal error: " + archive.error().message);
  return Reply{200, std::move(*archive), "application/zip"};
}

// ---------------------------------------------------------------- workers

Reply ContainerService::GetClusterWorkers(const std::string& cluster) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // The reply is made before advance, so it shows the workers as they were before this step. The
  // step covers the whole cluster: polling the workers also moves the master's deployment on.
  Reply reply = JSONReply(ListJSON(entry->workers));
  advance(*entry);
  return reply;
}

Reply ContainerService::AddClusterWorkers(const std::string& cluster, const std::string& body) {
  model::WorkerConfig config;
  if (auto failure = DecodeBody(body, config)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // A lite cluster is fixed at the one worker CreateCluster gave it.
  if (!entry->cluster.IsPaid)
    return ErrorReply(409, "E0031", "Workers cannot be added to a free cluster.",
                      "Create a standard cluster to add workers.", "Provisioning");
  if (config.WorkerNum < 1) return BadRequest("E0015", "The number of workers must be at least 1.");
  bool known = std::any_of(machineTypes_.begin(), machineTypes_.end(),
                           [&](const auto& type) { return type.Name == config.MachineType; });
  if (!known)
    return BadRequest(
        "E0022",
        "The machine type '" + config.MachineType + "' is not available in " +
            entry->cluster.DataCenter + ".",
        "To list machine types, run 'vk cs machine-types " + entry->cluster.DataCenter + "'.");
  if (!config.Isolation.empty() && config.Isolation != "public" && config.Isolation != "private")
    return BadRequest("E0016", "The hardware isolation '" + config.Isolation +
                                   "' is not valid; use public or private.");
  // Only a first guess, since removed workers leave gaps. With w1 and w3 left the size is 2 and
  // the guess is 3; w3 is taken, so the loop below moves on to w4.
  size_t next = entry->workers.size() + 1;
  // A prefix replaces the whole default stem: "pool" gives "pool-w3" and so on.
  std::string base = config.Prefix.empty() ? "kube-" + entry->cluster.DataCenter + "-cr" +
                                                 entry->cluster.ID.substr(0, 10) + "-w"
                                           : config.Prefix + "-w";
  for (std::int64_t i = 0; i < config.WorkerNum; ++i, ++next) {
    model::Worker worker;
    std::string id;
    // The search covers the workers of all clusters, including those added in earlier rounds of
    // this loop, so two clusters given the same prefix do not end up with equal IDs. The increment
    // in the condition runs only when the ID is taken; a free one leaves next as the number in
    // use.
    do {
      id = base + std::to_string(next);
    } while (findWorker(id).first != nullptr && ++next);
    worker.ID = id;
    worker.State = "provision_pending";
    worker.Status = "Pending";
    worker.PrivateVlan = config.PrivateVlan;
    worker.PublicVlan = config.PublicVlan;
    // The remainder keeps the last part of the address between 10 and 209, however high the
    // numbers go. Worker 3 gets 13, worker 200 gets 10, and the addresses repeat from there.
    worker.PrivateIP = "10.177.80." + std::to_string(10 + next % 200);
    worker.PublicIP = "192.0.2." + std::to_string(10 + next % 200);
    worker.MachineType = config.MachineType;
    worker.Isolation = config.Isolation.empty() ? "public" : config.Isolation;
    // New workers start on the version the master runs now, not on the target of an update in
    // progress.
    worker.KubeVersion = entry->cluster.MasterKubeVersion;
    entry->workers.push_back(worker);
  }
  entry->cluster.WorkerCount = static_cast<std::int64_t>(entry->workers.size());
  return Reply{201, "", "application/json"};
}

Reply ContainerService::GetWorker(const std::string& workerID) {
  std::lock_guard lock(mutex_);
  auto [entry, worker] = findWorker(workerID);
  if (worker == nullptr) return WorkerNotFound(workerID);
  Reply reply = JSONReply(ToJSON(*worker));
  // Reading one worker advances its whole cluster, the other workers and the master included. The
  // reply was made beforehand and shows the worker before the step.
  advance(*entry);
  return reply;
}

Reply ContainerService::UpdateClusterWorker(const std::string& cluster, const std::string& workerID,
                                            const std::string& body) {
  model::UpdateWorkerCommand command;
  if (auto failure = DecodeBody(body, command)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // Unlike GetWorker, this looks only inside the named cluster, so the ID of another cluster's
  // worker is answered with 404.
  auto worker = std::find_if(entry->workers.begin(), entry->workers.end(),
                             [&](const model::Worker& item) { return item.ID == workerID; });
  if (worker == entry->workers.end()) return WorkerNotFound(workerID);
  // The two actions share one state and differ in the status text alone. As with the other
  // actions, the worker stays in the state set here until a read lets advance bring it back to
  // "normal".
  if (command.Action == "os_reboot" || command.Action == "power_cycle") {
    worker->State = "rebooting";
    worker->Status = command.Action == "power_cycle" ? "Power cycling" : "Rebooting";
  } else if (command.Action == "reload") {
    worker->State = "reloading";
    worker->Status = "Reloading OS";
  } else if (command.Action == "update") {
    std::string target = PlainVersion(entry->cluster.MasterKubeVersion);
    // The versions are compared without their suffix, so a worker on "1.9.7_1510" counts as up to
    // date with a master on "1.9.7_1520" and is refused.
    if (PlainVersion(worker->KubeVersion) == target)
      return ErrorReply(409, "E0032",
                        "The worker " + workerID + " already runs the version of the master.", "",
                        "Provisioning");
    worker->State = "updating";
    worker->Status = "Updating Kubernetes";
    // Takes the full master version, suffix included, in place of the plain one advance may have
    // left here. After the update worker and master hold the same text.
    worker->TargetVersion = entry->cluster.MasterKubeVersion;
  } else {
    return BadRequest("E0033", "The worker action '" + command.Action + "' is not supported.");
  }
  // Reached by accepted actions only, as the refusals return earlier. An old error would otherwise
  // outlast the repair.
  worker->ErrorMessage.clear();
  return Reply{200, "", "application/json"};
}

Reply ContainerService::RemoveClusterWorker(const std::string& cluster,
                                            const std::string& workerID) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  auto removed =
      std::erase_if(entry->workers, [&](const model::Worker& item) { return item.ID == workerID; });
  if (removed == 0) return WorkerNotFound(workerID);
  // The cluster reads count the workers afresh, but Snapshot writes the stored number, so it has
  // to be kept in step here.
  entry->cluster.WorkerCount = static_cast<std::int64_t>(entry->workers.size());
  return Reply{204, "", "application/json"};
}

// ---------------------------------------------------------------- infrastructure

Reply ContainerService::GetKubeVersions() const {
  std::lock_guard lock(mutex_);
  return JSONReply(ListJSON(kubeVersions_));
}

Reply ContainerService::GetDataCenters() const {
  std::lock_guard lock(mutex_);
  return JSONReply(ListJSON(locations_));
}

Reply ContainerService::GetDedicatedDataCenters() const {
  std::lock_guard lock(mutex_);
  // Tested on each call, because SetDedicated can switch the account while the service runs.
  if (!dedicated_)
    return ErrorReply(403, "E0070", "The account does not belong to a Dedicated environment.", "",
                      "Authorization");
  return JSONReply(ListJSON(dedicatedLocations_));
}

Reply ContainerService::GetDataCenterMachineTypes(const std::string& location) const {
  std::lock_guard lock(mutex_);
  // The location is checked but does not narrow the result: any known location is answered with
  // the full list of machine types.
  if (!knownLocation(location))
    return ErrorReply(404, "E0021", "The location '" + location + "' is not supported.",
                      kLocationRecovery, "Provisioning");
  return JSONReply(ListJSON(machineTypes_));
}

Reply ContainerService::GetDataCenterVLANs(const std::string& location) const {
  std::lock_guard lock(mutex_);
  // An unknown location is a 404, while a known one without VLANs gives an empty list.
  if (!knownLocation(location))
    return ErrorReply(404, "E0021", "The location '" + location + "' is not supported.",
                      kLocationRecovery, "Provisioning");
  std::vector<model::VLAN> found;
  for (const auto& vlan : vlans_)
    if (vlan.Properties.Location == location) found.push_back(vlan);
  return JSONReply(ListJSON(found));
}

Reply ContainerService::GetSubnets() const {
  std::lock_guard lock(mutex_);
  return JSONReply(ListJSON(subnets_));
}

Reply ContainerService::CreateClusterSubnet(const std::string& cluster, const std::string& vlanID,
                                            const std::string& size) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // The size is the number of addresses in the subnet. A prefix of 29 leaves 3 bits, hence 8
  // addresses; each doubling of the size takes one off the prefix.
  static const std::map<std::string, int> prefixes = {
      {"8", 29}, {"16", 28}, {"32", 27}, {"64", 26}};
  auto prefix = prefixes.find(size);
  if (prefix == prefixes.end())
    return BadRequest("E0023", "The subnet size '" + size + "' is not valid; use 8, 16, 32 or 64.");
  auto vlan = std::find_if(vlans_.begin(), vlans_.end(),
                           [&](const model::VLAN& item) { return item.ID == vlanID; });
  // A VLAN that exists in another location is answered just like an unknown one.
  if (vlan == vlans_.end() || vlan->Properties.Location != entry->cluster.DataCenter)
    return ErrorReply(404, "E0020",
                      "The VLAN '" + vlanID + "' could not be found in location " +
                          entry->cluster.DataCenter + ".",
                      "To list VLANs, run 'vk cs vlans " + entry->cluster.DataCenter + "'.",
                      "Provisioning");
  // The counter is shared with the cluster ports and the user subnets, so subnet IDs rise but may
  // skip numbers.
  ++serial_;
  model::Subnet subnet;
  subnet.ID = std::to_string(1500000 + serial_);
  subnet.Type = "additional_primary";
  subnet.VlanID = vlanID;
  // Steps of 64 fit the largest size on offer, so each network starts on a proper boundary for its
  // prefix. Serials 1 to 4 give 64, 128, 192 and 0, and then the cycle begins again.
  std::string network = "198.51.100." + std::to_string((serial_ * 64) % 256);
  subnet.Properties.CIDR = network + "/" + std::to_string(prefix->second);
  subnet.Properties.NetworkIdentifier = network;
  subnet.Properties.SubnetType = vlan->Type == "public" ? "public" : "private";
  subnet.Properties.DisplayLabel = "Portable subnet for " + entry->cluster.Name;
  subnet.Properties.BoundCluster = entry->cluster.ID;
  subnets_.push_back(subnet);
  // The subnet is recorded twice: in the account's list, where it names its cluster, and in the
  // cluster's own VLAN list, which GetCluster and GetClusterUserSubnets show. AddClusterSubnet
  // keeps the same pair. A VLAN the cluster has not used before gets its entry first.
  auto& vlans = entry->cluster.Vlans;
  auto configured =
      std::find_if(vlans.begin(), vlans.end(),
                   [&](const model::VlanConfigField& item) { return item.ID == vlanID; });
  if (configured == vlans.end()) {
    vlans.push_back({vlanID, {}});
    // The iterator pointed past the end and push_back has invalidated it, so it is taken anew.
    configured = vlans.end() - 1;
  }
  configured->Subnets.push_back(
      {subnet.ID, {}, vlan->Type == "public", false, subnet.Properties.CIDR});
  return Reply{201, "", "application/json"};
}

Reply ContainerService::AddClusterSubnet(const std::string& cluster, const std::string& subnetID) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  auto subnet = std::find_if(subnets_.begin(), subnets_.end(),
                             [&](const model::Subnet& item) { return item.ID == subnetID; });
  if (subnet == subnets_.end())
    return ErrorReply(404, "E0024", "The subnet '" + subnetID + "' could not be found.",
                      "To list subnets, run 'vk cs subnets'.", "Provisioning");
  // A subnet serves one cluster at a time. Binding it again to the same cluster is refused too,
  // which keeps it from being listed twice under its VLAN. RemoveCluster is where a binding is
  // released.
  if (!subnet->Properties.BoundCluster.empty())
    return ErrorReply(409, "E0025",
                      "The subnet '" + subnetID + "' is already bound to cluster " +
                          subnet->Properties.BoundCluster + ".",
                      "", "Provisioning");
  subnet->Properties.BoundCluster = entry->cluster.ID;
  auto& vlans = entry->cluster.Vlans;
  auto configured =
      std::find_if(vlans.begin(), vlans.end(),
                   [&](const model::VlanConfigField& item) { return item.ID == subnet->VlanID; });
  if (configured == vlans.end()) {
    vlans.push_back({subnet->VlanID, {}});
    configured = vlans.end() - 1;
  }
  configured->Subnets.push_back({subnet->ID, subnet->IPAddresses,
                                 subnet->Properties.SubnetType == "public", false,
                                 subnet->Properties.CIDR});
  return Reply{200, "", "application/json"};
}

Reply ContainerService::GetClusterUserSubnets(const std::string& cluster) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // Every subnet of the cluster's VLANs, the user-managed ones marked by
  // is_byoip: removing one is up to the client to pick a user-managed one.
  return JSONReply(ListJSON(entry->cluster.Vlans));
}

Reply ContainerService::AddClusterUserSubnet(const std::string& cluster, const std::string& body) {
  model::UserSubnet request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // Checked before the VLAN, so a request with both wrong is answered with E0026.
  if (!ValidCIDR(request.CIDR))
    return BadRequest("E0026", "The subnet '" + request.CIDR +
                                   "' is not a valid CIDR with a prefix length from 8 to 30.");
  bool privateVlan = std::any_of(vlans_.begin(), vlans_.end(), [&](const model::VLAN& vlan) {
    return vlan.ID == request.VlanID && vlan.Type == "private" &&
           vlan.Properties.Location == entry->cluster.DataCenter;
  });
  if (!privateVlan)
    return BadRequest("E0027",
                      "The private VLAN '" + request.VlanID + "' could not be found in location " +
                          entry->cluster.DataCenter + ".",
                      "To list VLANs, run 'vk cs vlans " + entry->cluster.DataCenter + "'.");
  auto& vlans = entry->cluster.Vlans;
  // The comparison is by text and spans all VLANs of this cluster: the same CIDR under another of
  // its VLANs is refused too. Other clusters are not consulted.
  for (const auto& vlan : vlans)
    for (const auto& subnet : vlan.Subnets)
      if (subnet.CIDR == request.CIDR)
        return ErrorReply(409, "E0028",
                          "The subnet " + request.CIDR + " is already added to the cluster.", "",
                          "Provisioning");
  auto configured =
      std::find_if(vlans.begin(), vlans.end(),
                   [&](const model::VlanConfigField& item) { return item.ID == request.VlanID; });
  if (configured == vlans.end()) {
    vlans.push_back({request.VlanID, {}});
    configured = vlans.end() - 1;
  }
  // The second flag is the user-managed mark that RemoveClusterUserSubnet looks for. The subnet is
  // kept with the cluster alone and not in the account's list, so GetSubnets does not show it. Its
  // ID counts from 1600000, apart from the 1500000 range of CreateClusterSubnet: a serial of 7
  // gives 1600007.
  configured->Subnets.push_back(
      {std::to_string(1600000 + ++serial_), {}, false, true, request.CIDR});
  return Reply{201, "", "application/json"};
}

Reply ContainerService::RemoveClusterUserSubnet(const std::string& cluster,
                                                const std::string& subnet,
                                                const std::string& vlanID) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  for (auto& vlan : entry->cluster.Vlans) {
    if (vlan.ID != vlanID) continue;
    // The subnet is named by its ID; its CIDR is accepted as well.
    auto removed = std::erase_if(vlan.Subnets, [&](const model::SubnetConfigField& item) {
      // Subnets that came from CreateClusterSubnet or AddClusterSubnet lack the mark, so naming
      // one of them ends in the 404 below instead of removing it.
      return item.IsByOIP && (item.ID == subnet || item.CIDR == subnet);
    });
    if (removed > 0) {
      // Drops the VLAN entry that the removal may have left empty. It changes the list the
      // surrounding loop walks and may destroy the element vlan refers to, so the function has to
      // return right afterwards.
      std::erase_if(entry->cluster.Vlans,
                    [](const model::VlanConfigField& item) { return item.Subnets.empty(); });
      return Reply{204, "", "application/json"};
    }
  }
  return ErrorReply(
      404, "E0029",
      "The user subnet " + subnet + " on VLAN " + vlanID + " could not be found in the cluster.",
      "", "Provisioning");
}

// ---------------------------------------------------------------- service bindings

Reply ContainerService::ListBoundServices(const std::string& cluster,
                                          const std::string& nameSpace) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  std::vector<model::BoundService> out;
  // An empty namespace selects the bindings of all namespaces.
  for (const auto& bound : entry->bound)
    if (nameSpace.empty() || bound.Namespace == nameSpace) out.push_back(bound);
  return JSONReply(ListJSON(out));
}

Reply ContainerService::BindService(const std::string& cluster, const std::string& body,
                                    bool dedicatedForm) {
  model::ServiceBindRequest request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  if (request.NamespaceID.empty())
    return BadRequest("E0034", "The Kubernetes namespace is missing.");
  // The request field takes the name of the instance as well as its GUID. Everything stored below
  // uses the instance's own values, so both spellings lead to the same binding.
  auto instance = std::find_if(instances_.begin(), instances_.end(), [&](const auto& item) {
    return item.name == request.ServiceInstanceGUID || item.guid == request.ServiceInstanceGUID;
  });
  if (instance == instances_.end())
    return ErrorReply(
        404, "E0035",
        "The service instance '" + request.ServiceInstanceGUID + "' could not be found.",
        "To list your service instances, run 'vk service list'.", "Provisioning");
  // One binding per instance and namespace. The same instance can still be bound to other
  // namespaces or clusters, and those bindings then share a key in the form without a supplied
  // one.
  for (const auto& bound : entry->bound)
    if (bound.ServiceID == instance->guid && bound.Namespace == request.NamespaceID)
      return ErrorReply(409, "E0036",
                        "The service instance " + instance->name +
                            " is already bound to the namespace " + request.NamespaceID + ".",
                        "", "Provisioning");
  nlohmann::json credentials;
  std::string keyName;
  // In the Dedicated form the client brings the key along; nothing is stored with the instance,
  // just the key's name with the binding. The flag belongs to the request and is not compared with
  // the kind of the account.
  if (dedicatedForm) {
    if (request.ServiceKeyGUID.empty() || request.ServiceKeyJSON.empty())
      return BadRequest("E0037", "The service key name and JSON are required.");
    // The last argument turns exceptions off: text that is no JSON gives a discarded value, which
    // the next test catches.
    credentials = nlohmann::json::parse(request.ServiceKeyJSON, nullptr, false);
    if (credentials.is_discarded() || !credentials.is_object())
      return BadRequest("E0038", "The service key JSON is not a JSON object.");
    keyName = request.ServiceKeyGUID;
  } else {
    // The service makes (or reuses) a key of its own for the binding.
    keyName = "kube-" + instance->name;
    // The name depends on the instance alone, so a second binding, in whatever cluster, finds the
    // key made for the first one. This sharing is why UnbindService looks for other users before
    // it deletes a key.
    auto key = std::find_if(instance->keys.begin(), instance->keys.end(),
                            [&](const ServiceKey& item) { return item.name == keyName; });
    if (key == instance->keys.end()) {
      instance->keys.push_back(
          {keyName,
           RandomHex(16),
           {{"apikey", RandomHex(16)},
            {"url", "https://" + instance->name + ".services.velmora.example"}}});
      // push_back invalidates the old iterator, so it is pointed at the new last element.
      key = instance->keys.end() - 1;
    }
    credentials = key->credentials;
  }
  // The binding refers to its key by name, not by GUID, and UnbindService matches on that name.
  entry->bound.push_back({instance->name, instance->guid, keyName, request.NamespaceID});
  model::ServiceBindResponse response;
  response.ServiceInstanceGUID = instance->guid;
  response.NamespaceID = request.NamespaceID;
  response.SecretName = "binding-" + instance->name;
  // The credentials travel as their JSON text in Base64, so a client has to decode first and parse
  // second.
  response.Binding = sdk::EncodeBase64(credentials.dump(), sdk::Base64Alphabet::Standard,
                                       sdk::Base64Padding::Padded);
  return JSONReply(ToJSON(response), 201);
}

Reply ContainerService::UnbindService(const std::string& cluster, const std::string& nameSpace,
                                      const std::string& instanceName, bool dedicatedForm) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  auto bound = std::find_if(entry->bound.begin(), entry->bound.end(), [&](const auto& item) {
    return item.Namespace == nameSpace &&
           (item.ServiceName == instanceName || item.ServiceID == instanceName);
  });
  if (bound == entry->bound.end())
    return ErrorReply(404, "E0039",
                      "The service instance '" + instanceName + "' is not bound to the namespace " +
                          nameSpace + ".",
                      "To list bound services, run 'vk cs cluster-services " + entry->cluster.Name +
                          " --all-namespaces'.",
                      "Provisioning");
  // Copied because erase invalidates the iterator, while the service ID and key name are needed
  // below.
  model::BoundService removed = *bound;
  entry->bound.erase(bound);
  // The search runs after the erase, so the removed binding does not count as a user of its own
  // key. It spans all clusters, as bindings elsewhere may share the key. With one instance bound
  // to two namespaces, the first unbind keeps the key and the second lets it go.
  bool stillUsed = false;
  for (const auto& other : clusters_)
    for (const auto& item : other.bound)
      if (item.ServiceID == removed.ServiceID && item.ServiceKeyName == removed.ServiceKeyName)
        stillUsed = true;
  // A Dedicated client manages its keys itself, so it is told whether the key is free to delete
  // and the stored keys stay as they are.
  if (dedicatedForm) {
    model::ServiceUnbindResponse response;
    response.ServiceKeyGUID = removed.ServiceKeyName;
    response.ServiceKeyShouldBeDeleted = !stillUsed;
    return JSONReply(ToJSON(response));
  }
  if (!stillUsed) {
    for (auto& instance : instances_)
      if (instance.guid == removed.ServiceID)
        std::erase_if(instance.keys,
                      [&](const ServiceKey& key) { return key.name == removed.ServiceKeyName; });
  }
  return Reply{204, "", "application/json"};
}

// ---------------------------------------------------------------- logging

Reply ContainerService::GetLoggingConfig(const std::string& cluster) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  return JSONReply(ListJSON(entry->logging));
}

Reply ContainerService::CreateLoggingConfig(const std::string& cluster,
                                            const std::string& logSource, const std::string& body) {
  model::NamespaceConfig request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // The source passed beside the body wins over the one inside it; with neither, the configuration
  // is for namespaces.
  std::string source = logSource.empty() ? request.LogSource : logSource;
  if (source.empty()) source = "namespaces";
  if (!kLogSources.contains(source))
    return BadRequest("E0050", "The log source '" + source +
                                   "' is not valid; use namespaces, kubernetes, ingress, worker "
                                   "or application.");
  // A creation falls back to "orvane", whereas the first write through UpdateLoggingConfig falls
  // back to "syslog".
  std::string type = request.LoggingType.empty() ? "orvane" : request.LoggingType;
  if (auto failure = LoggingTypeError(type)) return *failure;
  if (type == "syslog" && request.RemoteLogServer.empty()) return SyslogServerMissing();
  // Port 0 passes because it means that none was given; the default is filled in below.
  if (request.RemoteLogPort < 0 || request.RemoteLogPort > 65535)
    return BadRequest("E0053",
                      "The port " + std::to_string(request.RemoteLogPort) + " is not valid.");
  if (source == "namespaces" && request.Namespace.empty())
    return BadRequest("E0054", "A namespace configuration needs the namespace.");
  for (const auto& existing : entry->logging)
    if (existing.LogSource == source && existing.Namespace == request.Namespace &&
        (source != "namespaces" || existing.Namespace == request.Namespace) &&
        existing.LoggingType == type && existing.RemoteLogServer == request.RemoteLogServer)
      return ErrorReply(409, "E0055", "The same logging configuration already exists.", "",
                        "Provisioning");
  model::LoggingConfigExtension config;
  // The namespace is kept for the source it belongs to and dropped for the others.
  config.Namespace = source == "namespaces" ? request.Namespace : "";
  config.LoggingType = type;
  config.RemoteLogServer = request.RemoteLogServer;
  // Port 0 becomes 514 for syslog and 9091 for the other type.
  config.RemoteLogPort =
      request.RemoteLogPort != 0 ? request.RemoteLogPort : (type == "syslog" ? 514 : 9091);
  config.LogSource = source;
  config.ID = RandomUUID();
  config.LogSourcePaths = LogSourcePaths(source);
  entry->logging.push_back(config);
  return JSONReply(ToJSON(config), 201);
}

Reply ContainerService::UpdateLoggingConfig(const std::string& cluster,
                                            const std::string& logSource, const std::string& key,
                                            const std::string& body) {
  model::NamespaceConfig request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  for (auto& config : entry->logging) {
    // SourceOf lets a seeded configuration without a source be found under "namespaces".
    if (SourceOf(config) != logSource) continue;
    // A namespace configuration answers to its ID or to its namespace, the other sources to the ID
    // alone. The first match in the list is the one that is updated.
    if (config.ID != key && !(logSource == "namespaces" && config.Namespace == key)) continue;
    // An empty text or a port of 0 means that the field was not sent, so the stored value stays.
    // An update therefore cannot blank a server or bring back the default port.
    if (!request.LoggingType.empty()) {
      if (auto failure = LoggingTypeError(request.LoggingType)) return *failure;
      config.LoggingType = request.LoggingType;
    }
    if (!request.RemoteLogServer.empty()) config.RemoteLogServer = request.RemoteLogServer;
    if (request.RemoteLogPort != 0) config.RemoteLogPort = request.RemoteLogPort;
    if (config.LoggingType == "syslog" && config.RemoteLogServer.empty())
      return SyslogServerMissing();
    return JSONReply(ToJSON(config));
  }
  // A namespace configuration is written by namespace: the first write
  // creates it, with an ID of the service's own.
  if (logSource == "namespaces") {
    // The key becomes the namespace of the new configuration, so it must not be empty here. A key
    // meant as an ID that matched nothing also ends up on this path and is taken for a namespace.
    if (key.empty()) return BadRequest("E0054", "A namespace configuration needs the namespace.");
    model::LoggingConfigExtension config;
    config.Namespace = key;
    config.LoggingType = request.LoggingType.empty() ? "syslog" : request.LoggingType;
    if (auto failure = LoggingTypeError(config.LoggingType)) return *failure;
    config.RemoteLogServer = request.RemoteLogServer;
    if (config.LoggingType == "syslog" && config.RemoteLogServer.empty())
      return SyslogServerMissing();
    if (request.RemoteLogPort < 0 || request.RemoteLogPort > 65535)
      return BadRequest("E0053",
                        "The port " + std::to_string(request.RemoteLogPort) + " is not valid.");
    config.RemoteLogPort = request.RemoteLogPort != 0
                               ? request.RemoteLogPort
                               : (config.LoggingType == "syslog" ? 514 : 9091);
    config.LogSource = logSource;
    config.ID = RandomUUID();
    entry->logging.push_back(config);
    // Status 201 tells the client that its write created a configuration and did not change an
    // existing one.
    return JSONReply(ToJSON(config), 201);
  }
  return ErrorReply(
      404, "E0056", "The logging configuration '" + key + "' could not be found.",
      "To list logging configurations, run 'vk cs logging-config-get " + entry->cluster.Name + "'.",
      "Provisioning");
}

Reply ContainerService::DeleteLoggingConfig(const std::string& cluster,
                                            const std::string& logSource, const std::string& key) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  // Matches by the same rule as UpdateLoggingConfig but does not stop at the first hit: a
  // namespace used as the key removes all of its namespace configurations at once, whatever their
  // type or server.
  auto removed = std::erase_if(entry->logging, [&](const model::LoggingConfigExtension& config) {
    return SourceOf(config) == logSource &&
           (config.ID == key || (logSource == "namespaces" && config.Namespace == key));
  });
  if (removed == 0)
    return ErrorReply(404, "E0056", "The logging configuration '" + key + "' could not be found.",
                      "", "Provisioning");
  return Reply{204, "", "application/json"};
}

// ---------------------------------------------------------------- load balancers

Reply ContainerService::GetALBTypes() const {
  std::lock_guard lock(mutex_);
  return JSONReply(ListJSON(albTypes_));
}

Reply ContainerService::GetClusterALBs(const std::string& cluster) {
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  model::ClusterALB out;
  out.ID = entry->cluster.ID;
  out.Region = entry->cluster.Region;
  out.DataCenter = entry->cluster.DataCenter;
  out.IsPaid = entry->cluster.IsPaid;
  out.IngressHostname = entry->cluster.IngressHostname;
  out.IngressSecretName = entry->cluster.IngressSecretName;
  out.ALB = entry->albs;
  OrderedJson body = ToJSON(out);
  // Set by hand so that a cluster without ALBs, such as a lite one, is sent an empty array
  // whatever ToJSON makes of an empty list.
  if (out.ALB.empty()) body["alb"] = OrderedJson::array();
  return JSONReply(body);
}

Reply ContainerService::GetClusterALB(const std::string& albID) {
  std::lock_guard lock(mutex_);
  // The call names no cluster, so the ALBs of all clusters are searched. Unlike the worker and
  // cluster reads, this one does not advance anything.
  for (const auto& entry : clusters_)
    for (const auto& alb : entry.albs)
      if (alb.ALBID == albID) return JSONReply(ToJSON(alb));
  return ErrorReply(404, "E0060", "The ALB '" + albID + "' could not be found.",
                    "To list the ALBs of a cluster, run 'vk cs albs --cluster <cluster>'.",
                    "Provisioning");
}

Reply ContainerService::EnableALB(const std::string& body) {
  model::ALBConfig request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  for (auto& entry : clusters_) {
    for (auto& alb : entry.albs) {
      if (alb.ALBID != request.ALBID) continue;
      // Tested before the first assignment, so a refused request leaves the ALB as it was.
      if (!request.ALBIP.empty() && alb.ALBType != "private")
        return BadRequest("E0061", "A user-provided IP address is only valid for a private ALB.");
      alb.Enable = true;
      alb.State = "enabled";
      // Fields left empty keep what the ALB had, so a bare request just switches it on.
      if (!request.ALBIP.empty()) alb.ALBIP = request.ALBIP;
      if (!request.NumOfInstances.empty()) alb.NumOfInstances = request.NumOfInstances;
      if (!request.Location.empty()) alb.Location = request.Location;
      return JSONReply(ToJSON(alb));
    }
  }
  return ErrorReply(404, "E0060", "The ALB '" + request.ALBID + "' could not be found.", "",
                    "Provisioning");
}

Reply ContainerService::DisableALB(const std::string& albID) {
  std::lock_guard lock(mutex_);
  for (auto& entry : clusters_) {
    for (auto& alb : entry.albs) {
      if (alb.ALBID != albID) continue;
      // The address, instance count and location stay in place, and a later EnableALB without
      // those fields brings the ALB back as it was.
      alb.Enable = false;
      alb.State = "disabled";
      return JSONReply(ToJSON(alb));
    }
  }
  return ErrorReply(404, "E0060", "The ALB '" + albID + "' could not be found.", "",
                    "Provisioning");
}

// ---------------------------------------------------------------- account

Reply ContainerService::RegisterWebhook(const std::string& cluster, const std::string& body) {
  model::ClusterWebhook request;
  if (auto failure = DecodeBody(body, request)) return *failure;
  std::lock_guard lock(mutex_);
  ClusterEntry* entry = findCluster(cluster);
  if (entry == nullptr) return ClusterNotFound(cluster);
  if (request.Type != "slack")
    return BadRequest("E0062",
                      "The webhook type '" + request.Type + "' is not supported; use slack.");
  // rfind with position 0 can match at the start only, which makes it a prefix test. The scheme
  // must be in lower case, and what follows it is not examined.
  if (request.URL.rfind("https://", 0) != 0 && request.URL.rfind("http://", 0) != 0)
    return BadRequest("E0063", "The webhook URL '" + request.URL + "' is not a valid URL.");
  if (request.Level != "Normal" && request.Level != "Warning" && request.Level != "Critical")
    return BadRequest("E0064", "The notification level '" + request.Level +
                                   "' is not valid; use Normal, Warning or Critical.");
  // Whatever cluster the body names is overwritten with the ID of the one found, since the caller
  // may have passed a name.
  request.ClusterID = entry->cluster.ID;
  entry->webhooks.push_back(request);
  return Reply{201, "", "application/json"};
}

// Answers success without touching any state, so it needs no lock; the identities keep the API
// keys they were seeded with.
Reply ContainerService::ResetAPIKey() { return Reply{204, "", "application/json"}; }

Reply ContainerService::SetCredentials(const std::string& username, const std::string& apiKey) {
  if (username.empty() || apiKey.empty())
    return BadRequest("E0065", "The infrastructure user name and API key are required.",
                      "Run 'vk cs credentials-set --infrastructure-username <name> "
                      "--infrastructure-api-key <key>'.");
  std::lock_guard lock(mutex_);
  // Only the fact that credentials were given is kept; the user name and key themselves are not
  // stored.
  credentialsSet_ = true;
  return Reply{204, "", "application/json"};
}

Reply ContainerService::UnsetCredentials() {
  std::lock_guard lock(mutex_);
  credentialsSet_ = false;
  return Reply{204, "", "application/json"};
}

Reply ContainerService::GetMessages() const {
  std::lock_guard lock(mutex_);
  return JSONReply(ListJSON(messages_));
}

Reply ContainerService::GetDedicatedConfig() const {
  std::lock_guard lock(mutex_);
  // A public account gets an empty configuration, not a refusal like the one from
  // GetDedicatedDataCenters.
  model::DedicatedConfig config = dedicated_ ? dedicatedConfig_ : model::DedicatedConfig{};
  return JSONReply(ToJSON(config));
}

// ---------------------------------------------------------------- hook settings

void ContainerService::SetDedicated(bool dedicated) {
  std::lock_guard lock(mutex_);
  // Takes effect for later calls; clusters that exist already are not converted or checked again.
  dedicated_ = dedicated;
}

bool ContainerService::Dedicated() const {
  std::lock_guard lock(mutex_);
  return dedicated_;
}

void ContainerService::SetMessages(std::vector<model::UserMessage> messages) {
  std::lock_guard lock(mutex_);
  messages_ = std::move(messages);
}

void ContainerService::SetPluginVersions(nlohmann::json versions) {
  std::lock_guard lock(mutex_);
  pluginVersions_ = std::move(versions);
}

nlohmann::json ContainerService::PluginVersions() const {
  std::lock_guard lock(mutex_);
  return pluginVersions_;
}

std::vector<ServiceInstance> ContainerService::ServiceInstances() const {
  std::lock_guard lock(mutex_);
  // Returns copies, so a caller may go on reading them without the lock, but changes made to them
  // do not reach the service. PutServiceInstance is the way to store one.
  return instances_;
}

std::optional<ServiceInstance> ContainerService::FindServiceInstance(
    const std::string& nameOrGUID) const {
  std::lock_guard lock(mutex_);
  // Name and GUID are tested together for each instance, so the earliest instance that matches
  // either one is returned.
  for (const auto& instance : instances_)
    if (instance.name == nameOrGUID || instance.guid == nameOrGUID) return instance;
  return std::nullopt;
}

sdk::Status ContainerService::PutServiceInstance(const ServiceInstance& instance) {
  if (instance.name.empty()) return sdk::Error("a service instance needs a name");
  std::lock_guard lock(mutex_);
  // The name decides whether an instance is new. An existing one is replaced as a whole, its keys
  // included, so a caller that wants to keep them has to pass them along.
  auto sameName = [&](const ServiceInstance& item) { return item.name == instance.name; };
  auto existing = std::find_if(instances_.begin(), instances_.end(), sameName);
  // Both branches yield the element inside instances_ and not a copy, so the GUID set next lands
  // in the store. A caller that replaces an instance and wants its GUID kept must pass it, because
  // an empty one is filled with a new value.
  ServiceInstance& stored =
      existing != instances_.end() ? (*existing = instance) : instances_.emplace_back(instance);
  if (stored.guid.empty()) stored.guid = RandomHex(16);
  return sdk::Ok();
}

sdk::Result<ServiceKey> ContainerService::CreateServiceKey(const std::string& instanceName,
                                                           const std::string& name) {
  std::lock_guard lock(mutex_);
  for (auto& instance : instances_) {
    if (instance.name != instanceName && instance.guid != instanceName) continue;
    if (name.empty()) return sdk::Error("a service key needs a name");
    // Names are kept unique within an instance, since DeleteServiceKey and UnbindService pick keys
    // by name. Another instance may use the same name.
    for (const auto& key : instance.keys)
      if (key.name == name) return sdk::Error("Service key " + name + " already exists");
    ServiceKey key{name,
                   RandomHex(16),
                   {{"apikey", RandomHex(16)},
                    {"url", "https://" + instance.name + ".services.velmora.example"},
                    {"instance", instance.guid}}};
    instance.keys.push_back(key);
    // The returned copy holds the generated credentials, so the caller needs no second lookup.
    return key;
  }
  return sdk::Error("Service instance " + instanceName + " not found");
}

sdk::Status ContainerService::DeleteServiceKey(const std::string& instanceName,
                                               const std::string& name) {
  std::lock_guard lock(mutex_);
  for (auto& instance : instances_) {
    if (instance.name != instanceName && instance.guid != instanceName) continue;
    // The count of removed keys shows whether the name existed. Bindings that mention the key are
    // neither consulted nor changed here.
    if (std::erase_if(instance.keys, [&](const ServiceKey& key) { return key.name == name; }) == 0)
      return sdk::Error("Service key " + name + " not found");
    return sdk::Ok();
  }
  return sdk::Error("Service instance " + instanceName + " not found");
}

}  // namespace emulator
