/*
 * Lists, makes and removes the bindings between service instances and cluster namespaces. Each
 * command calls the BindingApi and ends through the failure helpers on an error, so the code after
 * a check can rely on success. On Dedicated accounts the host CLI takes part: binding obtains the
 * key before the request that carries it, while unbinding deletes it afterwards, because the
 * service's reply says whether to delete a key and which one.
 */
#include "plugin/commands/handlers/service_binding.h"

#include <string>
#include <vector>

#include "plugin/commands/host_cli/service_keys.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/output.h"
#include "plugin/commands/output/required_flag.h"
#include "plugin/commands/output/write_json.h"
#include "plugin/i18n/translate.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

namespace {

// The instance as the host CLI would get it; one that it would read as an
// option ends the command before anything runs.
void requireHostOperand(const std::string& instance, sdk::terminal::UI& ui) {
  if (IsHostOperand(instance)) return;
  FailWithError(i18n::T("The service instance name or ID {{.SRV_INSTANCE}} begins with '-', "
                        "which the host CLI would read as an option.",
                        {{"SRV_INSTANCE", instance}}),
                ui);
}

}  // namespace

void ClusterServices(const ParseContext& parseContext, AccountKind account,
                     resources::BindingApi& bindings, bool json, bool quiet,
                     sdk::terminal::UI& ui) {
  const auto& args = parseContext.Args();
  // Exactly one argument is accepted here, while bind and unbind ignore extra ones.
  if (args.size() != 1) FailWithUsage(parseContext, ui);
  const bool allNamespaces = parseContext.Bool(flags::kAllNamespaces);
  // With --all-namespaces the name passed on is empty and --namespace is not read at all.
  const std::string nameSpace =
      allNamespaces ? std::string()
                    : GetRequiredString(flags::kNamespace, "default", parseContext, ui);

  auto listed = bindings.ListBoundServices(args[0], nameSpace);
  if (!listed) FailWithError(listed.error(), ui);
  std::vector<model::BoundService> services = std::move(*listed);
  // Tested before the host CLI lookup, which would have nothing to look up, and before the JSON
  // branch.
  if (services.empty()) {
    if (allNamespaces) {
      ui.Say("There are no bound services in any of the namespaces.");
    } else {
      ui.Say("There are no bound services in the %s namespace.", {nameSpace});
    }
    return;
  }
  // Replaces the list before either kind of output, so JSON and table show the same records.
  if (account == AccountKind::Dedicated) services = dedicatedVelmoraCliKeyShow(std::move(services));
  if (json) {
    WriteJSON(services, ui);
    return;
  }
  using model::BoundService;
  static const Columns<BoundService> columns = {
      {"Service", Shown(&BoundService::ServiceName)},
      {"Instance GUID", Shown(&BoundService::ServiceID)},
      {"Key", Shown(&BoundService::ServiceKeyName)},
      {"Namespace", Shown(&BoundService::Namespace)},
  };
  PrintListing(services, columns, quiet, ui);
}

void ClusterServiceBind(const ParseContext& parseContext, AccountKind account,
                        resources::BindingApi& bindings, sdk::terminal::UI& ui) {
  const auto& args = parseContext.Args();
  if (args.size() < 3) FailWithUsage(parseContext, ui);
  const std::string& cluster = args[0];
  const std::string& nameSpace = args[1];
  const std::string& instance = args[2];
  ui.Say("Binding service instance to namespace...");

  // Only a starting value: whichever branch runs overwrites it, so one check below serves both
  // account kinds.
  sdk::Result<model::ServiceBindResponse> bound = model::ServiceBindResponse{};
  if (account == AccountKind::Dedicated) {
    requireHostOperand(instance, ui);
    // The key name is the prefix plus the instance, so it is the same for each binding of that
    // instance. The key must exist before the request, which carries its JSON and name.
    auto key = dedicatedVelmoraCliKeyCreate(instance, std::string(kBindKeyPrefix) + instance);
    if (!key.failure.empty()) FailWithError(key.failure, ui);
    bound = bindings.BindDedicatedServiceToNamespace(cluster, {.ServiceInstanceGUID = instance,
                                                               .NamespaceID = nameSpace,
                                                               .ServiceKeyJSON = key.keyJSON,
                                                               .ServiceKeyGUID = key.keyName});
  } else {
    bound = bindings.BindServiceToNamespace(
        cluster, {.ServiceInstanceGUID = instance, .NamespaceID = nameSpace});
  }
  if (!bound) FailWithError(bound.error(), ui);
  ui.Ok();
  ui.Say("Namespace:\t%s", {sdk::terminal::EntityNameColor(bound->NamespaceID)});
  ui.Say("Secret name:\t%s", {sdk::terminal::EntityNameColor(bound->SecretName)});
}

void ClusterServiceUnbind(const ParseContext& parseContext, AccountKind account,
                          resources::BindingApi& bindings, sdk::terminal::UI& ui) {
  // Printed before the argument check, so a usage error follows this line; ClusterServiceBind does
  // it the other way round.
  ui.Say("Unbinding service instance...");
  const auto& args = parseContext.Args();
  if (args.size() < 3) FailWithUsage(parseContext, ui);
  const std::string& cluster = args[0];
  const std::string& nameSpace = args[1];
  const std::string& instance = args[2];

  // Public accounts have no key step through the host CLI, so they finish here and the rest is for
  // Dedicated ones.
  if (account == AccountKind::Public) {
    if (auto unbound = bindings.UnbindServiceFromNamespace(cluster, nameSpace, instance); !unbound)
      FailWithError(unbound.error(), ui);
    ui.Ok();
    return;
  }
  requireHostOperand(instance, ui);
  auto unbound = bindings.UnbindDedicatedServiceFromNamespace(cluster, nameSpace, instance);
  if (!unbound) FailWithError(unbound.error(), ui);
  // The unbinding has succeeded at this point and only the key is left to settle, so keeping it
  // still counts as success.
  if (!unbound->ServiceKeyShouldBeDeleted) {
    ui.Ok();
    ui.Say(i18n::T("The service key was not deleted as it is bound to another namespace."));
    return;
  }
  // Uses the key identifier from the service's reply, which is why the unbinding has to come
  // first. A failure here ends the command with the binding already removed.
  auto deletion = dedicatedVelmoraCliKeyDelete(unbound->ServiceKeyGUID, instance);
  if (!deletion.failure.empty()) FailWithError(deletion.failure, ui);
  ui.Say(deletion.note);
  ui.Ok();
}

}  // namespace cs::commands
