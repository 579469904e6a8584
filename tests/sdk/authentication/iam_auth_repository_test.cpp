/*
 * Checks how IAMAuthRepository derives its token endpoint, builds its form requests and turns
 * answers into token pairs or error texts. A transport records the URL each request was meant for
 * and passes it to a local server, whose handler captures headers and body and replies with the
 * status and text set by the test. Tests therefore set the reply before a call and read the
 * captured fields after it. Bodies are compared as whole strings, so field order and
 * percent-encoding are checked too.
 */
#include "sdk/authentication/iam_auth_repository.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "fakes/local_http_server.h"
#include "fakes/memory_persistor.h"
#include "fakes/redirecting_transport.h"
#include "fakes/scoped_environment.h"

namespace sdk::authentication {
namespace {

TEST(IAMTokenEndpointTest, FirstLabelBecomesIAMOverHTTPS) {
  // The result starts with https whatever the input had, even ftp or no scheme, and port and path
  // are kept. A host with nothing after a dot, such as "localhost" or "api.", keeps its name. A
  // newline or blank inside the address yields an empty endpoint.
  const std::pair<std::string, std::string> cases[] = {
      {"http://api.eu-de.velmora.example", "https://iam.eu-de.velmora.example"},
      {"https://api.us-south.velmora.example", "https://iam.us-south.velmora.example"},
      {"api.eu-de.velmora.example", "https://iam.eu-de.velmora.example"},
      {"https://api.x.example:8443/base", "https://iam.x.example:8443/base"},
      {"https://api.velmora.example/", "https://iam.velmora.example/"},
      {"https://localhost:8443", "https://localhost:8443"},
      {"ftp://api.x", "https://iam.x"},
      {".api.x", "https://.iam.x"},
      {"https://.x.y", "https://iam.x.y"},
      {"https://api.", "https://api."},
      {"", ""},
      {"https://api.x\n", ""},
      {"https://api.eu de.x", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(IAMTokenEndpoint(in), want) << in;
}

// Builds an in-memory core configuration whose Target is the API address the token endpoint is
// derived from. Errors reported to the callback are dropped, so a bad configuration would show up
// only in later expectations.
std::shared_ptr<configuration::ReadWriter> hostConfig(const std::string& target) {
  nlohmann::json cf = {{"ConfigVersion", 3}, {"Target", target}};
  return configuration::NewCoreConfigFromPersistor(
      std::make_shared<fakes::MemoryPersistor>(cf.dump()),
      std::make_shared<fakes::MemoryPersistor>(), [](const Error&) {});
}

class IAMAuthRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler reads status_ and answer_ when a request arrives, so a test can change them
    // between calls without restarting the server.
    server_.server().Post("/oidc/token",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            authorization_ = req.get_header_value("Authorization");
                            contentType_ = req.get_header_value("Content-Type");
                            body_ = req.body;
                            res.status = status_;
                            res.set_content(answer_, "application/json");
                          });
    // The route is in place before the server starts, and the URL is read only afterwards, so the
    // transport points at a running server.
    server_.Start();
    transport_ = std::make_shared<fakes::RedirectingTransport>(server_.URL());
  }

  // Each call builds a new client on the same transport, so the recorded requests of all
  // repositories in a test end up in one list.
  IAMAuthRepository repository(const std::string& target = "http://api.eu-de.velmora.example") {
    return IAMAuthRepository(hostConfig(target),
                             rest::Client(std::make_shared<rest::HTTPClient>(transport_)));
  }

