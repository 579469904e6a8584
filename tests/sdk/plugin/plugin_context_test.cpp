/*
 * Checks where a plug-in context takes its values from and when it touches the disk. The
 * memory-backed tests hand over the configuration as JSON text and read it back through the
 * accessors, with environment variables overriding some of the host's values. The GetPluginContext
 * tests use a temporary home directory instead, because they are about real files: loading is put
 * off until an accessor needs it, so a broken host file surfaces there and not when the context is
 * created.
 */
#include "sdk/plugin/plugin_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "fakes/memory_plugin_context.h"
#include "fakes/temp_velmora_home.h"
#include "sdk/configuration/paths.h"
#include "sdk/plugin/fatal_error.h"

namespace sdk::plugin {
namespace {

using fakes::TempVelmoraHome;

// A variable that is set but empty counts as unset here: VELMORA_TRACE "" still yields the host's
// "false", whereas "/tmp/trace.log" replaces it. The trace value is passed on as text, so it can
// be a path as well as a flag.
TEST(PluginContextTest, EnvironmentOverrides) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::string cliName, trace, color, commandNamespace;
  };
  // The host says Trace "false" and ColorEnabled "true".
  const Case cases[] = {
      {{}, "vk", "false", "true", ""},
      {{{"VELMORA_CLI", ""}, {"VELMORA_TRACE", ""}, {"VELMORA_COLOR", ""}},
       "vk",
       "false",
       "true",
       ""},
      {{{"VELMORA_CLI", "vkx"},
        {"VELMORA_TRACE", "true"},
        {"VELMORA_COLOR", "false"},
        {"VELMORA_PLUGIN_NAMESPACE", "cs"}},
       "vkx",
       "true",
       "false",
       "cs"},
      {{{"VELMORA_TRACE", "/tmp/trace.log"}}, "vk", "/tmp/trace.log", "true", ""},
  };
  for (const Case& c : cases) {
    // The variables are put in place before the context is built, and both are made anew for each
    // case.
    fakes::ScopedEnvironment env(c.variables);
    fakes::MemoryPluginContext fake(R"({"Trace": "false", "ColorEnabled": "true"})");
    PluginContext& context = fake.Context();
    std::string where = ::testing::PrintToString(c.variables);
    EXPECT_EQ(context.CLIName(), c.cliName) << where;
    EXPECT_EQ(context.Trace(), c.trace) << where;
    EXPECT_EQ(context.ColorEnabled(), c.color) << where;
    EXPECT_EQ(context.CommandNamespace(), c.commandNamespace) << where;
  }
}

TEST(PluginContextTest, AccessorsReadTheHostConfiguration) {
  fakes::ScopedEnvironment env;
  // The arguments are, in order, the host's file, the CF file, the plug-in's own configuration and
  // its directory.
  fakes::MemoryPluginContext fake(
      R"({"Region": "us-south", "RegionID": "orvane:yp:us-south", "RegionType": "public",
          "IAMToken": "Bearer i", "IAMRefreshToken": "r", "Locale": "de_DE",
          "CheckCLIVersionDisabled": true, "HTTPTimeout": 45})",
      R"({"ConfigVersion": 3, "Target": "https://api.eu-de.velmora.example", "APIVersion": "2",
          "SpaceFields": {"GUID": "s", "Name": "dev", "AllowSSH": true}, "AccessToken": "bearer u"})",
      R"({"api-version": "v1"})", "/plugins/cs");
  PluginContext& context = fake.Context();
  EXPECT_EQ(context.APIEndpoint(), "https://api.eu-de.velmora.example");
  EXPECT_TRUE(context.HasAPIEndpoint());
  EXPECT_EQ(context.AccountID(), "");  // no account targeted
  // The id comes first in Region, then the name. The extra parentheses stop the macro from
  // splitting its argument at the commas inside the braces.
  EXPECT_EQ(context.Region(), (Region{"orvane:yp:us-south", "us-south", "public"}));
  EXPECT_EQ(context.CloudName(), "velmora");
  EXPECT_EQ(context.IAMToken(), "Bearer i");
  EXPECT_EQ(context.IAMRefreshToken(), "r");
  // Neither file holds an IAM address. It is derived from Target by putting "iam." in place of
  // "api.", so it says eu-de even though Region is us-south.
  EXPECT_EQ(context.IAMTokenEndpoint(), "https://iam.eu-de.velmora.example");
  EXPECT_EQ(context.UAAToken(), "bearer u");
  EXPECT_TRUE(context.IsLoggedIn());
  EXPECT_EQ(context.CurrentSpace(), (SpaceFields{"s", "dev", true}));
  EXPECT_EQ(context.Locale(), "de_DE");
  // The stored flag has the opposite sense: CheckCLIVersionDisabled true means the check is not
  // enabled.
  EXPECT_FALSE(context.VersionCheckEnabled());
  EXPECT_EQ(context.HTTPTimeout(), 45);
  EXPECT_EQ(context.PluginDirectory(), "/plugins/cs");
  EXPECT_EQ(*context.PluginConfig().GetString("api-version"), "v1");
  EXPECT_TRUE(fake.Errors().empty());
}

