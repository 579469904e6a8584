/*
 * Checks where the service settings come from and how the configuration probe reports its outcome.
 * The fixture gives a test its own temporary home with a plug-in configuration file, and lookups
 * go to the environment variable first, then to that file, then to a default. The probe tests
 * point the endpoint setting at a local server, run the probe through a client of their own and
 * compare its status with a table of answers.
 */
#include "plugin/resources/endpoint_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "build_settings.h"
#include "fakes/capturing_logger.h"
#include "fakes/local_http_server.h"
#include "fakes/temp_velmora_home.h"
#include "plugin/resources/service_fixture.h"
#include "sdk/rest/curl_transport.h"
#include "sdk/rest/http_client.h"

namespace cs::resources {
namespace {

class EndpointSettingsTest : public testing::Test {
 protected:
  sdk::plugin::PluginConfig& Config() { return *config_; }
  void WriteConfigFile(const std::string& json) { fakes::TempVelmoraHome::Write(path_, json); }

  // Declaration order counts: path_ is built from home_, and config_ from path_.
  fakes::TempVelmoraHome home_;
  std::string path_ = home_.Path("plugins/container-service/config.json");
  std::shared_ptr<sdk::plugin::PersistentPluginConfig> config_ =
      sdk::plugin::NewPluginConfig(path_);
};

TEST_F(EndpointSettingsTest, BaseURLDefaultsToUSSouthAndVersionOne) {
  EXPECT_EQ(GetZorvanAPIBaseURL(Config()), std::string(settings::ServiceURLUSSouth) + "/v1");
}

TEST_F(EndpointSettingsTest, EntriesAreReadAsText) {
  WriteConfigFile(R"({"api-cs-endpoint":"https://file.example","api-version":2,
      "api-manual-init":true,"odd":[1]})");
  // The version is used as written, with no "v" added: the number 2 gives "/2", while the default
  // gives "/v1".
  EXPECT_EQ(GetZorvanAPIBaseURL(Config()), "https://file.example/2");
  EXPECT_EQ(GetConfigWithDefault("api-manual-init", "false", Config()), "true");
  // An array has no text form here, so it yields the default just as a missing key does.
  EXPECT_EQ(GetConfigWithDefault("odd", "fallback", Config()), "fallback");
  EXPECT_EQ(GetConfigWithDefault("missing", "fallback", Config()), "fallback");
}

TEST_F(EndpointSettingsTest, EnvironmentVariableOfTheSameNameWins) {
  WriteConfigFile(R"({"api-cs-endpoint":"https://file.example"})");
  home_.Environment().Set("api-cs-endpoint", "https://env.example");
  EXPECT_EQ(GetZorvanAPIBaseURL(Config()), "https://env.example/v1");
  home_.Environment().Set("api-cs-endpoint", "");  // empty: the file counts again
  EXPECT_EQ(GetZorvanAPIBaseURL(Config()), "https://file.example/v1");
}

TEST_F(EndpointSettingsTest, SetConfigStoresAndExportsTheValue) {
  WriteConfigFile(R"({"api-cs-endpoint":"https://old.example"})");
  SetConfig("api-cs-endpoint", "https://new.example", Config());
  SetConfig("api-skip-ssl-validation", true, Config());
  EXPECT_EQ(GetZorvanAPIBaseURL(Config()), "https://new.example/v1");
  // The variable has to change along with the file: lookups prefer it, so an old value there would
  // hide the new one.
  EXPECT_EQ(home_.Environment().Get("api-cs-endpoint"), "https://new.example");
  EXPECT_EQ(home_.Environment().Get("api-skip-ssl-validation"), "true");
  auto onDisk = nlohmann::json::parse(fakes::TempVelmoraHome::Read(path_));
  EXPECT_EQ(onDisk["api-cs-endpoint"], "https://new.example");
  // The file keeps the JSON type, a boolean, where the variable holds the text "true".
  EXPECT_EQ(onDisk["api-skip-ssl-validation"], true);
}

struct ProbeCase {
  const char* name;
  int status;
  const char* body;
  const char* error;  // empty: success
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class ProbeTest : public EndpointSettingsTest, public testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, OutcomeFollowsTheAnswer) {
  fakes::LocalHTTPServer server;
  std::string accept, path;
  // The pattern takes any path, so a request to a wrong one is still answered and shows up in the
  // path check below.
  server.server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    path = request.path;
    accept = request.get_header_value("Accept");
    response.status = GetParam().status;
    response.set_content(GetParam().body, "application/json");
  });
  server.Start();
  SetConfig("api-cs-endpoint", server.URL(), Config());
  SetConfig("api-version", "v9", Config());
  fakes::CapturingLogger trace;
  // A client of this test's own, closed before the server: a kept-alive
  // connection of the shared one would hold the server's shutdown.
  sdk::rest::HTTPClient client(std::make_shared<sdk::rest::CurlTransport>());
  sdk::rest::SetDefaultHTTPClient(&client);
  auto status = ImportConfigFromZorvanAPI(Config());
  // Cleared before the assertions, which may return early, so the default does not outlive the
  // client it points at.
  sdk::rest::SetDefaultHTTPClient(nullptr);
  EXPECT_EQ(path, "/v9/config");
  EXPECT_EQ(accept, "application/json");
  EXPECT_NE(trace.Text().find("Preparing to make request: "), std::string::npos);
  if (std::string(GetParam().error).empty()) {
    EXPECT_TRUE(status.ok()) << status.error().message;
  } else {
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find(GetParam().error), std::string::npos)
        << status.error().message;
  }
}

// A 404 whose JSON has no message counts as success, while a 500 whose body is not JSON becomes an
// error quoting status and text. Under a 200, a number in uaa_url fails and the message names the
// field.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProbeTest,
    testing::Values(
        ProbeCase{"Configuration", 200, R"({"uaa_url":"https://uaa","env_name":"prod"})", ""},
        ProbeCase{"ErrorMessage", 404, R"({"errorMessage":"No such region","errorCode":4})",
                  "No such region"},
        ProbeCase{"ErrorStatusWithoutMessage", 404, "{}", ""},
        ProbeCase{"PlainTextError", 500, "boom",
                  "Error response from server. Status code: 500; message: boom"},
        ProbeCase{"WrongTypes", 200, R"({"uaa_url":5})", "uaa_url"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndpointSettingsTest, ProbeOfAClosedPortFails) {
  SetConfig("api-cs-endpoint", "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()),
            Config());
  EXPECT_FALSE(ImportConfigFromZorvanAPI(Config()).ok());
}

}  // namespace
}  // namespace cs::resources
