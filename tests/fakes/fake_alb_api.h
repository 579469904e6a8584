// FakeAlbApi: the load balancers of `list` (every cluster's), looked up
// by ID; the configurations asked for are kept.
//
// Log lines: "GetALBTypes", "GetClusterALBs <cluster>", "GetClusterALB
// <alb>", "ConfigureALB <alb> enable|disable".
#pragma once

#include <string>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/alb_api.h"

namespace fakes {

class FakeAlbApi : public FakeOf<cs::resources::AlbApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<std::string>> GetALBTypes() override {
    return AnswerOr(calls_.Record("GetALBTypes"), types);
  }
  sdk::Result<std::vector<model::ALBConfig>> GetClusterALBs(const std::string& cluster) override {
    return AnswerOr(calls_.Record("GetClusterALBs " + cluster), list);
  }
  sdk::Result<model::ALBConfig> GetClusterALB(const std::string& albID) override {
    if (auto failed = calls_.Record("GetClusterALB " + albID); !failed) return failed.error();
    for (const auto& alb : list) {
      if (alb.ALBID == albID) return alb;
    }
    return sdk::Error("no ALB " + albID);
  }
  sdk::Status ConfigureALB(const std::string& albID, const model::ALBConfig& config) override {
    configured.push_back(config);
    return calls_.Record("ConfigureALB " + albID + (config.Enable ? " enable" : " disable"));
  }

  std::vector<std::string> types;
  std::vector<model::ALBConfig> list;
  std::vector<model::ALBConfig> configured;
};

}  // namespace fakes
