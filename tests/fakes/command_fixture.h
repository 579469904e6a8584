// CommandFixture: commands run through the real dispatcher (GetCLIApp) over
// an in-memory plug-in context of a logged-in public account, with the
// fake container service `service_` (fake_service_api.h).
//
//   class MyCommands : public fakes::CommandFixture {};
//   TEST_F(MyCommands, Lists) {
//     service_.clusters.list = {...};
//     EXPECT_EQ(run({"clusters"}), 0); ... output() ...
//   }
//
// Each run gets a fresh terminal whose input is `input`; output() is what
// that run wrote. A command failure counts as exit status 1. The endpoint
// factory is restored on destruction.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/fake_service_api.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"
#include "plugin/commands/handlers/endpoint_factory.h"

namespace fakes {

class CommandFixture : public testing::Test {
 protected:
  CommandFixture()
      : context_(R"({"Account": {"GUID": "acct-1"}})", R"({"ConfigVersion": 3})",
                 R"({"api-is-dedicated": "false"})"),
        ui_(std::make_unique<StringUI>()) {
    cs::commands::SetEndpointFactory(
        [this](sdk::plugin::PluginContext&, const std::string& user, const std::string& key) {
          service_.ironleafUsername = user;
          service_.ironleafAPIKey = key;
          return service_.Shared();
        });
  }
  ~CommandFixture() override { cs::commands::SetEndpointFactory(nullptr); }

  // Runs `line` (without the program name) with `input` as the answers.
  int run(std::vector<std::string> line, std::string input = "") {
    ui_ = std::make_unique<StringUI>(std::move(input));
    line.insert(line.begin(), "kube");
    cs::commands::CliApp app = cs::commands::GetCLIApp(context_.Context(), **ui_);
    try {
      return app.Run(line);
    } catch (const cs::commands::CommandFailure&) {
      return 1;
    }
  }
  std::string output() const { return ui_->Output(); }
  sdk::terminal::UI& ui() { return **ui_; }

  FakeServiceApi service_;
  ScopedEnvironment env_;
  MemoryPluginContext context_;
  std::unique_ptr<StringUI> ui_;
};

}  // namespace fakes
