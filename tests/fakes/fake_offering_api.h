// FakeOfferingApi: the offerings are the lists below, the same for every
// location.
//
// Log lines: the operation's name, followed by the location where it takes
// one ("GetDataCenterVLANs dal10").
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/offering_api.h"

namespace fakes {

// Serves offerings from lists the test fills, each call being recorded before its list is
// answered. No method changes a list, so repeated calls give the same answer until the test edits
// it.
class FakeOfferingApi : public FakeOf<cs::resources::OfferingApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<model::KubeVersion>> GetKubeVersions() override {
    return AnswerOr(calls_.Record("GetKubeVersions"), kubeVersions);
  }
  sdk::Result<std::vector<std::string>> GetDataCenters() override {
    return AnswerOr(calls_.Record("GetDataCenters"), locations);
  }
  sdk::Result<std::vector<std::string>> GetDedicatedDataCenters() override {
    // Separate from `locations`: a test that puts "dal10" only there gets no "dal10" from this
    // call.
    return AnswerOr(calls_.Record("GetDedicatedDataCenters"), dedicatedLocations);
  }
  sdk::Result<std::vector<model::MachineType>> GetDataCenterMachineTypes(
      const std::string& location) override {
    // The location goes into the log line and nowhere else; it neither filters `machineTypes` nor
    // is checked against `locations`, so an unknown one is no error.
    return AnswerOr(calls_.Record("GetDataCenterMachineTypes " + location), machineTypes);
  }
  sdk::Result<std::vector<model::VLAN>> GetDataCenterVLANs(const std::string& location) override {
    return AnswerOr(calls_.Record("GetDataCenterVLANs " + location), vlans);
  }
  sdk::Result<std::vector<model::Subnet>> GetSubnets() override {
    return AnswerOr(calls_.Record("GetSubnets"), subnets);
  }

  // The lists start empty, so a test fills those its command reads.
  std::vector<model::KubeVersion> kubeVersions;
  std::vector<std::string> locations;
  std::vector<std::string> dedicatedLocations;
  std::vector<model::MachineType> machineTypes;
  std::vector<model::VLAN> vlans;
  std::vector<model::Subnet> subnets;
};

}  // namespace fakes
