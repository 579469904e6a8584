/*
 * Drives a service endpoint against a loopback HTTP service and checks what leaves it and what
 * comes back. The tests build an endpoint from the fixture's context, send through it directly or
 * through the service API, then read the requests the loopback service recorded. Answers are
 * scripted per test through `service_.answer`, and waits show up in `clock_.sleeps` instead of
 * being slept. Later fixtures start with an expired token, first with a scripted refresh and then
 * with the real one, which talks to a fake transport installed as the process default HTTP client.
 * That default is global, so it has to be reset before the next test runs.
 */
#include "plugin/resources/zorvan_endpoint.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "build_settings.h"
#include "fakes/capturing_logger.h"
#include "plugin/resources/service_fixture.h"
#include "plugin/resources/zorvan_operations.h"

namespace cs::resources {
namespace {

using testing_support::Answer;
using testing_support::BearerJWT;
using testing_support::Received;
using testing_support::ServiceTest;

// Offers two `Endpoint` overloads. A call without arguments picks the string one, because its
// parameters have defaults and the callback's does not.
class ZorvanEndpointTest : public ServiceTest {
 protected:
  ZorvanEndpoint Endpoint(const std::string& user = "", const std::string& key = "") {
    return GetZorvanEndpoint(context_, user, key);
  }
  // The context's endpoint with `change` applied to its identity.
  ZorvanEndpoint Endpoint(const std::function<void(EndpointIdentity&)>& change) {
    // Takes a local copy, since the endpoint returned by `Endpoint()` is a temporary that is gone
    // after this statement. The change therefore touches neither the context nor another endpoint.
    EndpointIdentity identity = Endpoint().Identity();
    change(identity);
    // Passes the same context as the factory does, so region lookup and token refresh still have
    // one to work with when the identity was edited by hand.
    return ZorvanEndpoint(std::move(identity), &context_);
  }
  // The service's operations over `endpoint`.
  static std::unique_ptr<ServiceApi> Service(ZorvanEndpoint endpoint) {
    return MakeServiceApi(std::move(endpoint));
  }
};

// POST /keys with no body and no result, straight through the endpoint.
sdk::Status postKeys(ZorvanEndpoint& endpoint) {
  // `std::nullopt` means no request body, and the default `ResponseRecord` means that no result is
  // to be decoded. The endpoint comes in by reference, so the caller can look at its identity
  // after a refresh changed it.
  return endpoint.makeRequest("POST", "/keys", std::nullopt, ResponseRecord());
}

TEST_F(ZorvanEndpointTest, TakesItsFieldsFromTheContext) {
  auto endpoint = Endpoint("infra-user", "infra-key");
  const EndpointIdentity& identity = endpoint.Identity();
  // This expiry lies ahead of the time the token check uses, so tests on this fixture send without
  // a refresh.
  EXPECT_EQ(identity.AccessToken, BearerJWT(R"({"exp":1900000000})"));
  EXPECT_EQ(identity.BaseURL, service_.URL() + "/v1");
  EXPECT_EQ(identity.RefreshToken, "refresh-canary-4711");
  EXPECT_EQ(identity.AccountID, "account-guid");
  EXPECT_EQ(identity.SpaceID, "space-guid");
  EXPECT_EQ(identity.IronleafUsername, "infra-user");
  EXPECT_EQ(identity.IronleafAPIKey, "infra-key");
  EXPECT_EQ(endpoint.Context(), &context_);
}

TEST_F(ZorvanEndpointTest, SendsTheStandardHeaders) {
  ASSERT_TRUE(Service(Endpoint("infra-user", "infra-key"))->Account().ResetAPIKey().ok());
  auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const Received& sent = requests[0];
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.target, "/v1/keys");
  // The expected token comes from a second endpoint built on the same context. No refresh took
  // place, so both hold the same value.
  EXPECT_EQ(sent.Header("Authorization"), Endpoint().Identity().AccessToken);
  EXPECT_EQ(sent.Header("X-Auth-Refresh-Token"), "refresh-canary-4711");
  EXPECT_EQ(sent.Header("X-Auth-Resource-Account"), "account-guid");
  EXPECT_EQ(sent.Header("X-Auth-Resource-Space"), "space-guid");
  EXPECT_EQ(sent.Header("X-Region"), "us-south");
  EXPECT_EQ(sent.Header("Accept"), "application/json");
  EXPECT_EQ(sent.Header("Content-Type"), "application/json");
  EXPECT_EQ(sent.Header("X-Auth-Ironleaf-Username"), "infra-user");
  EXPECT_EQ(sent.Header("X-Auth-Ironleaf-Apikey"), "infra-key");
}

TEST_F(ZorvanEndpointTest, HeadersGoOutInTheirFixedOrderWithCanonicalNames) {
  auto endpoint = Endpoint([](EndpointIdentity& identity) {
    identity.IronleafUsername = "infra-user";
    identity.IronleafAPIKey = "infra-key";
  });
  // `Build` turns the pending request into the final one without sending it, so the header can be
  // checked as it would go out.
  auto built = endpoint.newRequest("POST", "/clusters", std::string(R"({"name":"c1"})")).Build();
  ASSERT_TRUE(built.ok()) << built.error().Text();
  std::vector<std::string> names;
  // The header is walked in its stored order. The expected list is not alphabetical, so a
  // container that sorts its names would fail here, as would a change in the order in which the
  // headers are set.
  for (const auto& [name, values] : built->header) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Authorization", "X-Auth-Refresh-Token", "X-Auth-Resource-Account",
                       "X-Auth-Resource-Space", "X-Region", "Accept", "Content-Type",
                       "X-Auth-Ironleaf-Username", "X-Auth-Ironleaf-Apikey"}));
}

