/*
 * Decides two refusals from the arguments alone: whether a new cluster's machine type, location
 * and isolation fit the account, and whether a master may move to another version. Neither
 * function keeps or changes state, so ContainerService calls both while it holds its own lock. An
 * empty result means only that these rules raise no objection.
 */
#include "emulator/cluster_lifecycle.h"

#include <regex>

namespace emulator {

namespace {

constexpr std::int64_t kMaxMinorJump = 2;

Reply refused(const std::string& code, const std::string& description,
              const std::string& recovery = "") {
  return ErrorReply(400, code, description, recovery, "BadRequest");
}

}  // namespace

std::optional<Reply> CreationKindRefusal(const model::ClusterConfig& config,
                                         bool dedicatedAccount) {
  if (dedicatedAccount) {
    if (config.Isolation != "private")
      return refused("E0017", "Clusters of a Dedicated account run on private hardware only.",
                     "Create the cluster with the hardware isolation 'private'.");
    return std::nullopt;
  }
  const bool lite = config.MachineType.empty() || config.MachineType == "free";
  if (!lite && config.DataCenter.empty())
    return refused("E0023", "A standard cluster needs a location.",
                   "To list available locations, run 'vk cs locations'.");
  return std::nullopt;
}

std::optional<Reply> MasterUpdateRefusal(const std::string& current,
                                         const model::KubeVersion& target, bool force) {
  if (force) return std::nullopt;
  static const std::regex pattern(R"((\d+)\.(\d+).*)");
  std::smatch match;
  // A current version without a leading major.minor gives nothing to compare, so the update
  // passes. "1.8.11_1509" yields 1 and 8.
  if (!std::regex_match(current, match, pattern)) return std::nullopt;
  const std::int64_t major = std::stoll(match[1]);
  const std::int64_t minor = std::stoll(match[2]);
  const std::string from = std::to_string(major) + "." + std::to_string(minor);
  const std::string to = std::to_string(target.Major) + "." + std::to_string(target.Minor);
  // The patch is left out: going from 1.9.7 to 1.9.3 is no downgrade here.
  if (target.Major < major || (target.Major == major && target.Minor < minor))
    return ErrorReply(409, "E0043",
                      "The master cannot be downgraded from " + from + " to " + to + ".",
                      "To force the change, run the update with '--force-update'.", "Provisioning");
  // From 1.8, a target of 1.10 passes and 1.11 is refused. Downgrades must be sorted out first,
  // because a lower major version would match here too.
  if (target.Major != major || target.Minor - minor > kMaxMinorJump)
    return ErrorReply(409, "E0046",
                      "The update of the master from " + from + " to " + to +
                          " spans more than two minor versions.",
                      "Update in steps of at most two minor versions, or run the update with "
                      "'--force-update'.",
                      "Provisioning");
  return std::nullopt;
}

}  // namespace emulator
