/*
 * Checks the metadata record the plug-in reports and its choice between staging and production.
 * The metadata tests set the process-wide DynamicBuildNumber first, then build a CsPlugin and read
 * its record, so the version follows whatever that global holds at the time of the call. The
 * environment tests classify endpoint strings directly, then do the same for a Target read from a
 * plug-in context's configuration.
 */
#include "plugin/cs_plugin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "fakes/memory_plugin_context.h"
#include "plugin/models/command_table.h"
#include "sdk/plugin/plugin_metadata.h"

namespace cs {
namespace {

class CsPluginMetadata : public ::testing::Test {
 protected:
  // DynamicBuildNumber is a global that the tests overwrite. It is saved here and put back in
  // TearDown(), which gtest runs even after a failed ASSERT, so a value such as "404" does not
  // leak into later tests.
  void SetUp() override { saved_ = DynamicBuildNumber; }
  void TearDown() override { DynamicBuildNumber = saved_; }

  const sdk::plugin::Command& command(const sdk::plugin::PluginMetadata& metadata,
                                      std::string_view name) {
    for (const auto& c : metadata.Commands) {
      if (c.Name == name) return c;
    }
    throw std::runtime_error("no command " + std::string(name));
  }

  std::string saved_;
};

TEST_F(CsPluginMetadata, DescribesThePluginAndItsCommands) {
  DynamicBuildNumber = "397";
  const auto metadata = CsPlugin().GetMetadata();
  EXPECT_EQ(metadata.Name, "container-service");
  EXPECT_EQ(CsPlugin().Name(), metadata.Name);
  EXPECT_EQ(metadata.Version.String(), "0.1.397");
  EXPECT_EQ(metadata.MinCliVersion.String(), "0.4.9");
  ASSERT_EQ(metadata.Namespaces.size(), 1u);
  EXPECT_EQ(metadata.Namespaces[0].Name, "cs");
  ASSERT_EQ(metadata.Commands.size(), models::CLICommands().size());
  EXPECT_EQ(metadata.Commands.front().Name, "alb-configure");
  EXPECT_EQ(metadata.Commands.back().Name, "workers");
  for (const auto& c : metadata.Commands) {
    EXPECT_EQ(c.Namespace, "cs");
    EXPECT_EQ(c.Alias, "");
  }
}

TEST_F(CsPluginMetadata, BuildNumberBecomesTheVersionBuild) {
  // The build number is taken whole or not at all: "12x" gives 10000 rather than 12, the same
  // fallback as for an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"397", "0.1.397"}, {"", "0.1.10000"}, {"404", "0.1.404"}, {"12x", "0.1.10000"}};
  for (const auto& [build, version] : cases) {
    DynamicBuildNumber = build;
    EXPECT_EQ(CsPlugin().GetMetadata().Version.String(), version) << build;
    EXPECT_EQ(PluginVersion().String(), version) << build;
  }
}

TEST_F(CsPluginMetadata, JsonCarriesTheRecordInOrder) {
  DynamicBuildNumber = "397";
  const std::string json = sdk::plugin::ToJson(CsPlugin().GetMetadata());
  EXPECT_NE(json.back(), '\n');
  EXPECT_EQ(json.find('\n'), std::string::npos);
  // ordered_json keeps members in the order they were written; plain nlohmann::json would sort the
  // keys and put Commands first.
  const auto parsed = nlohmann::ordered_json::parse(json);
  std::vector<std::string> members;
  for (const auto& [key, value] : parsed.items()) members.push_back(key);
  EXPECT_EQ(members, (std::vector<std::string>{"Name", "Version", "MinCliVersion", "Namespaces",
                                               "Commands"}));
  EXPECT_EQ(parsed["Version"],
            nlohmann::ordered_json::parse(R"({"Major":0,"Minor":1,"Build":397})"));
  EXPECT_EQ(parsed["Commands"].size(), models::CLICommands().size());
  EXPECT_EQ(parsed["Commands"][0].begin().key(), "Namespace");
}

TEST(PluginEnvironment, StagingHostInTheApiEndpointMeansStage) {
  const std::string staging = settings::StagingAPIHost;
  // A port and a trailing slash after the staging host still match; an empty endpoint counts as
  // production.
  const std::vector<std::pair<std::string, PlgnEnvironment>> cases = {
      {"https://" + staging, PlgnEnvironment::Stage},
      {"https://" + staging + ":443/", PlgnEnvironment::Stage},
      {"https://api.us-south.velmora.example", PlgnEnvironment::Production},
      {"", PlgnEnvironment::Production},
  };
  for (const auto& [endpoint, kind] : cases) {
    EXPECT_EQ(environmentForEndpoint(endpoint), kind) << endpoint;
  }
}

TEST(PluginEnvironment, FollowsTheHostApiEndpoint) {
  const std::string staging = settings::StagingAPIHost;
  fakes::MemoryPluginContext stage(
      std::nullopt, R"({"ConfigVersion": 3, "Target": "https://)" + staging + R"("})");
  EXPECT_EQ(getEnvironment(stage.Context()), PlgnEnvironment::Stage);
  fakes::MemoryPluginContext production(
      std::nullopt, R"({"ConfigVersion": 3, "Target": "https://api.velmora.example"})");
  EXPECT_EQ(getEnvironment(production.Context()), PlgnEnvironment::Production);
}

}  // namespace
}  // namespace cs