// An empty space leaves its header out, and so do the empty user name and key that `Endpoint()`
// starts with. The account header is sent even with an empty value.
TEST_F(ZorvanEndpointTest, OptionalHeadersAreLeftOutWhenEmptyButTheAccountIsNot) {
  auto endpoint = Endpoint([](EndpointIdentity& identity) {
    identity.SpaceID = "";
    identity.AccountID = "";
  });
  auto request = endpoint.newRequest("GET", "/clusters", std::nullopt);
  std::vector<std::string> names;
  for (const auto& [name, values] : request.header()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "X-Auth-Refresh-Token",
                                             "X-Auth-Resource-Account", "X-Region", "Accept",
                                             "Content-Type"}));
  // The list above shows that the header is there; this adds that its value is empty.
  EXPECT_EQ(sdk::rest::GetHeader(request.header(), "X-Auth-Resource-Account"), "");
  EXPECT_EQ(request.method(), "GET");
  EXPECT_EQ(request.url(), service_.URL() + "/v1/clusters");
}

TEST_F(ZorvanEndpointTest, RegionFollowsTheRegionalEndpointElseTheHost) {
  const std::string east = settings::ServiceURLUSEast, north = settings::ServiceURLAPNorth;
  // The region is taken from the base URL when that begins with one of the two regional service
  // URLs. The EU Central URL below matches neither and ends up with `us-south`, the same region
  // the loopback address gets in the header tests.
  EXPECT_EQ(getRegion(east + "/v1", context_), "us-east");
  EXPECT_EQ(getRegion(north + "/v1", context_), "ap-north");
  EXPECT_EQ(getRegion(std::string(settings::ServiceURLEUCentral) + "/v1", context_), "us-south");

  // A regional URL left empty in the settings matches nothing, not everything.
  EXPECT_EQ(RegionOfServiceURL("https://eu.example/v1", "", ""), "");
  // The second argument is the URL for `us-east`, the third the one for `ap-north`. An empty
  // second argument is passed over, although an empty string is a prefix of any URL.
  EXPECT_EQ(RegionOfServiceURL("https://eu.example/v1", "", "https://eu.example"), "ap-north");
  // The URLs are compared as text, so an explicit `:443` is not treated as equal to the default
  // HTTPS port. The same port written on both sides matches in the next check.
  EXPECT_EQ(RegionOfServiceURL("https://east.example/v1", "https://east.example:443", ""), "");
  EXPECT_EQ(RegionOfServiceURL("https://east.example:443/v1", "https://east.example:443", ""),
            "us-east");
}

// One scripted answer and the outcome it must lead to. The error is compared as the whole message,
// not as a fragment.
struct StatusCase {
  const char* name;
  Answer answer;
  const char* error;  // empty: success
};

