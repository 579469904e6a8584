// CommandFixture: commands run through the real dispatcher (GetCLIApp) over
// an in-memory plug-in context of a logged-in public account, with the
// service client made by the test.
//
//   class MyCommands : public fakes::CommandFixture {
//    protected:
//     MyCommands() {
//       serveEndpoint([this](const std::string&, const std::string&) {
//         return std::make_unique<MyFakeEndpoint>(calls_);
//       });
//     }
//   };
//   TEST_F(MyCommands, Lists) { EXPECT_EQ(run({"clusters"}), 0); ... output() ... }
//
// Each run gets a fresh terminal whose input is `input`; output() is what
// that run wrote. A command failure counts as exit status 1. The endpoint
// factory is restored on destruction.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"
#include "plugin/commands/handlers/endpoint_factory.h"

namespace fakes {

class CommandFixture : public testing::Test {
 protected:
  // Makes the service client for the infrastructure user and key the
  // command passed (both "" for most commands).
  using EndpointMaker = std::function<std::unique_ptr<cs::resources::ZorvanEndpoint>(
      const std::string& user, const std::string& key)>;

  CommandFixture()
      : context_(R"({"Account": {"GUID": "acct-1"}})", R"({"ConfigVersion": 3})",
                 R"({"api-is-dedicated": "false"})"),
        ui_(std::make_unique<StringUI>()) {}
  ~CommandFixture() override { cs::commands::SetEndpointFactory(nullptr); }

  void serveEndpoint(EndpointMaker maker) {
    cs::commands::SetEndpointFactory(
        [maker = std::move(maker)](sdk::plugin::PluginContext&, const std::string& user,
                                   const std::string& key) { return maker(user, key); });
  }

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

  ScopedEnvironment env_;
  MemoryPluginContext context_;
  std::unique_ptr<StringUI> ui_;
};

}  // namespace fakes