  fakes::ScopedEnvironment env_;
  fakes::LocalHTTPServer server_;
  std::shared_ptr<fakes::RedirectingTransport> transport_;
  int status_ = 200;
  std::string answer_ =
      R"({"access_token":"A","refresh_token":"R","uaa_token":"U","uaa_refresh_token":"UR","token_type":"Bearer","expires_in":3600})";
  // These hold the latest request only; a test must compare them before it makes the next call.
  std::string authorization_, contentType_, body_;
};

TEST_F(IAMAuthRepositoryTest, RefreshSendsTheFormAndReturnsBothPairs) {
  auto tokens = repository().RefreshToken("r1");
  ASSERT_TRUE(tokens.ok()) << tokens.error().Text();
  // The token type and the access token are joined with a blank. The answer has a single
  // token_type, which serves both pairs.
  EXPECT_EQ(tokens->IAM, (Token{"Bearer A", "R"}));
  EXPECT_EQ(tokens->UAA, (Token{"Bearer U", "UR"}));

  ASSERT_EQ(transport_->Requests().size(), 1u);
  // The transport records the address before redirecting, so this shows the derived one: http
  // became https and "api" became "iam".
  EXPECT_EQ(transport_->Requests()[0].url, "https://iam.eu-de.velmora.example/oidc/token");
  EXPECT_EQ(transport_->Requests()[0].method, "POST");
  EXPECT_EQ(authorization_, "Basic dms6dms=");  // vk:vk
  EXPECT_EQ(contentType_, "application/x-www-form-urlencoded");
  EXPECT_EQ(body_,
            "grant_type=refresh_token&refresh_token=r1&response_type=cloud_iam%2Cuaa"
            "&uaa_client_id=cf&uaa_client_secret=");
}

TEST_F(IAMAuthRepositoryTest, EveryOperationSharesTheRequest) {
  // Replaces the secret half of the Basic credentials, so vk:vk becomes vk:s3; the form fields do
  // not change.
  env_.Set("VELMORA_IAM_CLIENT_SECRET", "s3");
  // Fields are sent in alphabetical order. These three stay next to each other in every operation,
  // since the other names sort before "response_type", or after them in the case of "username".
  const std::string common = "response_type=cloud_iam%2Cuaa&uaa_client_id=cf&uaa_client_secret=";
  struct Case {
    std::function<Result<IAMTokens>(IAMAuthRepository&)> call;
    std::string body;
  };
  const Case cases[] = {
      {[](auto& r) { return r.AuthenticatePassword("u@x", "p&w"); },
       "grant_type=password&password=p%26w&" + common + "&username=u%40x"},
      {[](auto& r) { return r.AuthenticateAPIKey("key"); },
       "apikey=key&grant_type=urn%3Aorvane%3Aparams%3Aoauth%3Agrant-type%3Aapikey&" + common},
      {[](auto& r) { return r.AuthenticateSSO("123"); },
       "grant_type=urn%3Aorvane%3Aparams%3Aoauth%3Agrant-type%3Apasscode&passcode=123&" + common},
      {[](auto& r) {
         return r.LinkAccounts("r", LinkedAccounts{"bss1", "ims2"});
       },
       "bss_account=bss1&grant_type=refresh_token&ims_account=ims2&refresh_token=r&" + common},
  };
  // One repository serves all the calls, so a field left over from an earlier operation, such as
  // the password, would show in the next body.
  auto repo = repository();
  for (const auto& c : cases) {
    auto tokens = c.call(repo);
    ASSERT_TRUE(tokens.ok()) << tokens.error().Text();
    EXPECT_EQ(body_, c.body);
    EXPECT_EQ(authorization_, "Basic dms6czM=");  // vk:s3
  }
}

TEST_F(IAMAuthRepositoryTest, RefusalsBecomeErrors) {
  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // An error record with code VKNIM0407E becomes "Invalid token", using errorDetails when it has
  // text and errorMessage otherwise: "details" wins over "m". Other records give status, code and
  // message, with missing members left blank. A failing status whose body is no such record quotes
  // the body as received. Status 200 alone is not success: without an access token the call still
  // fails, and null counts as missing.
  const Case cases[] = {
      {400,
       R"({"errorCode":"VKNIM0407E","errorMessage":"Provided refresh token is expired","errorDetails":""})",
       "Invalid token: Provided refresh token is expired"},
      {400, R"({"errorCode":"VKNIM0407E","errorMessage":"m","errorDetails":"details"})",
       "Invalid token: details"},
      {500, R"({"errorCode":"VKNIM0109E","errorMessage":"busy"})",
       "Remote server error. Status code: 500, error code: VKNIM0109E, message: busy"},
      {503, "{}", "Remote server error. Status code: 503, error code: , message: "},
      {502, "Bad gateway", "Error response from server. Status code: 502; message: Bad gateway"},
      {200, "{}",
       "Remote server error. Status code: 200, error code: , message: the response carries no "
       "access token"},
      {200, "", "empty response body"},
      // A member of the wrong type: the answer is not the token record.
      {200, R"({"access_token":5})",
       "json: cannot unmarshal number into field TokenResponse.access_token of type string"},
      {200, R"({"access_token":null,"token_type":"Bearer"})",
       "Remote server error. Status code: 200, error code: , message: the response carries no "
       "access token"},
      {200, "<html>", "invalid JSON at line 1, column 1: unexpected '<'"},
      // An error body must be the error record throughout.
      {400, R"({"errorCode":7})",
       R"(Error response from server. Status code: 400; message: {"errorCode":7})"},
      {400, R"({"errorCode":"VKNIM0407E"} and more)",
       R"(Error response from server. Status code: 400; message: {"errorCode":"VKNIM0407E"} and more)"},
  };
  auto repo = repository();
  for (const auto& c : cases) {
    status_ = c.status;
    answer_ = c.body;
    auto tokens = repo.RefreshToken("r");
    ASSERT_FALSE(tokens.ok()) << c.body;
    EXPECT_EQ(tokens.error().Text(), c.text);
  }
}

TEST_F(IAMAuthRepositoryTest, EmptyAPIEndpointFailsInTheTransport) {
  // An empty target gives an empty endpoint, as in the table of the first test, so the request URL
  // is just the path. The repository does not check this beforehand; the call fails for want of a
  // scheme.
  auto tokens = repository("").RefreshToken("r");
  ASSERT_FALSE(tokens.ok());
  EXPECT_EQ(tokens.error().Text(), "Post \"/oidc/token\": unsupported protocol scheme \"\"");
}

}  // namespace
}  // namespace sdk::authentication