// GoogleTest finds this through the argument's namespace and prints the case name. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class StatusTest : public ZorvanEndpointTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(StatusTest, AnswersBecomeResultsOrErrors) {
  // `GetParam` is static, so the lambda needs no capture to reach the answer of the current case.
  service_.answer = [](const Received&) { return GetParam().answer; };
  auto cluster =
      Service(Endpoint())->Clusters().GetCluster("mycluster", ClusterView::kWithResources);
  // The empty error string picks the success branch. Its answer also holds a `new` field that the
  // checks ignore, so an unknown field must not make decoding fail.
  if (std::string(GetParam().error).empty()) {
    ASSERT_TRUE(cluster.ok()) << cluster.error().message;
    EXPECT_EQ(cluster->Name, "mycluster");
    EXPECT_EQ(cluster->WorkerCount, 2);
  } else {
    ASSERT_FALSE(cluster.ok());
    // For the 404 case the message is the error record encoded again, not the body as received: it
    // ends in `"type":""`, which the answer did not contain. The 409 body is JSON without an
    // incident ID, so it falls back to the text that names the status code.
    EXPECT_EQ(cluster.error().message, GetParam().error);
    // An error status is told apart from a success body that does not decode.
    EXPECT_EQ(cluster.error().Kind(),
              GetParam().answer.status > 299 ? sdk::ErrorKind::HTTPStatus : sdk::ErrorKind::Decode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StatusTest,
    testing::Values(
        StatusCase{"Record", {200, R"({"name":"mycluster","workerCount":2,"new":true})"}, ""},
        StatusCase{"ServiceErrorBecomesItsJSON",
                   {404, R"({"incidentID":"inc-1","code":"E0006","description":"gone"})"},
                   R"({"incidentID":"inc-1","code":"E0006","description":"gone","type":""})"},
        StatusCase{"PlainTextError",
                   {500, "internal trouble"},
                   "Error response from server. Status code: 500; message: internal trouble"},
        StatusCase{"JSONErrorWithoutIncident",
                   {409, R"({"code":"x"})"},
                   "Received unexpected response code: 409"},
        StatusCase{"EmptySuccess", {200, ""}, "empty response body"},
        StatusCase{"WrongType",
                   {200, R"({"workerCount":"2"})"},
                   "json: cannot unmarshal string into field Cluster.workerCount of type integer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZorvanEndpointTest, AServiceErrorCarriesItsRecordAndStatus) {
  service_.answer = [](const Received&) {
    return Answer{403,
                  R"({"incidentID":"inc-2","code":"E0042","description":"no","recoveryCLI":"x"})"};
  };
  auto cluster = Service(Endpoint())->Clusters().GetCluster("mycluster", ClusterView::kSummary);
  ASSERT_FALSE(cluster.ok());
  // Yields the typed error behind the general one, or null when the body was not a service error
  // record. The assertion below must therefore come before the pointer is used.
  const model::ServiceError* service = model::ServiceErrorOf(cluster.error());
  ASSERT_NE(service, nullptr) << cluster.error().Text();
  EXPECT_EQ(service->StatusCode, 403);
  EXPECT_EQ(service->Response,
            (model::ErrorResponse{
                .IncidentID = "inc-2", .Code = "E0042", .Description = "no", .RecoveryCLI = "x"}));
}

TEST_F(ZorvanEndpointTest, AnErrorBodyIsTheRecordOnlyWhenItIsWholeJSON) {
  // Three bodies that must not count as a record: JSON `null`, a record followed by more text, and
  // a record whose incident ID is a number. The first gives the bare status message; the other two
  // are quoted in full as plain text.
  const std::pair<Answer, std::string> cases[] = {
      {{500, "null"}, "Received unexpected response code: 500"},
      {{500, R"({"incidentID":"i"} and more)"},
       R"(Error response from server. Status code: 500; message: {"incidentID":"i"} and more)"},
      {{500, R"({"incidentID":7})"},
       R"(Error response from server. Status code: 500; message: {"incidentID":7})"},
  };
  for (const auto& [answer, expected] : cases) {
    // The init capture gives the handler its own copy of the answer, so it does not refer to the
    // loop's binding.
    service_.answer = [answer = answer](const Received&) { return answer; };
    auto cluster = Service(Endpoint())->Clusters().GetCluster("mycluster", ClusterView::kSummary);
    ASSERT_FALSE(cluster.ok());
    EXPECT_EQ(cluster.error().Text(), expected);
    EXPECT_EQ(cluster.error().Kind(), sdk::ErrorKind::HTTPStatus);
    EXPECT_EQ(model::ServiceErrorOf(cluster.error()), nullptr);
  }
}

TEST_F(ZorvanEndpointTest, NoContentIsFineWithoutAResultRecord) {
  // An empty body is an error when a result record was asked for, as in the `EmptySuccess` case.
  // Removing a cluster asks for none, so this one passes.
  service_.answer = [](const Received&) { return Answer{204, ""}; };
  EXPECT_TRUE(Service(Endpoint())->Clusters().RemoveCluster("c", ResourceRemoval::kDelete).ok());
}

TEST_F(ZorvanEndpointTest, TransportFailureNamesTheURLAndTheCause) {
  // The logger is not handed to the endpoint; it has to exist before the call for the trace to
  // land in it.
  fakes::CapturingLogger trace;
  const std::string baseURL =
      "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/v1";
  auto clusters = Service(Endpoint([&](EndpointIdentity& identity) { identity.BaseURL = baseURL; }))
                      ->Clusters()
                      .GetAllClusters();
  ASSERT_FALSE(clusters.ok());
  EXPECT_EQ(clusters.error().message,
            "unable to connect to " + baseURL +
                "/clusters\n127.0.0.1 refused the connection. Check the address and the port; the "
                "service may not be running.");
  EXPECT_EQ(clusters.error().Kind(), sdk::ErrorKind::Connection);
  // A refused request never left: sent twice more, after waits on the clock.
  EXPECT_EQ(clock_.sleeps.size(), 2u);
  // Looks for the retry line without its delay, so the check does not depend on how long each wait
  // is.
  EXPECT_NE(trace.Text().find("Retrying GET " + baseURL + "/clusters in "), std::string::npos);
}

TEST_F(ZorvanEndpointTest, TraceMasksEverySecret) {
  service_.answer = [](const Received&) { return Answer{200, R"([{"id":"w1"}])"}; };
  fakes::CapturingLogger trace;
  // The access token here is not a JWT, and such a token is sent without a refresh, so the canary
  // stays in use. The refresh canary comes from the context's own token.
  auto service = Service(Endpoint([](EndpointIdentity& identity) {
    identity.IronleafUsername = "infra-user";
    identity.IronleafAPIKey = "apikey-canary-0815";
    identity.AccessToken = "Bearer access-canary-1234";
  }));
  ASSERT_TRUE(service->Workers().GetClusterWorkers("c1").ok());

  const std::string text = trace.Text();
  for (const char* canary : {"access-canary-1234", "refresh-canary-4711", "apikey-canary-0815"}) {
    EXPECT_EQ(text.find(canary), std::string::npos) << canary;
  }
  // The user name must stay readable while both tokens and the key are masked. The last entry also
  // shows that a JSON body is traced indented, not as it arrived.
  for (const char* expected :
       {"Request URL GET ", "/v1/clusters/c1/workers",
        "REQUEST:", "GET /v1/clusters/c1/workers HTTP/1.1", "Authorization: [PRIVATE DATA HIDDEN]",
        "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]",
        "X-Auth-Ironleaf-Apikey: [PRIVATE DATA HIDDEN]", "X-Auth-Ironleaf-Username: infra-user",
        "RESPONSE:", "Elapsed:", "0ms", "HTTP/1.1 200",
        "Body:", "[\n    {\n        \"id\": \"w1\","}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST_F(ZorvanEndpointTest, TraceMasksTheServiceKeyOfABinding) {
  service_.answer = [](const Received&) {
    // The credentials cross the wire twice: as a JSON string inside the request body and as
    // `binding` in the answer. Both must be hidden, so each has its own canary.
    return Answer{200, R"({"serviceInstanceGUID":"db","namespaceID":"ns",)"
                       R"("secretName":"binding-db","binding":"a2V5LWNhbmFyeS05OTE3"})"};
  };
  fakes::CapturingLogger trace;
  auto bound = Service(Endpoint())
                   ->Bindings()
                   .BindDedicatedServiceToNamespace(
                       "c1", {.ServiceInstanceGUID = "db",
                              .NamespaceID = "ns",
                              .ServiceKeyJSON = R"({"apikey":"key-canary-9917"})",
                              .ServiceKeyGUID = "kube-db"});
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  // The caller still gets the credentials; only the trace hides them.
  EXPECT_EQ(bound->Binding, "a2V5LWNhbmFyeS05OTE3");
  const std::string text = trace.Text();
  for (const char* canary : {"a2V5LWNhbmFyeS05OTE3", "key-canary-9917"}) {
    EXPECT_EQ(text.find(canary), std::string::npos) << canary << "\n" << text;
  }
  // The masking replaces the value alone. The field name and its neighbour `secretName` stay in
  // the trace.
  EXPECT_NE(text.find(R"("binding": "[PRIVATE DATA HIDDEN]")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("secretName": "binding-db")"), std::string::npos) << text;
}

// Token check before every request.
class TokenRefreshTest : public ServiceTest {
 protected:
  // The default token has an expiry in the past, so a request needs a refresh first. The token is
  // a parameter so that a derived fixture can start with another one.
  explicit TokenRefreshTest(std::string token = BearerJWT(R"({"exp":1600000000})"))
      : ServiceTest(std::move(token)) {}
};

TEST_F(TokenRefreshTest, ExpiredTokenIsRefreshedOnceThenUsed) {
  // Replaces the context's refresh with a scripted one that returns an access token and nothing
  // else, which is why the refresh token is expected unchanged below.
  context_.refresh = [] { return sdk::Result<std::string>(std::string("Bearer fresh-token")); };
  fakes::CapturingLogger trace;
  auto endpoint = GetZorvanEndpoint(context_);
  ASSERT_TRUE(postKeys(endpoint).ok());
  EXPECT_EQ(context_.refreshes, 1);
  // A successful refresh is followed by a wait of one second before the request goes out. The
  // failing case below records no wait.
  EXPECT_EQ(clock_.sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)}));
  EXPECT_EQ(endpoint.Identity().AccessToken, "Bearer fresh-token");
  EXPECT_EQ(endpoint.Identity().RefreshToken, "refresh-canary-4711");
  ASSERT_EQ(service_.Requests().size(), 1u);
  EXPECT_EQ(service_.Requests()[0].Header("Authorization"), "Bearer fresh-token");
  EXPECT_EQ(trace.Text().find("fresh-token"), std::string::npos);
  EXPECT_NE(trace.Text().find("The IAM token is expired, attempting to refresh"),
            std::string::npos);
  EXPECT_NE(trace.Text().find("new token is: [PRIVATE DATA HIDDEN]"), std::string::npos);
}

TEST_F(TokenRefreshTest, FailedRefreshStopsTheRequest) {
  context_.refresh = [] { return sdk::Result<std::string>(sdk::Error("identity service down")); };
  auto status = MakeServiceApi(GetZorvanEndpoint(context_))->Account().ResetAPIKey();
  ASSERT_FALSE(status.ok());
  // The caller sees the advice to log in again, not the cause `identity service down` that the
  // refresh reported.
  EXPECT_EQ(status.error().message,
            "Login token is expired. Please update tokens using 'vk login' and try again");
  EXPECT_TRUE(service_.Requests().empty());
  EXPECT_TRUE(clock_.sleeps.empty());
}

// The times bracket the present used by the check: an `nbf` of 1600000000 is accepted, while an
// `nbf` or `iat` of 1800000000 counts as the future. A token without an expiry, or one that is no
// JWT, is left as it is.
TEST_F(TokenRefreshTest, OnlyTokensJudgedInvalidAreRefreshed) {
  struct Case {
    std::string token;
    bool refreshed;
  };
  for (const auto& c : std::vector<Case>{
           {BearerJWT(R"({"sub":"no-expiry"})"), false},
           {"Bearer not-a-jwt", false},
           {BearerJWT(R"({"exp":1900000000,"iat":1600000000,"nbf":1600000000})"), false},
           {BearerJWT(R"({"exp":1900000000,"iat":1800000000})"), true},  // issued in the future
           {BearerJWT(R"({"nbf":1800000000})"), true}}) {
    // Must come before the endpoint is built, because the endpoint takes its token from the
    // context at that point. The counter is reset as well, since one context serves all the cases.
    context_.CoreConfig().SetIAMToken(c.token);
    context_.refreshes = 0;
    context_.refresh = [] { return sdk::Result<std::string>(std::string("Bearer new")); };
    auto endpoint = GetZorvanEndpoint(context_);
    ASSERT_TRUE(endpoint.refreshTokensIfNeeded().ok()) << c.token;
    EXPECT_EQ(context_.refreshes, c.refreshed ? 1 : 0) << c.token;
    EXPECT_EQ(endpoint.Identity().AccessToken, c.refreshed ? "Bearer new" : c.token);
  }
}

}  // namespace
}  // namespace cs::resources

