/*
 * Checks the two paths a plug-in start can take. The single word SendMetadata prints the metadata
 * as JSON on standard output, with no context made; other arguments lead to a context, the host's
 * locale for the SDK messages and then the plug-in's own Run. A fake plug-in records what reached
 * it, which is how the tests tell the paths apart, and a temporary home supplies the host's files.
 */
#include "sdk/plugin/plugin_runner.h"

#include <gtest/gtest.h>

#include "fakes/temp_velmora_home.h"
#include "sdk/i18n/translate.h"

namespace sdk::plugin {
namespace {

// Counts metadata requests and keeps the arguments of each run. Its metadata is constant, so a
// fresh instance can supply the expected JSON without changing the counter of the one under test.
class FakePlugin : public Plugin {
 public:
  PluginMetadata GetMetadata() override {
    ++metadataCalls;
    PluginMetadata metadata;
    metadata.Name = "fake-plugin";
    metadata.Version = {1, 2, 3};
    return metadata;
  }
  void Run(PluginContext& context, const std::vector<std::string>& args) override {
    contexts.push_back(&context);
    runs.push_back(args);
  }

  int metadataCalls = 0;
  // Not owned. The tests compare these pointers with nullptr and do not follow them once the run
  // is over.
  std::vector<PluginContext*> contexts;
  std::vector<std::vector<std::string>> runs;
};

// The match is on the whole vector and is exact: a second word, other letter case or a trailing
// blank makes it a command, and an empty vector is no query either.
TEST(PluginRunner, OnlyTheExactSingleWordIsTheMetadataQuery) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"SendMetadata"}, true},
      {{"SendMetadata", "extra"}, false},
      {{"clusters", "SendMetadata"}, false},
      {{"sendmetadata"}, false},
      {{"SENDMETADATA"}, false},
      {{"SendMetadata "}, false},
      {{}, false},
      {{"clusters"}, false},
  };
  for (const auto& [args, isQuery] : cases) {
    EXPECT_EQ(IsMetadataQuery(args), isQuery) << ::testing::PrintToString(args);
  }
}

TEST(PluginRunner, MetadataQueryWritesTheJsonAndRunsNothing) {
  fakes::TempVelmoraHome home;
  FakePlugin plugin;
  ::testing::internal::CaptureStdout();
  // The qualified name is needed because testing::Test has a member called Run, which would hide
  // the runner's function inside a test body.
  sdk::plugin::Run(plugin, {"SendMetadata"});
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, ToJson(FakePlugin().GetMetadata()));
  EXPECT_TRUE(plugin.runs.empty());
  // Neither a context nor a configuration file came into being.
  EXPECT_FALSE(std::filesystem::exists(home.Path("plugins")));
}

TEST(PluginRunner, EverythingElseIsACommandRunWithTheWholeVector) {
  fakes::TempVelmoraHome home;
  const std::vector<std::vector<std::string>> cases = {
      {"SendMetadata", "extra"}, {"sendmetadata"}, {}, {"clusters", "--json"}};
  for (const auto& args : cases) {
    FakePlugin plugin;
    ::testing::internal::CaptureStdout();
    sdk::plugin::Run(plugin, args);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(plugin.runs.size(), 1u) << ::testing::PrintToString(args);
    EXPECT_EQ(plugin.runs[0], args);
    EXPECT_NE(plugin.contexts[0], nullptr);
    // A command run asks for the metadata once as well, though nothing is printed.
    EXPECT_EQ(plugin.metadataCalls, 1);
  }
}

TEST(PluginRunner, CommandRunSwitchesTheSdkMessagesToTheHostLocale) {
  fakes::TempVelmoraHome home;
  fakes::TempVelmoraHome::Write(home.Path("config.json"), R"({"Locale":"fr_FR"})");
  FakePlugin plugin;
  sdk::plugin::Run(plugin, {"SendMetadata"});
  // The query leaves the locale alone even though the host's file already says fr_FR.
  EXPECT_EQ(i18n::CurrentLocale(), "en_US");
  sdk::plugin::Run(plugin, {"clusters"});
  EXPECT_EQ(i18n::CurrentLocale(), "fr_FR");
  // The selected locale belongs to the process and would outlast this test, so it is reset for
  // those that follow.
  ASSERT_TRUE(i18n::SelectLocale(""));
}

TEST(PluginRunnerDeathTest, UnreadableHostConfigurationEndsTheRunBeforeThePlugin) {
  fakes::TempVelmoraHome home;
  // A directory where the host's file belongs can be neither read nor replaced.
  std::filesystem::create_directories(home.Path("config.json"));
  FakePlugin plugin;
  // The block runs in a child process, and its exit code tells the outcomes apart: 1 means the
  // runner ended the process itself, 3 that it returned without calling the plug-in, 4 that the
  // plug-in ran. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        sdk::plugin::Run(plugin, {"clusters"});
        std::exit(plugin.runs.empty() ? 3 : 4);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(PluginRunner, StartDropsTheProgramName) {
  fakes::TempVelmoraHome home;
  FakePlugin plugin;
  const char* argv[] = {"/path/container-service", "cluster-get", "mycluster"};
  // The array has no closing null pointer, so the count must match it: 3 entries give 2 arguments.
  Start(plugin, 3, argv);
  ASSERT_EQ(plugin.runs.size(), 1u);
  EXPECT_EQ(plugin.runs[0], (std::vector<std::string>{"cluster-get", "mycluster"}));

  FakePlugin query;
  const char* metadataArgv[] = {"container-service", "SendMetadata"};
  ::testing::internal::CaptureStdout();
  // The program name has to go before the query is recognised; with it the vector would have two
  // words and count as a command.
  Start(query, 2, metadataArgv);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), ToJson(FakePlugin().GetMetadata()));
  EXPECT_TRUE(query.runs.empty());
}

}  // namespace
}  // namespace sdk::plugin
