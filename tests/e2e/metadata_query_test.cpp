// The metadata query writes the answer rendered at build time: it must be
// the answer the program would compute, in the locale it would choose.
#include <filesystem>
#include <fstream>

#include "e2e/e2e_fixture.h"

namespace {

std::string rendered(const std::string& locale) {
  auto result = e2e::Run(e2e::BinaryDir() + "/cs-metadata-render", {locale});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return result.out;
}

TEST(MetadataQuery, AnswersWithTheRenderingOfTheChosenLocale) {
  struct Case {
    std::string hostLocale;  // "" leaves the host setting out
    std::string lang;
    std::string expected;  // the locale whose rendering is the answer
  };
  const Case cases[] = {
      {"de_DE", "C", "de_DE"},
      {"nl_NL", "C", "en_US"},       // no catalog of that name
      {"", "fr_FR.UTF-8", "fr_FR"},  // the system's locale
      {"", "C", "en_US"},
  };
  for (const auto& c : cases) {
    e2e::TempDir home;
    std::filesystem::create_directories(home.path() + "/.velmora");
    nlohmann::json host = nlohmann::json::object();
    if (!c.hostLocale.empty()) host["Locale"] = c.hostLocale;
    std::ofstream(home.path() + "/.velmora/config.json") << host.dump();
    auto result = e2e::Run(
        e2e::PluginBinary(), {"SendMetadata"},
        {{"VELMORA_HOME", home.path()}, {"LANG", c.lang}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}});
    EXPECT_EQ(result.exitStatus, 0) << c.hostLocale << c.lang;
    EXPECT_EQ(result.out, rendered(c.expected)) << c.hostLocale << " " << c.lang;
  }
}

}  // namespace
