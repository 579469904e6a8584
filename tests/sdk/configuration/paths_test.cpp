/*
 * Checks where the configuration files and directories lie for a given set of environment
 * variables. The paths are worked out from the environment at the time of the call, so each test
 * sets its variables first and then asks.
 */
#include "sdk/configuration/paths.h"

#include <gtest/gtest.h>

#include "fakes/scoped_environment.h"
#include "fakes/temp_velmora_home.h"

namespace sdk::configuration {
namespace {

// `variables` is meant as the complete set for the case; a home variable it does not list has to
// count as unset.
struct HomeCase {
  std::map<std::string, std::string> variables;
  std::string configDir;
};

TEST(PathsTest, ConfigDirFollowsTheEnvironment) {
  // The order is VELMORA_HOME, then HOMEDRIVE with HOMEPATH, then USERPROFILE, then HOME. An empty
  // VELMORA_HOME counts as unset, and a trailing slash is not doubled. With no variable at all the
  // path is relative to the working directory.
  const HomeCase cases[] = {
      {{{"VELMORA_HOME", "/d"}, {"HOME", "/home/u"}}, "/d/.velmora"},
      {{{"VELMORA_HOME", "/d/"}}, "/d/.velmora"},
      {{{"VELMORA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.velmora"},
      // The two Windows parts are glued without a separator.
      {{{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\a"}, {"USERPROFILE", "/p"}},
       "C:\\Users\\a/.velmora"},
      {{{"USERPROFILE", "/p"}, {"HOME", "/home/u"}}, "/p/.velmora"},
      {{{"HOME", "/home/u"}}, "/home/u/.velmora"},
      {{}, ".velmora"},
  };
  for (const HomeCase& c : cases) {
    fakes::ScopedEnvironment env(c.variables);
    EXPECT_EQ(ConfigDir(), c.configDir) << ::testing::PrintToString(c.variables);
  }
}

TEST(PathsTest, FilesOfTheLayout) {
  fakes::ScopedEnvironment env(std::map<std::string, std::string>{{"VELMORA_HOME", "/d"}});
  EXPECT_EQ(ConfigFilePath(), "/d/.velmora/config.json");
  EXPECT_EQ(PluginRepoDir(), "/d/.velmora/plugins");
  EXPECT_EQ(PluginDir("container-service"), "/d/.velmora/plugins/container-service");
  // This is the parent of the .cf directory, and so equal to the host's own configuration
  // directory.
  EXPECT_EQ(CFHome(), "/d/.velmora");
  EXPECT_EQ(CFConfigDir(), "/d/.velmora/.cf");
  EXPECT_EQ(CFConfigFilePath(), "/d/.velmora/.cf/config.json");
  EXPECT_EQ(TempDir(), "/d/.velmora/tmp");
}

// The temporary directory is readable by others, unlike the 0700 directories made for the
// configuration file.
TEST(PathsTest, TempDirIsCreatedWithMode0755) {
  fakes::TempVelmoraHome home;
  CreateTempDir();
  EXPECT_EQ(fakes::TempVelmoraHome::Mode(home.Path("tmp")), 0755);
}

}  // namespace
}  // namespace sdk::configuration
