// A command suite whose every test gets an emulator of its own, started
// from the commands' default state changed by the suite's Seed(), so tests
// that change the service's state never see each other's changes.
#pragma once

#include "e2e/commands_e2e.h"

namespace e2e {

template <typename Suite>
class FreshEmulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const nlohmann::json defaultState = [] {
      Emulator seedSource;
      return seedSource.Hook("GET", "/_emulator/state");
    }();
    nlohmann::json state = defaultState;
    Suite::Seed(state);
    std::ofstream(scratch_ / "seed.json") << state.dump();
    emulator_ =
        std::make_unique<Emulator>(std::vector<std::string>{"--seed", scratch_ / "seed.json"});
    home_ = std::make_unique<CsHome>(*emulator_);
    home_->Login();
    home_->Init();
    emulator_->ClearRequests();
  }

  // "METHOD target" of every journaled request but the endpoint check of
  // the run sequence and the handler's Dedicated check (target: the path as
  // sent, percent-encoding and query included).
  std::vector<std::string> RequestLines() const {
    std::vector<std::string> lines;
    for (const auto& entry : emulator_->Requests())
      if (entry["path"] != "/v1/config" && entry["path"] != "/v1/dedicated/config")
        lines.push_back(entry["method"].get<std::string>() + " " +
                        entry["target"].get<std::string>());
    return lines;
  }
  // The bodies of the journaled requests with this method and path.
  std::vector<std::string> BodiesOf(const std::string& method, const std::string& path) const {
    std::vector<std::string> bodies;
    for (const auto& entry : emulator_->RequestsTo(method, path))
      bodies.push_back(entry["body"].get<std::string>());
    return bodies;
  }

  TempDir scratch_;
  std::unique_ptr<Emulator> emulator_;
  std::unique_ptr<CsHome> home_;
};

}  // namespace e2e
