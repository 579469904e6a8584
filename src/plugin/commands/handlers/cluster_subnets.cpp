/*
 * Runs the cluster subnet commands by turning positional arguments into calls on the service's
 * subnet interface. Each command has its argument count checked by exactArgs, makes its request
 * and hands the resulting status to finish, which either ends the command with the error or prints
 * OK. Removal first lists the cluster's user subnets and lets FindUserSubnetID pick the ID to
 * delete. The failure helpers have to end the command, because the code after them indexes and
 * dereferences without another check.
 */
#include "plugin/commands/handlers/cluster_subnets.h"

#include <array>

#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/commands/output/failure.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/service_api.h"

namespace cs::commands {

namespace {

// The positional arguments, when there are exactly `count` of them; a
// usage failure otherwise.
const std::vector<std::string>& exactArgs(const ParseContext& parseContext, std::size_t count,
                                          sdk::terminal::UI& ui) {
  // Callers index up to args[count - 1] on the strength of this test alone.
  if (parseContext.Args().size() != count) FailWithUsage(parseContext, ui);
  return parseContext.Args();
}

void finish(const sdk::Status& done, sdk::terminal::UI& ui) {
  if (!done) FailWithError(done.error(), ui);
  ui.Ok();
}

}  // namespace

bool IsPortableSubnetSize(std::string_view size) {
  static constexpr std::array<std::string_view, 4> kSizes = {"8", "16", "32", "64"};
  // The comparison is on text, so "08" and "8 " are refused although they read as 8.
  for (std::string_view allowed : kSizes)
    if (size == allowed) return true;
  return false;
}

std::optional<std::string> FindUserSubnetID(const std::vector<model::VlanConfigField>& vlans,
                                            std::string_view cidr, std::string_view vlan) {
  std::optional<std::string> found;
  for (const auto& candidate : vlans) {
    if (candidate.ID != vlan) continue;
    // The search goes on after a match, so a later one overwrites an earlier one.
    for (const auto& subnet : candidate.Subnets)
      if (subnet.IsByOIP && subnet.CIDR == cidr) found = subnet.ID;
  }
  return found;
}

void ClusterHandler::createClusterSubnet(const ParseContext& parseContext) {
  const auto& args = exactArgs(parseContext, 3, ui_);
  const std::string& size = args[1];
  if (!IsPortableSubnetSize(size)) {
    FailWithError(i18n::T("The size of the portable subnet requested to be created is invalid. "
                          "It should be 8, 16, 32 or 64."),
                  ui_);
  }
  finish(endpoint_->Subnets().CreateClusterSubnet(args[0], size, args[2]), ui_);
}

void ClusterHandler::addClusterSubnet(const ParseContext& parseContext) {
  const auto& args = exactArgs(parseContext, 2, ui_);
  finish(endpoint_->Subnets().AddClusterSubnet(args[0], args[1]), ui_);
}

void ClusterHandler::addClusterUserSubnet(const ParseContext& parseContext) {
  const auto& args = exactArgs(parseContext, 3, ui_);
  finish(endpoint_->Subnets().AddClusterUserSubnet(args[0], {.CIDR = args[1], .VlanID = args[2]}),
         ui_);
}

void ClusterHandler::removeClusterUserSubnet(const ParseContext& parseContext) {
  const auto& args = exactArgs(parseContext, 3, ui_);
  const std::string& cluster = args[0];
  // The deletion takes a subnet ID while the user types a CIDR, so the list is read first to
  // translate one into the other.
  auto vlans = endpoint_->Subnets().GetClusterUserSubnet(cluster);
  if (!vlans) FailWithError(vlans.error(), ui_);
  auto subnetID = FindUserSubnetID(*vlans, args[1], args[2]);
  if (!subnetID) {
    FailWithError(i18n::T("cidr or vlan incorrect {{.ClusterID}}", {{"ClusterID", cluster}}), ui_);
  }
  finish(endpoint_->Subnets().RmClusterUserSubnet(cluster, *subnetID, args[2]), ui_);
}

}  // namespace cs::commands
