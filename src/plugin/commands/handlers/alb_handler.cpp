/*
 * Lists load balancer types and a cluster's load balancers, shows one of them and switches one on
 * or off. The two listings hand the service's result, their columns and the JSON and quiet
 * settings to ShowListing, which does the rest. The two commands on a single ALB share one ID
 * check, made before the service is called, and handle errors and output themselves. They rely on
 * FailWithError and FailWithUsage not returning, as the code after a failed check uses the result
 * directly.
 */
#include "plugin/commands/handlers/alb_handler.h"

#include <string>
#include <vector>

#include "model/alb.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/output/display_parameter.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/output.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/commands/output/write_json.h"
#include "plugin/resources/service_api.h"
#include "sdk/base/bool_text.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::EntityNameColor;

// The ALB ID of alb-get and alb-configure. Every ALB ID the service hands
// out contains "alb"; anything else is a usage error and never reaches it.
std::string albIDFrom(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  std::string id = GetRequiredString(flags::kAlbID, std::nullopt, parseContext, ui);
  if (id.empty() || id.find("alb") == std::string::npos) FailWithUsage(parseContext, ui);
  return id;
}

sdk::terminal::StyledText enabledCell(const model::ALBConfig& alb) {
  return GetDisplayParameter(sdk::BoolText(alb.Enable));
}

}  // namespace

void AlbHandler::listTypes(const ParseContext&) {
  static const Columns<std::string> columns = {
      {"ALBs", [](const std::string& type) { return type; }}};
  ShowListing(endpoint_->Albs().GetALBTypes(), columns, json_, quiet_, ui_);
}

void AlbHandler::listALBs(const ParseContext& parseContext) {
  using model::ALBConfig;
  static const Columns<ALBConfig> columns = {
      {"ALB ID", Shown(&ALBConfig::ALBID)}, {"Enabled", enabledCell},
      {"Status", Shown(&ALBConfig::State)}, {"Type", Shown(&ALBConfig::ALBType)},
      {"ALB IP", Shown(&ALBConfig::ALBIP)},
  };
  const std::string cluster = GetRequiredString(flags::kCluster, std::nullopt, parseContext, ui_);
  if (cluster.empty()) FailWithUsage(parseContext, ui_);
  ShowListing(endpoint_->Albs().GetClusterALBs(cluster), columns, json_, quiet_, ui_);
}

void AlbHandler::getALB(const ParseContext& parseContext) {
  const std::string id = albIDFrom(parseContext, ui_);
  // With JSON output neither this line nor the OK below is written, so the output stays parseable.
  if (!json_) ui_.Say("Retrieving alb %s...", {EntityNameColor(id)});
  auto found = endpoint_->Albs().GetClusterALB(id);
  if (!found) FailWithError(found.error(), ui_);
  const model::ALBConfig& alb = *found;
  if (json_) {
    WriteJSON(alb, ui_);
    return;
  }
  ui_.Ok();
  PrintDetails({{"ALB ID:", 3, alb.ALBID},
                {"Cluster ID:", 2, alb.ClusterID},
                {"Type:", 3, alb.ALBType},
                {"Status:", 3, alb.State},
                {"Enabled:", 2, sdk::BoolText(alb.Enable)},
                {"ALB IP", 3, alb.ALBIP},
                {"Replicas", 2, alb.NumOfInstances}},
               ui_);
}

// alb-configure: the progress line comes first, so even a command line
// that names no ALB shows what was attempted.
void AlbHandler::configureALB(const ParseContext& parseContext) {
  ui_.Say("Configuring ALB...");
  const std::string id = albIDFrom(parseContext, ui_);
  const bool enable = parseContext.Bool(flags::kEnable);
  // Exactly one of the two flags must be given. With both, true == true, and with neither, false
  // == false, so each case is a usage error; with the disable flag alone, false differs from true
  // and enable stays false.
  if (enable == parseContext.Bool(flags::kDisable)) FailWithUsage(parseContext, ui_);
  // The user IP has an empty string as its fallback, so leaving it out is allowed and sends an
  // empty ALBIP. The replica count is text, as in the model, and does not depend on the command
  // line.
  const model::ALBConfig config{
      .ALBID = id,
      .Enable = enable,
      .NumOfInstances = "2",
      .ALBIP = GetRequiredString(flags::kUserIP, std::string(), parseContext, ui_),
  };
  sdk::trace::Logger().Println("Configuring ALB", model::Encode(config));
  sdk::Status done = endpoint_->Albs().ConfigureALB(id, config);
  if (!done) FailWithError(done.error(), ui_);
  ui_.Ok();
}

}  // namespace cs::commands
