/*
 * Carries out the four ALB commands. Run checks the configuration, builds the endpoint and picks a
 * function by command word; that function reads its own arguments, calls the endpoint and prints
 * JSON, a table or detail lines. Errors and misuse go to FailWithError and FailWithUsage, and the
 * code after such a call relies on it not returning.
 */
#include "plugin/commands/alb.h"

#include <string>
#include <vector>

#include "model/alb.h"
#include "plugin/commands/account.h"
#include "plugin/commands/endpoint_factory.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"

namespace cs::commands {

namespace {

using sdk::terminal::EntityNameColor;

const char* enabledText(bool enabled) { return enabled ? "true" : "false"; }

// The ALB ID of alb-get and alb-configure. Every ALB ID the service hands
// out contains "alb"; anything else is a usage error and never reaches it.
std::string albIDFrom(const ParseContext& parseContext, sdk::terminal::UI& ui) {
  std::string id = GetRequiredString("albID", std::nullopt, parseContext, ui);
  // A case-sensitive substring test: "public-alb1" passes, "ALB1" does not.
  if (id.empty() || id.find("alb") == std::string::npos) FailWithUsage(parseContext, ui);
  return id;
}

void listTypes(resources::ZorvanEndpoint& endpoint, bool json, bool quiet,
               sdk::terminal::UI& ui) {
  auto types = endpoint.GetALBTypes();
  // The lines below dereference types, so control must not come back from this call.
  if (!types) FailWithError(types.error().Text(), ui);
  if (json) {
    WriteJSON(*types, ui);
    return;
  }
  auto table = ListingTable({"ALBs"}, quiet, ui);
  for (const auto& type : *types) table->Add({type});
  table->Print();
}

void listALBs(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext, bool json,
              bool quiet, sdk::terminal::UI& ui) {
  const std::string cluster = GetRequiredString("cluster", std::nullopt, parseContext, ui);
  if (cluster.empty()) FailWithUsage(parseContext, ui);
  auto albs = endpoint.GetClusterALBs(cluster);
  if (!albs) FailWithError(albs.error().Text(), ui);
  if (json) {
    WriteJSON(*albs, ui);
    return;
  }
  auto table = ListingTable({"ALB ID", "Enabled", "Status", "Type", "ALB IP"}, quiet, ui);
  for (const auto& alb : *albs) {
    // Enable is a bool, so it is turned into text before it can become a cell.
    table->Add({GetDisplayParameter(alb.ALBID), GetDisplayParameter(enabledText(alb.Enable)),
                GetDisplayParameter(alb.State), GetDisplayParameter(alb.ALBType),
                GetDisplayParameter(alb.ALBIP)});
  }
  table->Print();
}

// The tab count makes the values line up at column 24 with eight-column tab stops: "ALB ID:" (7
// characters) needs three tabs, "Cluster ID:" (11) needs two. A new label must follow the same
// sum.
void detailLine(sdk::terminal::UI& ui, const char* label, int tabs, const std::string& value) {
  ui.Say(EntityNameColor(label) + std::string(tabs, '\t') + GetDisplayParameter(value));
}

void getALB(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext, bool json,
            sdk::terminal::UI& ui) {
  const std::string id = albIDFrom(parseContext, ui);
  // Held back with --json, so that this function prints nothing but the JSON document.
  if (!json) ui.Say("Retrieving alb %s...", {EntityNameColor(id)});
  auto found = endpoint.GetClusterALB(id);
  if (!found) FailWithError(found.error().Text(), ui);
  const model::ALBConfig& alb = *found;
  if (json) {
    WriteJSON(alb, ui);
    return;
  }
  ui.Ok();
  detailLine(ui, "ALB ID:", 3, alb.ALBID);
  detailLine(ui, "Cluster ID:", 2, alb.ClusterID);
  detailLine(ui, "Type:", 3, alb.ALBType);
  detailLine(ui, "Status:", 3, alb.State);
  detailLine(ui, "Enabled:", 2, enabledText(alb.Enable));
  detailLine(ui, "ALB IP", 3, alb.ALBIP);
  detailLine(ui, "Replicas", 2, alb.NumOfInstances);
}

// alb-configure: the progress line comes first, so even a command line
// that names no ALB shows what was attempted.
void configureALB(resources::ZorvanEndpoint& endpoint, const ParseContext& parseContext,
                  sdk::terminal::UI& ui) {
  ui.Say("Configuring ALB...");
  const std::string id = albIDFrom(parseContext, ui);
  const bool enable = parseContext.Bool("enable");
  // Exactly one of the two switches must be true. Both or neither compare equal and end in a usage
  // error; --disable alone compares false with true, passes, and sends Enable as false.
  if (enable == parseContext.Bool("disable")) FailWithUsage(parseContext, ui);
  model::ALBConfig config;
  config.ALBID = id;
  config.Enable = enable;
  // A fixed count, held as text; the command line has no say in it.
  config.NumOfInstances = "2";
  // The address is optional: an empty string is given as the default, where the ALB ID passes
  // std::nullopt.
  config.ALBIP = GetRequiredString("user-ip", std::string(), parseContext, ui);
  // Traced before the call, so the request is on record even when the endpoint refuses it.
  sdk::trace::Logger().Println("Configuring ALB", model::ToJSON(config).dump());
  sdk::Status done = endpoint.ConfigureALB(id, config);
  if (!done) FailWithError(done.error().Text(), ui);
  ui.Ok();
}

}  // namespace

void Alb::Run(const ParseContext& parseContext) {
  AssertConfigured(context_, ui_);
  auto endpoint = MakeEndpoint(context_);
  // Bool gives false for a switch the command does not define, so both can be read before the
  // command is known.
  const bool json = parseContext.Bool("json");
  const bool quiet = parseContext.Bool("s");
  const std::string& command = parseContext.Command();
  if (command == "alb-types") {
    listTypes(*endpoint, json, quiet, ui_);
  } else if (command == "albs") {
    listALBs(*endpoint, parseContext, json, quiet, ui_);
  } else if (command == "alb-get") {
    getALB(*endpoint, parseContext, json, ui_);
  } else if (command == "alb-configure") {
    configureALB(*endpoint, parseContext, ui_);
  } else {
    notAvailable(parseContext);
  }
}

}  // namespace cs::commands
