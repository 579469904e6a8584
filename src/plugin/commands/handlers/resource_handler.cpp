/*
 * Answers the resource listings, the announcements and the service-binding commands from the
 * client and account kind held by the handler. A listing pairs a static column table with the
 * records fetched through Offerings() and hands both to ShowListing along with the output
 * switches. Where a location is needed, locationFor settles it before the records are requested.
 * The binding commands only pass those members on to the functions of service_binding.h.
 */
#include "plugin/commands/handlers/resource_handler.h"

#include <memory>
#include <string>
#include <vector>

#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/commands/handlers/service_binding.h"
#include "plugin/commands/output/failure.h"
#include "plugin/commands/output/output.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/service_api.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

// The account kind, the arguments and the offerings together decide the location. Callers use the
// result unchecked, and the dereference relies on FailWithUsage not returning.
std::string ResourceHandler::locationFor(const ParseContext& parseContext) {
  auto location = GetDatacenterForAcct(account_ == AccountKind::Dedicated, parseContext.Args(),
                                       endpoint_->Offerings());
  if (!location) FailWithUsage(parseContext, ui_);
  return *location;
}

// The resource listings show their cells as the service sent them.
void ResourceHandler::listLocations(const ParseContext&) {
  // Static, so the table is built once, on first use; its functions must not capture anything that
  // belongs to one call.
  static const Columns<std::string> columns = {
      {"Location", [](const std::string& location) { return location; }}};
  auto& offerings = endpoint_->Offerings();
  ShowListing(account_ == AccountKind::Dedicated ? offerings.GetDedicatedDataCenters()
                                                 : offerings.GetDataCenters(),
              columns, json_, quiet_, ui_);
}

void ResourceHandler::listMachineTypes(const ParseContext& parseContext) {
  using model::MachineType;
  static const Columns<MachineType> columns = {
      {"Name", Field(&MachineType::Name)},
      {"Cores", Field(&MachineType::Cores)},
      {"Memory", Field(&MachineType::Memory)},
      {"Network Speed", Field(&MachineType::NetworkSpeed)},
      {"OS", Field(&MachineType::OS)},
      {"Server Type", Field(&MachineType::ServerType)},
      {"Storage", Field(&MachineType::Storage)},
      {"Secondary Storage", Field(&MachineType::SecondaryStorage)},
  };
  const std::string location = locationFor(parseContext);
  ShowListing(endpoint_->Offerings().GetDataCenterMachineTypes(location), columns, json_, quiet_,
              ui_);
}

void ResourceHandler::listVLANs(const ParseContext& parseContext) {
  using model::VLAN;
  // Name, number and router sit in the nested Properties, which a single member pointer cannot
  // reach, so those cells use lambdas.
  static const Columns<VLAN> columns = {
      {"ID", Field(&VLAN::ID)},
      {"Name", [](const VLAN& vlan) { return vlan.Properties.Name; }},
      {"Number", [](const VLAN& vlan) { return vlan.Properties.VlanNumber; }},
      {"Type", Field(&VLAN::Type)},
      {"Router", [](const VLAN& vlan) { return vlan.Properties.PrimaryRouter; }},
  };
  const std::string location = locationFor(parseContext);
  ShowListing(endpoint_->Offerings().GetDataCenterVLANs(location), columns, json_, quiet_, ui_);
}

void ResourceHandler::listSubnets(const ParseContext&) {
  using model::Subnet;
  static const Columns<Subnet> columns = {
      {"ID", Field(&Subnet::ID)},
      {"Network", [](const Subnet& subnet) { return subnet.Properties.DisplayLabel; }},
      {"Gateway", [](const Subnet& subnet) { return subnet.Properties.Gateway; }},
      {"VLAN ID", Field(&Subnet::VlanID)},
      {"Type", Field(&Subnet::Type)},
      {"Bound Cluster", [](const Subnet& subnet) { return subnet.Properties.BoundCluster; }},
  };
  // Subnets are requested without a location, so unlike the VLAN listing this reads no argument.
  ShowListing(endpoint_->Offerings().GetSubnets(), columns, json_, quiet_, ui_);
}

// Announcements are informational: a service that cannot be asked is told
// to the user, but the command still succeeds.
void ResourceHandler::showMessages(const ParseContext&) {
  auto messages = endpoint_->Account().GetMessages();
  // Tests whether the request succeeded, not whether there are messages; the list may be read only
  // after this.
  if (!messages) {
    ui_.Say(i18n::T("User Messages Problem"));
    return;
  }
  if (messages->empty()) {
    ui_.Say(i18n::T("No User Messages"));
    return;
  }
  for (const auto& message : *messages) {
    // The text goes in as an argument, so a percent sign in an announcement is not taken for a
    // format.
    ui_.Say("%s\n", {sdk::terminal::CommandColor(message.Message)});
  }
}

// The service-binding commands live in service_binding.cpp.
void ResourceHandler::listBoundServices(const ParseContext& parseContext) {
  // value() throws when the account kind was not asked for; kAccountCheck being kAsk is what gets
  // it filled for this class.
  ClusterServices(parseContext, account_.value(), endpoint_->Bindings(), json_, quiet_, ui_);
}

void ResourceHandler::bindService(const ParseContext& parseContext) {
  ClusterServiceBind(parseContext, account_.value(), endpoint_->Bindings(), ui_);
}

void ResourceHandler::unbindService(const ParseContext& parseContext) {
  ClusterServiceUnbind(parseContext, account_.value(), endpoint_->Bindings(), ui_);
}

}  // namespace cs::commands
