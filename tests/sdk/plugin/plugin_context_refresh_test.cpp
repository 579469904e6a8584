/*
 * Exercises a token refresh from the plug-in context down to the HTTP request and the saved files.
 * Each test sets a canned answer on the transport, asks the context for a refresh, then compares
 * all four tokens and, after a success, the URL that was called. The fixture makes its own client
 * the default one, so the answer has to be set before the refresh runs.
 */
#include <gtest/gtest.h>

#include "fakes/canned_transport.h"
#include "fakes/memory_plugin_context.h"
#include "sdk/rest/http_client.h"

namespace sdk::plugin {
namespace {

const char* kHostFile = R"({"IAMToken": "Bearer old", "IAMRefreshToken": "old-refresh"})";
const char* kCFFile = R"({"ConfigVersion": 3, "Target": "https://api.eu-de.velmora.example",
  "AuthorizationEndpoint": "https://login.eu-de.velmora.example",
  "AccessToken": "bearer old-uaa", "RefreshToken": "old-uaa-refresh"})";

class RefreshTest : public ::testing::Test {
 protected:
  void SetUp() override { rest::SetDefaultHTTPClient(&client_); }
  // client_ is a member and dies with the fixture, so the default pointer to it is cleared while
  // it is still alive.
  void TearDown() override { rest::SetDefaultHTTPClient(nullptr); }

  void expectTokens(const std::string& iam, const std::string& iamRefresh, const std::string& uaa,
                    const std::string& uaaRefresh) {
    auto& context = fake_.Context();
    EXPECT_EQ(context.IAMToken(), iam);
    EXPECT_EQ(context.IAMRefreshToken(), iamRefresh);
    EXPECT_EQ(context.UAAToken(), uaa);
    EXPECT_EQ(context.UAARefreshToken(), uaaRefresh);
  }

  std::shared_ptr<fakes::CannedTransport> transport_ = std::make_shared<fakes::CannedTransport>();
  // Members are initialised in declaration order, so transport_ has to stay above client_.
  rest::HTTPClient client_{transport_};
  fakes::MemoryPluginContext fake_{kHostFile, kCFFile};
};

TEST_F(RefreshTest, IAMRefreshStoresBothPairs) {
  transport_->Answer(200, R"({"access_token":"A","refresh_token":"R","uaa_token":"U",
    "uaa_refresh_token":"UR","token_type":"Bearer"})");
  auto token = fake_.Context().RefreshIAMToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(*token, "Bearer A");
  // The answer gives one token_type for both access tokens: "Bearer" is joined to "A" and to "U"
  // with a blank, while the refresh tokens are stored bare.
  expectTokens("Bearer A", "R", "Bearer U", "UR");
  ASSERT_EQ(transport_->Requests().size(), 1u);
  EXPECT_EQ(transport_->Requests()[0].url, "https://iam.eu-de.velmora.example/oidc/token");
  EXPECT_NE(transport_->Requests()[0].body.find("refresh_token=old-refresh"), std::string::npos);
  EXPECT_NE(fake_.VK().Content()->find("\"Bearer A\""), std::string::npos) << "written back";
  EXPECT_NE(fake_.CF().Content()->find("\"Bearer U\""), std::string::npos) << "written back";
  // Each file once, both tokens of a pair in one write.
  EXPECT_EQ(fake_.VK().Saves(), 1);
  EXPECT_EQ(fake_.CF().Saves(), 1);
}

TEST_F(RefreshTest, UAARefreshStoresTheUAAPair) {
  transport_->Answer(200, R"({"access_token":"T","token_type":"bearer","refresh_token":"RT"})");
  auto token = fake_.Context().RefreshUAAToken();
  ASSERT_TRUE(token.ok()) << token.error().Text();
  EXPECT_EQ(*token, "bearer T");
  // The IAM pair keeps its old values, and the type keeps the answer's lower case: "bearer T".
  expectTokens("Bearer old", "old-refresh", "bearer T", "RT");
  EXPECT_EQ(transport_->Requests()[0].url, "https://login.eu-de.velmora.example/oauth/token");
}

TEST_F(RefreshTest, FailedRefreshLeavesAllTokens) {
  struct Case {
    int status;
    std::string body;
    std::string failure;
  };
  // A 200 answer without tokens counts as a failure too. Status 0 with a failure text stands for a
  // request that got no answer at all.
  const Case cases[] = {
      {400, R"({"errorCode":"VKNIM0407E","errorMessage":"expired"})", ""},
      {401, R"({"error":"invalid-token","error_description":"expired"})", ""},
      {503, "{}", ""},
      {200, "{}", ""},
      {0, "", "connection refused"},
  };
  // The cases share one context, so a token overwritten in one case would also show up in the
  // next.
  for (const auto& c : cases) {
    transport_->Answer(c.status, c.body, c.failure);
    EXPECT_FALSE(fake_.Context().RefreshIAMToken().ok()) << c.body;
    EXPECT_FALSE(fake_.Context().RefreshUAAToken().ok()) << c.body;
    expectTokens("Bearer old", "old-refresh", "bearer old-uaa", "old-uaa-refresh");
  }
}

}  // namespace
}  // namespace sdk::plugin
