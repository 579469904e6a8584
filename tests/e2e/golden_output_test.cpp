// Golden files of what the host and the user read first: the metadata the
// host asks for with SendMetadata (English and German) and one command's
// help. They hold every command word, usage line, description and flag of
// the table in one place, so a changed text, flag order or value kind shows
// as one diff. After an intended change, regenerate them with
//   CS_UPDATE_GOLDEN=1 build/tests/e2e_tests --gtest_filter='GoldenOutput.*'
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "e2e/commands_e2e.h"

namespace {

std::string goldenPath(const std::string& name) {
  return std::string(CS_SOURCE_DIR) + "/tests/e2e/golden/" + name;
}

// Compares `actual` with the golden file, or rewrites the file on request.
void expectGolden(const std::string& name, const std::string& actual) {
  if (std::getenv("CS_UPDATE_GOLDEN")) {
    std::ofstream(goldenPath(name), std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(goldenPath(name))) << name;
  EXPECT_EQ(actual, e2e::ReadFile(goldenPath(name))) << name;
}

// The metadata query as the host makes it, in a home whose host
// configuration names `locale`.
std::string metadataIn(const std::string& locale) {
  e2e::TempDir home;
  std::filesystem::create_directories(home / ".velmora");
  std::ofstream(home / ".velmora/config.json") << nlohmann::json{{"Locale", locale}}.dump();
  auto result = e2e::Run(e2e::PluginBinary(), {"SendMetadata"},
                         {{"VELMORA_HOME", home.path()}, {"HOME", home.path()}});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return result.out;
}

TEST(GoldenOutput, MetadataInEnglishAndGerman) {
  // The exact bytes the host reads: one line of JSON.
  for (const char* locale : {"en_US", "de_DE"}) {
    SCOPED_TRACE(locale);
    expectGolden(std::string("metadata.") + locale + ".json", metadataIn(locale));
  }
}

class GoldenHelp : public e2e::SharedEmulatorTest<GoldenHelp> {};

TEST_F(GoldenHelp, WorkerAddHelp) {
  auto help = home_->Cs({"help", "worker-add"});
  EXPECT_EQ(help.exitStatus, 0);
  expectGolden("help.worker-add.en_US.txt", help.out);
}

}  // namespace