// No canned answer is set up here, and the files name neither a Target nor an
// AuthorizationEndpoint. Both refreshes must report an error and leave the loaded pairs as they
// were.
TEST(PluginContextTest, FailedRefreshLeavesTheStoredTokens) {
  fakes::ScopedEnvironment env;
  fakes::MemoryPluginContext fake(
      R"({"IAMToken": "Bearer i", "IAMRefreshToken": "ir"})",
      R"({"ConfigVersion": 3, "AccessToken": "bearer u", "RefreshToken": "ur"})");
  PluginContext& context = fake.Context();
  EXPECT_FALSE(context.RefreshIAMToken().ok());
  EXPECT_FALSE(context.RefreshUAAToken().ok());
  EXPECT_EQ(context.IAMToken(), "Bearer i");
  EXPECT_EQ(context.IAMRefreshToken(), "ir");
  EXPECT_EQ(context.UAAToken(), "bearer u");
  EXPECT_EQ(context.UAARefreshToken(), "ur");
}

TEST(GetPluginContextTest, UsesThePluginDirectoryBelowTheHostHome) {
  TempVelmoraHome home;
  std::unique_ptr<PluginContext> context = GetPluginContext("container-service");
  EXPECT_EQ(context->PluginDirectory(), home.Path("plugins/container-service"));
  // Nothing is read or written before an accessor needs it.
  EXPECT_FALSE(configuration::FileExists(home.Path("config.json")));
  EXPECT_FALSE(configuration::FileExists(home.Path("plugins")));

  // The directory did not exist a moment ago, so Set has to create it along with the file.
  ASSERT_TRUE(context->PluginConfig().Set("api-manual-init", "true").ok());
  EXPECT_EQ(nlohmann::json::parse(
                TempVelmoraHome::Read(home.Path("plugins/container-service/config.json"))),
            nlohmann::json({{"api-manual-init", "true"}}));
  // A missing host file is no error: the locale reads as empty, and config.json exists afterwards.
  EXPECT_EQ(context->Locale(), "");
  EXPECT_TRUE(configuration::FileExists(home.Path("config.json")));
}

TEST(GetPluginContextTest, UnloadableHostConfigurationIsAFatalConfigurationError) {
  TempVelmoraHome home;
  // A directory in place of the host file can be neither read nor replaced.
  std::filesystem::create_directories(home.Path("config.json"));
  // Creating the context stays outside the try block because it must succeed even with the
  // unusable host file; the first accessor is what throws.
  std::unique_ptr<PluginContext> context = GetPluginContext("container-service");
  try {
    (void)context->Locale();
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    // rfind with position 0 can match only at the start, which makes this a prefix test. The size
    // check after it demands that a reason follows the prefix.
    EXPECT_EQ(error.Text().rfind("configuration error: ", 0), 0u) << error.Text();
    EXPECT_GT(error.Text().size(), std::string("configuration error: ").size());
    EXPECT_EQ(error.ExitStatus(), 1);
  }
}

}  // namespace
}  // namespace sdk::plugin