namespace cs::resources {
namespace {

// The identity service behind the context's real token refresh, answering
// through the process default HTTP client.
class IdentityService : public sdk::rest::HTTPTransport {
 public:
  explicit IdentityService(testing_support::Answer answer) : answer_(std::move(answer)) {}

  // Gives the same answer to any request and notes its URL, so a test can check both where the
  // refresh went and how often.
  sdk::Result<sdk::rest::HTTPResponse> RoundTrip(const sdk::rest::HTTPRequest& request) override {
    urls.push_back(request.url);
    sdk::rest::HTTPResponse response;
    response.statusCode = answer_.status;
    response.status = std::to_string(answer_.status);
    response.proto = "HTTP/1.1";
    response.body = answer_.body;
    return response;
  }

  std::vector<std::string> urls;

 private:
  testing_support::Answer answer_;
};

// Sets no `context_.refresh`, so the context's real refresh runs. The expired token comes from the
// base fixture's default.
class HostTokenRefreshTest : public TokenRefreshTest {
 protected:
  void Install(testing_support::Answer answer) {
    // Ownership is shared with the client, and the test keeps its own pointer to read `urls`
    // afterwards.
    identity_ = std::make_shared<IdentityService>(std::move(answer));
    client_ = std::make_unique<sdk::rest::HTTPClient>(identity_);
    // The default is a raw pointer, so `client_` has to stay alive for as long as it is installed.
    sdk::rest::SetDefaultHTTPClient(client_.get());
  }
  // Runs before the members are destroyed, so the process default does not point to a dead client
  // in later tests.
  ~HostTokenRefreshTest() override { sdk::rest::SetDefaultHTTPClient(nullptr); }

