/*
 * Calls the functions that print a failure and then throw CommandFailure, and compares what
 * reached the terminal. A failure comes in as plain text or as an sdk::Error. If it carries a
 * service error record, or its text parses as one, the record's members are laid out; otherwise
 * the text itself stands below FAILED. The usage failure prints the command's help instead, and
 * WalkStruct is checked for turning a record into a map of names and values.
 */
#include "plugin/commands/output/failure.h"

#include <gtest/gtest.h>

#include "fakes/capturing_logger.h"
#include "fakes/string_ui.h"

namespace cs::commands {
namespace {

// Runs FailWithError on a fresh terminal and returns what it printed. The throw is checked here,
// so each caller also tests that the call does not return normally. EXPECT_THROW lets the function
// go on after a mismatch, so the output can still be compared.
std::string failWith(std::string_view message,
                     sdk::terminal::ColorMode colors = sdk::terminal::ColorMode::kOff) {
  fakes::StringUI ui("", colors);
  EXPECT_THROW(FailWithError(message, *ui), CommandFailure);
  return ui.Output();
}

TEST(FailWithErrorTest, RendersPlainTextAndServiceErrors) {
  // The expected texts differ in shape: plain text ends with a blank line, a record has its blank
  // line after FAILED. The recovery hint follows the description after two blanks and leaves no
  // gap when absent: "Bad  Run it (E1)" against "Bad (E1)". Missing and null members read as
  // empty, so `{}` still prints the frame " ()" and an empty incident ID. The last case shows that
  // a percent sign is not taken as a format.
  const std::pair<std::string, std::string> cases[] = {
      {"Parameter --cluster is required", "FAILED\nParameter --cluster is required\n\n"},
      {R"({"incidentID":"i1","code":"E1","description":"Bad","recoveryCLI":"Run it"})",
       "FAILED\n\nBad  Run it (E1)\nIncident ID: i1\n"},
      {R"({"incidentID":"i1","code":"E1","description":"Bad","type":"Auth"})",
       "FAILED\n\nBad (E1)\nIncident ID: i1\n"},
      {"{}", "FAILED\n\n ()\nIncident ID: \n"},
      {R"( {"description":"Bad","code":null,"extra":5} )", "FAILED\n\nBad ()\nIncident ID: \n"},
      {R"({"IncidentId":"i2","Description":"Case"})", "FAILED\n\nCase ()\nIncident ID: i2\n"},
      // Of several names differing in case only, the one first by its bytes.
      {R"({"incidentid":"lower","IncidentId":"mixed","INCIDENTID":"upper"})",
       "FAILED\n\n ()\nIncident ID: upper\n"},
      {R"({"incidentid":"lower","incidentID":"exact"})", "FAILED\n\n ()\nIncident ID: exact\n"},
      // Broken UTF-8 is repaired before the text is read.
      {"{\"incidentID\":\"i\xff\"}", "FAILED\n\n ()\nIncident ID: i\xEF\xBF\xBD\n"},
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

TEST(FailWithErrorTest, AServiceErrorValueIsRenderedFromItsRecord) {
  // Only the CLI hint is printed: the second record has a RecoveryUI of "Click", and its output
  // has no trace of it.
  const std::pair<model::ErrorResponse, std::string> cases[] = {
      {{.IncidentID = "i1", .Code = "E1", .Description = "Bad", .RecoveryCLI = "Run it"},
       "FAILED\n\nBad  Run it (E1)\nIncident ID: i1\n"},
      {{.IncidentID = "i1", .Code = "E1", .Description = "Bad", .RecoveryUI = "Click"},
       "FAILED\n\nBad (E1)\nIncident ID: i1\n"},
      // Members a text would lose or mangle reach the screen as they are.
      {{.IncidentID = "i\"2", .Code = "{}", .Description = "line\nbreak"},
       "FAILED\n\nline\nbreak ({})\nIncident ID: i\"2\n"},
  };
  for (const auto& [record, expected] : cases) {
    // The logger is not handed to FailWithError, so it has to exist before the call to receive the
    // trace line.
    fakes::CapturingLogger trace;
    fakes::StringUI ui;
    const sdk::Error error = model::ServiceErrorValue(record, 404);
    EXPECT_THROW(FailWithError(error, *ui), CommandFailure);
    EXPECT_EQ(ui.Output(), expected) << error.Text();
    // The trace shows the error's text: the record as compact JSON.
    EXPECT_NE(trace.Text().find("Failing with error:  " + error.Text()), std::string::npos)
        << trace.Text();
  }

  // The record is what is shown, whatever the text says.
  fakes::StringUI ui;
  // Text and attached record differ on purpose, so the output tells which of them was used. The
  // status 500 is not printed.
  const sdk::Error odd = sdk::Error("not the record")
                             .WithDetail(model::ServiceError{
                                 500, {.IncidentID = "i3", .Code = "E3", .Description = "Down"}});
  EXPECT_THROW(FailWithError(odd, *ui), CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\n\nDown (E3)\nIncident ID: i3\n");
}

TEST(FailWithErrorTest, AnErrorWithoutServiceRecordIsItsText) {
  // Neither error has a record attached, so the outcome depends on whether the text parses as one,
  // just as for a plain message.
  const std::pair<sdk::Error, std::string> cases[] = {
      {sdk::Error("unable to connect to https://x", sdk::ErrorKind::Connection),
       "FAILED\nunable to connect to https://x\n\n"},
      // A text that is the record's JSON still renders as one.
      {sdk::Error(R"({"incidentID":"i1","code":"E1","description":"Bad"})"),
       "FAILED\n\nBad (E1)\nIncident ID: i1\n"},
  };
  for (const auto& [error, expected] : cases) {
    fakes::StringUI ui;
    EXPECT_THROW(FailWithError(error, *ui), CommandFailure);
    EXPECT_EQ(ui.Output(), expected) << error.Text();
  }
}

TEST(FailWithErrorTest, FailedIsRedWhenColourIsOn) {
  // The colour codes enclose the word FAILED alone and are reset before the line break, so the
  // message keeps the terminal's own colour.
  EXPECT_EQ(failWith("boom", sdk::terminal::ColorMode::kOn), "\x1b[1;31mFAILED\x1b[0m\nboom\n\n");
  // The forced mode belongs to no single UI, so it is set to off again to keep colour codes out of
  // later tests.
  sdk::terminal::ForceColorMode(sdk::terminal::ColorMode::kOff);
}

TEST(WalkStructTest, ErrorRecordYieldsAllSixKeys) {
  std::map<std::string, std::string> fields;
  // Empty members get an entry too, so the map has the same six keys whatever the record holds.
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
  // The app writes to the same terminal as the failure, so the help lands in the one output,
  // behind the FAILED lines.
  app.out = &ui->Writer();
  // The context points at the element inside `app.commands`, so the vector must not grow or shrink
  // while the context is in use.
  ParseContext context(&app.commands[0], {"a", "b"}, {}, &app);
  EXPECT_THROW(FailWithUsage(context, *ui), CommandFailure);
  EXPECT_EQ(ui.Output(), "FAILED\nIncorrect Usage.\n\n" + app.CommandHelp(app.commands[0]));
  // The comparison above takes its expected help from CommandHelp itself and would hold even for
  // an empty help. This line pins down some real text.
  EXPECT_NE(ui.Output().find("api - View or set the API endpoint."), std::string::npos);
}

}  // namespace
}  // namespace cs::commands
