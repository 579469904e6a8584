/*
 * Checks which service URL belongs to an API endpoint, and what IsNewLogin and IsInit answer for
 * given settings. The login test builds its context from JSON texts and then overrides two keys
 * through the environment.
 */
#include "plugin/commands/handlers/init_handler.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"

namespace cs::commands {
namespace {

TEST(ServiceEndpointForRegionTest, FirstRowWhoseHostTheEndpointContains) {
  // The host only has to appear somewhere in the endpoint, so a scheme or a trailing slash does
  // not matter. An unknown or empty endpoint gives an empty string.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("https://") + settings::PlatformAPIHostUSSouth, settings::ServiceURLUSSouth},
      {std::string("https://") + settings::StagingAPIHost + "/", settings::ServiceURLStaging},
      {std::string("https://") + settings::PlatformAPIHostEUDE, settings::ServiceURLEUCentral},
      {std::string("https://") + settings::PlatformAPIHostUK, settings::ServiceURLUKSouth},
      {std::string("https://") + settings::PlatformAPIHostSydney, settings::ServiceURLAPSouth},
      {"https://api.localhost:8443", ""},
      {"", ""},
  };
  for (const auto& [api, service] : cases) EXPECT_EQ(ServiceEndpointForRegion(api), service) << api;
}

TEST(LoginStateTest, IsNewLoginAndIsInit) {
  fakes::ScopedEnvironment env;
  fakes::MemoryPluginContext context(
      R"({})", R"({"ConfigVersion": 3, "Target": "https://api.a"})",
      R"({"api-vk-endpoint": "https://api.a", "api-manual-init": "T"})");
  // Target equals the stored api-vk-endpoint, so the login is not new. Once the two differ, it is.
  EXPECT_FALSE(IsNewLogin(context.Context()));
  EXPECT_TRUE(IsInit(context.Context()));
  // An environment variable of the key's name wins over the file.
  env.Set("api-vk-endpoint", "https://api.b");
  env.Set("api-manual-init", "yes");
  EXPECT_TRUE(IsNewLogin(context.Context()));
  EXPECT_FALSE(IsInit(context.Context()));
}

}  // namespace
}  // namespace cs::commands