  // The four stored tokens: identity pair from the host record, UAA pair
  // from the Cloud Foundry record.
  std::vector<std::string> StoredTokens() {
    // Missing content is read as an empty object, so the tokens come back as empty strings and the
    // parser does not fail on it.
    auto vk = nlohmann::json::parse(vk_->Content().value_or("{}"));
    auto cf = nlohmann::json::parse(cf_->Content().value_or("{}"));
    return {vk.value("IAMToken", ""), vk.value("IAMRefreshToken", ""), cf.value("AccessToken", ""),
            cf.value("RefreshToken", "")};
  }

  std::shared_ptr<IdentityService> identity_;
  std::unique_ptr<sdk::rest::HTTPClient> client_;
};

TEST_F(HostTokenRefreshTest, NewTokensAreStoredInBothHostFiles) {
  // The answer's tokens carry no scheme. The stored access and UAA tokens gain the `Bearer `
  // prefix, and the two refresh tokens are stored as they came.
  Install({200, R"({"access_token":"iam-2","refresh_token":"iam-refresh-2","uaa_token":"uaa-2",
                    "uaa_refresh_token":"uaa-refresh-2","token_type":"Bearer"})"});
  auto endpoint = GetZorvanEndpoint(context_);
  ASSERT_TRUE(postKeys(endpoint).ok());
  // Comparing the whole list also proves that the identity service was asked once.
  EXPECT_EQ(identity_->urls,
            (std::vector<std::string>{"https://iam.us-south.velmora.example/oidc/token"}));
  EXPECT_EQ(StoredTokens(), (std::vector<std::string>{"Bearer iam-2", "iam-refresh-2",
                                                      "Bearer uaa-2", "uaa-refresh-2"}));
  EXPECT_EQ(service_.Requests().at(0).Header("Authorization"), "Bearer iam-2");
  EXPECT_EQ(clock_.sleeps.size(), 1u);
}

TEST_F(HostTokenRefreshTest, FailedRefreshLeavesTheStoredTokensAlone) {
  Install({400, R"({"errorCode":"VKNIM0407E","errorMessage":"refresh token expired"})"});
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // Has to be read before the call, as a refresh would overwrite the files.
  auto before = StoredTokens();
  auto status = service->Clusters().GetAllClusters();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, kLoginTokenExpired);
  EXPECT_EQ(identity_->urls.size(), 1u);
  EXPECT_EQ(StoredTokens(), before);
  // Shows that the snapshot held the real expired token. Without this, two sets of empty strings
  // would also compare equal.
  EXPECT_EQ(before[0], BearerJWT(R"({"exp":1600000000})"));
  EXPECT_TRUE(service_.Requests().empty());
}

}  // namespace
}  // namespace cs::resources
