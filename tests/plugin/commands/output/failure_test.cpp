#include "plugin/commands/output/failure.h"

#include <gtest/gtest.h>

#include "fakes/string_ui.h"

namespace cs::commands {
namespace {

std::string failWith(std::string_view message,
                     sdk::terminal::ColorMode colors = sdk::terminal::ColorMode::kOff) {
  fakes::StringUI ui("", colors);
  EXPECT_THROW(FailWithError(message, *ui), CommandFailure);
  return ui.Output();
}

TEST(FailWithErrorTest, RendersPlainTextAndServiceErrors) {
  const std::pair<std::string, std::string> cases[] = {
      {"Parameter --cluster is required", "FAILED\nParameter --cluster is required\n\n"},
      {R"({"incidentID":"i1","code":"E1","description":"Bad","recoveryCLI":"Run it"})",
       "FAILED\n\nBad  Run it (E1)\nIncident ID: i1\n"},
      {R"({"incidentID":"i1","code":"E1","description":"Bad","type":"Auth"})",
       "FAILED\n\nBad (E1)\nIncident ID: i1\n"},
      {"{}", "FAILED\n\n ()\nIncident ID: \n"},
      {R"( {"description":"Bad","code":null,"extra":5} )", "FAILED\n\nBad ()\nIncident ID: \n"},
      {R"({"IncidentId":"i2","Description":"Case"})", "FAILED\n\nCase ()\nIncident ID: i2\n"},
      // Not the error record: a member of the wrong type, an array, a bare string.
      {R"({"incidentID":5})", "FAILED\n{\"incidentID\":5}\n\n"},
      {"[1]", "FAILED\n[1]\n\n"},
      {R"("text")", "FAILED\n\"text\"\n\n"},
      {"100% done", "FAILED\n100% done\n\n"},
  };
  for (const auto& [message, expected] : cases) {
    EXPECT_EQ(failWith(message), expected) << message;
  }
}

TEST(FailWithErrorTest, FailedIsRedWhenColourIsOn) {
  EXPECT_EQ(failWith("boom", sdk::terminal::ColorMode::kOn), "\x1b[1;31mFAILED\x1b[0m\nboom\n\n");
  sdk::terminal::ForceColorMode(sdk::terminal::ColorMode::kOff);
}

TEST(WalkStructTest, ErrorRecordYieldsAllSixKeys) {
  std::map<std::string, std::string> fields;
  WalkStruct(model::ErrorResponse{"i", "c", "d", "", "", ""}, fields);
  EXPECT_EQ(fields, (std::map<std::string, std::string>{{"incidentID", "i"},
                                                        {"code", "c"},
                                                        {"description", "d"},
                                                        {"recoveryCLI", ""},
                                                        {"recoveryUI", ""},
                                                        {"type", ""}}));
}

TEST(FailWithUsageTest, PrintsTheRunningCommandsHelp) {
  fakes::StringUI ui;
  CliApp app;
  const models::CommandDefinition api{.Name = "api",
                                      .Usage = "vk cs api <endpoint>",
                                      .Description = "View or set the API endpoint."};
  app.commands = {{&api, {}}};
  app.out = &ui->Writer();
  ParseContext context(&app.commands[0], {"a", "b"}, {}, &app);
  EXPECT_THROW(FailWithUsage(context, *ui), CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nIncorrect Usage.\n\n" + app.CommandHelp(app.commands[0]));
  EXPECT_NE(ui.Output().find("api - View or set the API endpoint."), std::string::npos);
}

}  // namespace
}  // namespace cs::commands
