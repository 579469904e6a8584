// FakeWorkerApi: the workers of `list` (one list for every cluster),
// looked up by ID; the orders for new workers are kept.
//
// Log lines: "GetClusterWorkers <cluster>", "EachWorker <cluster>",
// "GetWorker <worker>",
// "AddClusterWorkers <cluster>", "UpdateClusterWorker <cluster> <worker>
// <action word>", "RemoveClusterWorker <cluster> <worker>".
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/service_calls.h"
#include "plugin/resources/worker_api.h"

namespace fakes {

class FakeWorkerApi : public FakeOf<cs::resources::WorkerApi> {
 public:
  using FakeOf::FakeOf;

  sdk::Result<std::vector<model::Worker>> GetClusterWorkers(const std::string& cluster) override {
    return AnswerOr(calls_.Record("GetClusterWorkers " + cluster), list);
  }
  sdk::Status EachWorker(const std::string& cluster, const sdk::json::FieldSet&,
                         const std::function<void(const model::Worker&)>& each) override {
    if (auto failed = calls_.Record("EachWorker " + cluster); !failed) return failed;
    for (const auto& worker : list) each(worker);
    return sdk::Ok();
  }
  sdk::Result<model::Worker> GetWorker(const std::string& worker) override {
    if (auto failed = calls_.Record("GetWorker " + worker); !failed) return failed.error();
    for (const auto& known : list) {
      if (known.ID == worker) return known;
    }
    return sdk::Error("no worker " + worker);
  }
  sdk::Status AddClusterWorkers(const std::string& cluster,
                                const model::WorkerConfig& config) override {
    added.emplace_back(cluster, config);
    return calls_.Record("AddClusterWorkers " + cluster);
  }
  sdk::Status UpdateClusterWorker(const std::string& cluster, const std::string& worker,
                                  cs::resources::WorkerAction action) override {
    return calls_.Record("UpdateClusterWorker " + cluster + " " + worker + " " +
                         std::string(cs::resources::ActionWord(action)));
  }
  sdk::Status RemoveClusterWorker(const std::string& cluster, const std::string& worker) override {
    return calls_.Record("RemoveClusterWorker " + cluster + " " + worker);
  }

  std::vector<model::Worker> list;
  std::vector<std::pair<std::string, model::WorkerConfig>> added;  // cluster, order
};

}  // namespace fakes
