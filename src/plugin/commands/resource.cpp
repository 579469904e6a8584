/*
 * Answers the resource commands by asking the service for records and printing them. Run does the
 * shared setup, then picks a function by command name. The listing functions differ only in the
 * request they make, their headers and the lambda that turns a record into a row; printListing
 * does the rest. Messages and the service-binding commands take their own paths.
 */
#include "plugin/commands/resource.h"

#include <memory>
#include <string>
#include <vector>

#include "plugin/commands/account.h"
#include "plugin/commands/endpoint_factory.h"
#include "plugin/commands/failure.h"
#include "plugin/commands/helpers.h"
#include "plugin/commands/service_binding.h"
#include "plugin/i18n/translate.h"
#include "plugin/resources/zorvan_endpoint.h"
#include "sdk/terminal/color.h"

namespace cs::commands {

namespace {

using Row = std::vector<std::string>;

// What every listing command shares once the service has answered: the
// records as JSON, or "OK" and a table (headers blanked and no "OK" when
// quiet). Cells are shown as the service sent them.
template <typename Record, typename ToRow>
void printListing(const sdk::Result<std::vector<Record>>& records, const Row& headers, ToRow toRow,
                  bool json, bool quiet, sdk::terminal::UI& ui) {
  // FailWithError must end the command here: the lines below dereference `records`, which holds no
  // value after a failure.
  if (!records) FailWithError(records.error().Text(), ui);
  // JSON is handled before the table is created, so the output holds just the records and neither
  // headers nor "OK".
  if (json) {
    WriteJSON(*records, ui);
    return;
  }
  // `quiet` goes to ListingTable because the choice of headers and "OK" is made when the table is
  // created, before the first row is added.
  auto table = ListingTable(headers, quiet, ui);
  for (const auto& record : *records) table->Add(toRow(record));
  table->Print();
}

// The location machine-types and vlans work in; a missing one (or a failed
// Dedicated lookup) is a usage error.
std::string locationFor(bool dedicated, const ParseContext& parseContext,
                        resources::ZorvanEndpoint& endpoint, sdk::terminal::UI& ui) {
  // The arguments are passed along with the account type because a Dedicated account's location
  // comes from the endpoint and not from the command line.
  auto location = GetDatacenterForAcct(dedicated, parseContext.Args(), endpoint);
  if (!location) FailWithUsage(parseContext, ui);
  return *location;
}

void listLocations(bool dedicated, resources::ZorvanEndpoint& endpoint, bool json, bool quiet,
                   sdk::terminal::UI& ui) {
  // Both calls give a list of plain location names, so one header and one row function serve
  // either account type.
  auto locations = dedicated ? endpoint.GetDedicatedDataCenters() : endpoint.GetDataCenters();
  printListing(
      locations, {"Location"}, [](const std::string& location) { return Row{location}; }, json,
      quiet, ui);
}

void listMachineTypes(const std::string& location, resources::ZorvanEndpoint& endpoint, bool json,
                      bool quiet, sdk::terminal::UI& ui) {
  printListing(
      endpoint.GetDataCenterMachineTypes(location),
      {"Name", "Cores", "Memory", "Network Speed", "OS", "Server Type", "Storage",
       "Secondary Storage"},
      [](const model::MachineType& type) {
        // Cells are matched to headers by position alone, so a column added or moved here needs
        // the same change in the header list above.
        return Row{type.Name, type.Cores,      type.Memory,  type.NetworkSpeed,
                   type.OS,   type.ServerType, type.Storage, type.SecondaryStorage};
      },
      json, quiet, ui);
}

void listVLANs(const std::string& location, resources::ZorvanEndpoint& endpoint, bool json,
               bool quiet, sdk::terminal::UI& ui) {
  printListing(
      endpoint.GetDataCenterVLANs(location), {"ID", "Name", "Number", "Type", "Router"},
      [](const model::VLAN& vlan) {
        // The ID and type sit on the VLAN itself, while name, number and router come from its
        // Properties.
        return Row{vlan.ID, vlan.Properties.Name, vlan.Properties.VlanNumber, vlan.Type,
                   vlan.Properties.PrimaryRouter};
      },
      json, quiet, ui);
}

void listSubnets(resources::ZorvanEndpoint& endpoint, bool json, bool quiet,
                 sdk::terminal::UI& ui) {
  printListing(
      endpoint.GetSubnets(), {"ID", "Network", "Gateway", "VLAN ID", "Type", "Bound Cluster"},
      [](const model::Subnet& subnet) {
        // The "Network" column shows the subnet's DisplayLabel.
        return Row{
            subnet.ID,   subnet.Properties.DisplayLabel, subnet.Properties.Gateway, subnet.VlanID,
            subnet.Type, subnet.Properties.BoundCluster};
      },
      json, quiet, ui);
}

// Announcements are informational: a service that cannot be asked is told
// to the user, but the command still succeeds.
void showMessages(resources::ZorvanEndpoint& endpoint, sdk::terminal::UI& ui) {
  auto messages = endpoint.GetMessages();
  // Unlike the listings, a failure returns normally instead of going through FailWithError.
  if (!messages) {
    ui.Say(i18n::T("User Messages Problem"));
    return;
  }
  if (messages->empty()) {
    ui.Say(i18n::T("No User Messages"));
    return;
  }
  for (const auto& message : *messages) {
    // The announcement is passed as an argument and not as the format, and the newline in the
    // format adds the empty line after it.
    ui.Say("%s\n", {sdk::terminal::CommandColor(message.Message)});
  }
}

}  // namespace

void Resource::Run(const ParseContext& parseContext) {
  // The configuration check comes first because the account check and the endpoint below both work
  // from the same context.
  AssertConfigured(context_, ui_);
  const bool dedicated = isDedicated(context_, ui_);
  const AccountKind account = dedicated ? AccountKind::Dedicated : AccountKind::Public;
  auto endpoint = MakeEndpoint(context_, "", "");
  const bool json = parseContext.Bool("json");
  const bool quiet = parseContext.Bool("s");
  const std::string& command = parseContext.Command();
  if (command == "locations") {
    listLocations(dedicated, *endpoint, json, quiet, ui_);
  } else if (command == "machine-types") {
    // locationFor is an argument, so it finishes before listMachineTypes starts: without a
    // location the command ends before machine types are requested.
    listMachineTypes(locationFor(dedicated, parseContext, *endpoint, ui_), *endpoint, json, quiet,
                     ui_);
  } else if (command == "vlans") {
    listVLANs(locationFor(dedicated, parseContext, *endpoint, ui_), *endpoint, json, quiet, ui_);
  } else if (command == "subnets") {
    listSubnets(*endpoint, json, quiet, ui_);
  } else if (command == "messages") {
    showMessages(*endpoint, ui_);
  } else if (command == "cluster-services") {
    ClusterServices(parseContext, account, *endpoint, json, quiet, ui_);
  } else if (command == "cluster-service-bind") {
    ClusterServiceBind(parseContext, account, *endpoint, ui_);
  } else if (command == "cluster-service-unbind") {
    ClusterServiceUnbind(parseContext, account, *endpoint, ui_);
  } else {
    // Reached when the command name matches none of the branches above, so a new command needs its
    // own branch here.
    notAvailable(parseContext);
  }
}

}  // namespace cs::commands
