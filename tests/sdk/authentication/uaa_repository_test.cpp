/*
 * Drives a UAARepository against a local HTTP server and checks both sides of the exchange: the
 * form and credentials that arrive, and the token or error text made from the answer. The
 * fixture's handler reads status_ and answer_ when a request comes in, so a test sets them first,
 * calls the repository, then reads what was recorded.
 */
#include "sdk/authentication/uaa_repository.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fakes/local_http_server.h"
#include "fakes/memory_persistor.h"

namespace sdk::authentication {
namespace {

class UAARepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.server().Post("/uaa/oauth/token",
                          [this](const httplib::Request& req, httplib::Response& res) {
                            authorization_ = req.get_header_value("Authorization");
                            body_ = req.body;
                            res.status = status_;
                            res.set_content(answer_, "application/json");
                          });
    server_.Start();
  }
  // The default client keeps its connection to the test server open, which
  // the server would otherwise wait out when it stops.
  void TearDown() override { rest::DefaultHTTPClient().Transport().CloseIdleConnections(); }

  // The configuration is JSON held in memory with just a version and the endpoint. The error
  // callback drops what it gets, so a configuration error does not fail a test by itself.
  UAARepository repository(const std::string& endpoint) {
    nlohmann::json cf = {{"ConfigVersion", 3}, {"AuthorizationEndpoint", endpoint}};
    auto config = configuration::NewCoreConfigFromPersistor(
        std::make_shared<fakes::MemoryPersistor>(cf.dump()),
        std::make_shared<fakes::MemoryPersistor>(), [](const Error&) {});
    return UAARepository(config, rest::Client());
  }

  fakes::LocalHTTPServer server_;
  int status_ = 200;
  std::string answer_ =
      R"({"access_token":"T","token_type":"bearer","refresh_token":"RT","jti":"x"})";
  std::string authorization_, body_;
};

TEST_F(UAARepositoryTest, OperationsPostTheirFormAsClientCF) {
  struct Case {
    std::function<Result<Token>(UAARepository&)> call;
    std::string body;
  };
  // Form keys come in alphabetical order and an empty scope is still sent, so whole bodies can be
  // compared as strings. An API key travels as the password of the user "apikey".
  const Case cases[] = {
      {[](auto& r) { return r.RefreshToken("old"); },
       "grant_type=refresh_token&refresh_token=old&scope="},
      {[](auto& r) { return r.AuthenticatePassword("me", "pw"); },
       "grant_type=password&password=pw&scope=&username=me"},
      {[](auto& r) { return r.AuthenticateSSO("99"); }, "grant_type=password&passcode=99&scope="},
      {[](auto& r) { return r.AuthenticateAPIKey("k"); },
       "grant_type=password&password=k&scope=&username=apikey"},
  };
  // The repository appends /oauth/token, which gives the path the handler is registered for.
  auto repo = repository(server_.URL() + "/uaa");
  for (const auto& c : cases) {
    auto token = c.call(repo);
    ASSERT_TRUE(token.ok()) << token.error().Text();
    EXPECT_EQ(*token, (Token{"bearer T", "RT"}));
    EXPECT_EQ(body_, c.body);
    EXPECT_EQ(authorization_, "Basic Y2Y6");  // cf with an empty secret
  }
}

TEST_F(UAARepositoryTest, RefusalsBecomeErrors) {
  struct Case {
    int status;
    std::string body;
    std::string text;
  };
  // A 401 with the code invalid-token has a text of its own. Other JSON answers give the general
  // form, with missing fields left empty, and a body that is not JSON is quoted as it came.
  const Case cases[] = {
      {401, R"({"error":"invalid-token","error_description":"token expired"})",
       "Invalid token: token expired"},
      {400, R"({"error":"invalid_grant","error_description":"bad refresh"})",
       "Remote server error. Status code: 400, error code: invalid_grant, message: bad refresh"},
      {500, R"({"message":"down"})",
       "Remote server error. Status code: 500, error code: , message: "},
      {500, "down", "Error response from server. Status code: 500; message: down"},
  };
  auto repo = repository(server_.URL() + "/uaa");
  for (const auto& c : cases) {
    status_ = c.status;
    answer_ = c.body;
    auto token = repo.RefreshToken("r");
    ASSERT_FALSE(token.ok()) << c.body;
    EXPECT_EQ(token.error().Text(), c.text);
  }

  // An empty endpoint leaves the bare path as the URL. It has no scheme, so the call fails before
  // it can reach a server.
  auto relative = repository("").RefreshToken("r");
  ASSERT_FALSE(relative.ok());
  EXPECT_EQ(relative.error().Text(), "Post \"/oauth/token\": unsupported protocol scheme \"\"");
}

}  // namespace
}  // namespace sdk::authentication
