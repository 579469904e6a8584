// The emulator as a service: authentication, state changes, error bodies,
// fault injection, the journal, token endpoints and downloads, spoken to
// over real HTTPS on a loopback port.
#include <zip.h>

#include <chrono>

#include "e2e/e2e_fixture.h"
#include "sdk/base/base64.h"

namespace {

using nlohmann::json;

// The claims segment of a JWT.
json Claims(const std::string& token) {
  // Works on "header.claims.signature": dropping everything through the first dot leaves
  // "claims.signature", and cutting at the next dot leaves "claims". The caller must strip a
  // leading "Bearer " if the header itself matters; the claims come out the same either way.
  std::string segment = token.substr(token.find('.') + 1);
  segment = segment.substr(0, segment.find('.'));
  // JWT segments use the URL-safe alphabet and carry no '=' padding, so both options have to be
  // given.
  auto decoded = sdk::DecodeBase64(segment, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
  // A segment that fails to decode becomes an empty string, which json::parse rejects with an
  // exception, so a test never goes on with made-up claims.
  return json::parse(decoded.value_or(""));
}

// GoogleTest builds a new fixture object for each test, so each one starts its own emulator
// process and may change clusters, settings or faults without affecting the others.
class EmulatorAPI : public ::testing::Test {
 protected:
  // The order of these three members matters: members are initialized in declaration order, token_
  // is requested from the running emulator_, and account_ is read out of token_.
  e2e::Emulator emulator_;
  std::string token_ = emulator_.BearerToken();
  // The 7 skipped characters are "Bearer ", which leaves the bare JWT for Claims().
  std::string account_ = Claims(token_.substr(7))["account"]["bss"];

  // The account header has to name the account in the token's claims; the first test shows a
  // different one being refused with 403.
  httplib::Headers Auth() const {
    return {{"Authorization", token_}, {"X-Auth-Resource-Account", account_}};
  }
  httplib::Result Get(const std::string& path) const {
    return emulator_.Client()->Get(path.c_str(), Auth());
  }
  // The body is sent with POST and PUT only. Any method other than POST, PUT or DELETE is sent as
  // a GET.
  httplib::Result Send(const std::string& method, const std::string& path,
                       const std::string& body = "") const {
    auto client = emulator_.Client();
    if (method == "POST") return client->Post(path.c_str(), Auth(), body, "application/json");
    if (method == "PUT") return client->Put(path.c_str(), Auth(), body, "application/json");
    if (method == "DELETE") return client->Delete(path.c_str(), Auth());
    return client->Get(path.c_str(), Auth());
  }
  // Needs a response that arrived, since the result is dereferenced without a check, and a JSON
  // body, since the parse throws otherwise. Error answers go through ExpectServiceError() instead.
  static json Body(const httplib::Result& response) { return json::parse(response->body); }
};

// An error body of the service: incident ID, code and description present.
void ExpectServiceError(const httplib::Result& response, int status, const std::string& code) {
  // A failed ASSERT leaves only this helper; the calling test carries on with its next statement.
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, status) << response->body;
  // With exceptions turned off, a body that is not JSON yields a discarded value. The is_object()
  // check then fails and prints the text instead of ending the test with a parse error.
  json body = json::parse(response->body, nullptr, false);
  ASSERT_TRUE(body.is_object()) << response->body;
  // value() substitutes the empty string for a missing key, so an absent field and an empty one
  // both fail here.
  EXPECT_FALSE(body.value("incidentID", "").empty()) << response->body;
  EXPECT_EQ(body.value("code", ""), code) << response->body;
  EXPECT_FALSE(body.value("description", "").empty()) << response->body;
  EXPECT_TRUE(body.contains("type"));
}

TEST_F(EmulatorAPI, RequestsNeedAValidUnexpiredTokenOfTheirAccount) {
  // A lifetime of -60 seconds puts the expiry a minute before the time of issue, so the token is
  // expired at once and the test need not wait. token_ was issued earlier by the fixture and stays
  // valid.
  emulator_.Hook("PUT", "/_emulator/token-lifetime", {{"seconds", -60}});
  std::string expired = emulator_.BearerToken();
  emulator_.Hook("PUT", "/_emulator/token-lifetime", {{"seconds", 3600}});
  // Overwrites the last four characters, which belong to the signature. Header and claims stay as
  // issued, so only the signature check can tell this token from the real one.
  std::string forged = token_.substr(0, token_.size() - 4) + "AAAA";

  struct Case {
    const char* name;
    httplib::Headers headers;
    int status;
    const char* code;
  };
  // The first four cases fail on identity and get 401. The last one carries the valid token with a
  // foreign account, so the caller is known but not allowed, which is 403.
  const Case cases[] = {
      {"no token", {}, 401, "E0003"},
      {"not a JWT", {{"Authorization", "Bearer abc"}}, 401, "E0003"},
      {"forged signature", {{"Authorization", forged}}, 401, "E0003"},
      {"expired", {{"Authorization", expired}}, 401, "E0003"},
      {"other account",
       {{"Authorization", token_}, {"X-Auth-Resource-Account", "other"}},
       403,
       "E0004"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes through a bare client because Get() would add the fixture's valid headers to the
    // request.
    ExpectServiceError(emulator_.Client()->Get("/v1/clusters", c.headers), c.status, c.code);
  }
  auto ok = Get("/v1/clusters");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  EXPECT_TRUE(Body(ok).is_array());
  // The probe and the repository listing need no identity.
  EXPECT_EQ(emulator_.Client()->Get("/v1/config")->status, 200);
  EXPECT_EQ(emulator_.Client()->Get("/vk/list/container-service")->status, 200);
}

TEST_F(EmulatorAPI, CreatedClusterDeploysOverReadsAndIsRemoved) {
  json config = {{"name", "e2e-one"},        {"dataCenter", "dal10"},
                 {"noSubnet", false},        {"masterVersion", "1.10"},
                 {"machineType", "u2c.2x4"}, {"privateVlan", "2234945"},
                 {"publicVlan", "2234947"},  {"isolation", "public"},
                 {"workerNum", 2},           {"prefix", ""}};
  auto created = Send("POST", "/v1/clusters", config.dump());
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  std::string id = Body(created)["id"];

  std::vector<std::string> states;
  // Each read moves the deployment one step on: requested, deploying, normal, and then it stays
  // normal. A further read of this cluster before the loop would shift the expected list.
  for (int i = 0; i < 4; ++i) states.push_back(Body(Get("/v1/clusters/e2e-one"))["state"]);
  EXPECT_EQ(states, (std::vector<std::string>{"requested", "deploying", "normal", "normal"}));
  // Looks the cluster up by its ID, where the reads above used its name; the service accepts both.
  json cluster = Body(Get("/v1/clusters/" + id + "?showResources=false"));
  EXPECT_EQ(cluster["name"], "e2e-one");
  // The request asked for the short version "1.10"; the service filled in the full one.
  EXPECT_EQ(cluster["masterKubeVersion"], "1.10.1_1520");
  EXPECT_EQ(cluster["workerCount"], 2);
  EXPECT_EQ(Body(Get("/v1/clusters/e2e-one/workers")).size(), 2u);

  // Has to come before the removal: the name is refused as a duplicate only while the first
  // cluster exists.
  ExpectServiceError(Send("POST", "/v1/clusters", config.dump()), 409, "E0012");
  auto removed = Send("DELETE", "/v1/clusters/e2e-one?deleteResources=true");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->status, 204);
  ExpectServiceError(Get("/v1/clusters/e2e-one"), 404, "E0006");
}

TEST_F(EmulatorAPI, InvalidBodiesGetTheServiceErrorBody) {
  struct Case {
    const char* name;
    std::string body;
    const char* code;
  };
  // Bodies from "unknown location" on are complete apart from the one value or omission under
  // test, so that an earlier check does not answer with a different code. For instance, the VLAN
  // case has a valid location and machine type, leaving only the VLAN to object to.
  const Case cases[] = {
      {"empty body", "", "E0011"},
      {"not JSON", "{", "E0011"},
      {"wrong type", R"({"name":"x","workerNum":"two"})", "E0011"},
      {"no name", R"({"dataCenter":"dal10"})", "E0013"},
      {"bad name", R"({"name":"1-bad"})", "E0014"},
      {"unknown version", R"({"name":"v","masterVersion":"0.1"})", "E0040"},
      {"unknown location",
       R"({"name":"l","dataCenter":"mars01","machineType":"u2c.2x4","workerNum":1})", "E0021"},
      {"unknown machine type",
       R"({"name":"m","dataCenter":"dal10","machineType":"huge","workerNum":1})", "E0022"},
      {"standard machine type without a location",
       R"({"name":"s","machineType":"u2c.2x4","workerNum":1})", "E0023"},
      {"VLAN of another location",
       R"({"name":"n","dataCenter":"dal10","machineType":"u2c.2x4","workerNum":1,"privateVlan":"1502180"})",
       "E0020"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets status 400, so the code is what shows which check refused the body.
    ExpectServiceError(Send("POST", "/v1/clusters", c.body), 400, c.code);
  }
  ExpectServiceError(Send("PUT", "/v1/clusters/prod-east", R"({"action":"explode"})"), 400,
                     "E0042");
  ExpectServiceError(Get("/v1/workers/no-such-worker"), 404, "E0007");
  // Neither the cluster nor the worker exists; the answer names the cluster (E0006), not the
  // worker (E0007).
  ExpectServiceError(Send("PUT", "/v1/clusters/nope/workers/w1", R"({"action":"reload"})"), 404,
                     "E0006");
  ExpectServiceError(Get("/v1/no/such/thing"), 404, "E0001");
}

TEST_F(EmulatorAPI, ChangesReallyChangeTheState) {
  // Master update: pending target, deploying, then the new master version.
  ASSERT_EQ(
      Send("PUT", "/v1/clusters/legacy-app", R"({"action":"update","version":"1.9"})")->status,
      200);
  // Both fields are taken from a single read because reading advances the update: this read still
  // shows "deploying" with the target, and the next one already reports the new master version.
  json cluster = Body(Get("/v1/clusters/legacy-app"));
  EXPECT_EQ(cluster["state"], "deploying");
  EXPECT_EQ(cluster["targetVersion"], "1.9.7");
  EXPECT_EQ(Body(Get("/v1/clusters/legacy-app"))["masterKubeVersion"], "1.9.7_1520");

  // Worker reload and removal.
  std::string worker = "kube-dal10-crf4c9a26d7a-w3";
  ASSERT_EQ(
      Send("PUT", "/v1/clusters/prod-east/workers/" + worker, R"({"action":"reload"})")->status,
      200);
  // Reads advance a worker as well: the first after the reload shows "reloading", the second
  // "normal". Swapping or repeating these lines changes the result.
  EXPECT_EQ(Body(Get("/v1/workers/" + worker))["state"], "reloading");
  EXPECT_EQ(Body(Get("/v1/workers/" + worker))["state"], "normal");
  ASSERT_EQ(Send("DELETE", "/v1/clusters/prod-east/workers/" + worker)->status, 204);
  EXPECT_EQ(Body(Get("/v1/clusters/prod-east"))["workerCount"], 2);

  // Logging configuration: create, update by id, delete.
  auto created = Send(
      "POST", "/v1/logging/prod-east/loggingconfig/namespaces",
      R"({"namespace":"dev","loggingType":"syslog","remoteLogServer":"h","remoteLogPort":514})");
  ASSERT_EQ(created->status, 201) << created->body;
  std::string id = Body(created)["id"];
  // The last path segment is the namespace here, while the DELETE below puts the configuration's
  // ID in the same place.
  auto updated = Send("PUT", "/v1/logging/prod-east/loggingconfig/namespaces/dev",
                      R"({"namespace":"dev","remoteLogPort":1514})");
  EXPECT_EQ(Body(updated)["remoteLogPort"], 1514);
  ASSERT_EQ(Send("DELETE", "/v1/logging/prod-east/loggingconfig/namespaces/" + id)->status, 204);
  // The two entries left were there before this test, so the created one is gone.
  EXPECT_EQ(Body(Get("/v1/logging/prod-east/loggingconfig")).size(), 2u);

  // Binding a service instance, then unbinding it in the dedicated form.
  auto bound = Send("POST", "/v1/clusters/prod-east/services",
                    R"({"serviceInstanceGUID":"orders-db","namespaceID":"dev"})");
  ASSERT_EQ(bound->status, 201) << bound->body;
  EXPECT_EQ(Body(bound)["secretName"], "binding-orders-db");
  // The listing by namespace shows just the new binding; the one for the whole cluster below also
  // includes a binding outside "dev".
  EXPECT_EQ(Body(Get("/v1/clusters/prod-east/services/dev")).size(), 1u);
  EXPECT_EQ(Body(Get("/v1/clusters/prod-east/services")).size(), 2u);
  auto unbound = Send("DELETE", "/v1/dedicated/clusters/prod-east/services/dev/orders-db");
  // Compares the whole object, so an additional or missing field fails as well.
  EXPECT_EQ(Body(unbound),
            (json{{"serviceKeyGUID", "kube-orders-db"}, {"serviceKeyShouldBeDeleted", true}}));

  // User subnet with a slash in the path.
  ASSERT_EQ(Send("POST", "/v1/clusters/prod-east/usersubnets",
                 R"({"cidr":"172.30.0.0/24","vlan_id":"2234945"})")
                ->status,
            201);
  ASSERT_EQ(
      Send("DELETE", "/v1/clusters/prod-east/usersubnets/172.30.0.0/24/vlans/2234945")->status,
      204);

  // ALB disable and enable.
  std::string alb = "public-crf4c9a26d7a0c4b0db0e6a0f1b7e3c111-alb1";
  // DELETE disables the ALB and does not remove it: it can still be read afterwards, with "enable"
  // false.
  Send("DELETE", "/v1/alb/albs/" + alb);
  EXPECT_EQ(Body(Get("/v1/alb/albs/" + alb))["enable"], false);
  Send("POST", "/v1/alb/albs", json{{"albID", alb}, {"enable", true}}.dump());
  EXPECT_EQ(Body(Get("/v1/alb/albs/" + alb))["state"], "enabled");
}

TEST_F(EmulatorAPI, FaultsAnswerMatchingRequestsThenStop) {
  // The path is a regular expression. "[^/]+" stands for exactly one further segment, so
  // "/v1/clusters/prod-east" matches and "/v1/clusters" does not.
  emulator_.AddFault({{"method", "GET"},
                      {"path", "/v1/clusters/[^/]+"},
                      {"count", 2},
                      {"status", 503},
                      {"body", "busy"},
                      {"contentType", "text/plain"}});
  EXPECT_EQ(Get("/v1/clusters")->status, 200);                          // path does not match
  EXPECT_EQ(Send("PUT", "/v1/clusters/prod-east", "{}")->status, 400);  // method does not match
  // The two requests above did not match and so did not use up the count of 2. Both reads in this
  // loop are faulted, and the one after it reaches the service again.
  for (int i = 0; i < 2; ++i) {
    auto faulted = Get("/v1/clusters/prod-east");
    EXPECT_EQ(faulted->status, 503);
    EXPECT_EQ(faulted->body, "busy");
    EXPECT_EQ(faulted->get_header_value("Content-Type"), "text/plain");
  }
  EXPECT_EQ(Get("/v1/clusters/prod-east")->status, 200);

  // Without a count the fault fires once. Dropping the connection leaves the client with no
  // response at all, so the result itself tests false, and the next request succeeds.
  emulator_.AddFault({{"path", "/v1/kube-versions"}, {"drop", true}});
  EXPECT_FALSE(Get("/v1/kube-versions"));
  EXPECT_TRUE(Get("/v1/kube-versions"));

  // Status 0 leaves the regular answer in place, so this fault only delays it: the request still
  // returns 200.
  emulator_.AddFault({{"path", "/v1/datacenters"}, {"status", 0}, {"delayMs", 300}});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Get("/v1/datacenters")->status, 200);
  // Only a lower bound is checked, since a busy machine may take longer than the 300 ms delay.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

  // An unbalanced "(" is not a valid regular expression and is refused when the fault is added.
  // The request is posted directly because AddFault() discards the response and its status.
  auto refused =
      emulator_.Client()->Post("/_emulator/faults", R"({"path":"("})", "application/json");
  EXPECT_EQ(refused->status, 400);
}

TEST_F(EmulatorAPI, JournalRecordsWhatClientsSentUntilCleared) {
  // Starts from an empty journal so that entries 0 and 1 are the two requests that follow.
  emulator_.ClearRequests();
  Send("POST", "/v1/clusters/prod-east/vlans/2234947?size=8", "");
  Get("/v1/clusters/prod-east?showResources=true");
  json journal = emulator_.Requests();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0]["method"], "POST");
  EXPECT_EQ(journal[0]["path"], "/v1/clusters/prod-east/vlans/2234947");
  // "path" leaves out the query, "query" holds it parsed with the values as strings ("8", not 8),
  // and "target" keeps path and query together as sent.
  EXPECT_EQ(journal[0]["query"], (json{{"size", "8"}}));
  EXPECT_EQ(journal[0]["headers"]["Authorization"], token_);
  EXPECT_EQ(journal[1]["target"], "/v1/clusters/prod-east?showResources=true");
  // The new subnet shows among the cluster's resources.
  bool found = false;
  json withResources = Body(Get("/v1/clusters/prod-east?showResources=true"));
  // The request asked for 8 addresses, which is a /29: 32 - 29 = 3 host bits and 2^3 = 8. Subnet
  // 1602829 is left out so that it cannot pass for the new one.
  for (const auto& vlan : withResources["vlans"])
    for (const auto& subnet : vlan["subnets"])
      found |= vlan["id"] == "2234947" && subnet["cidr"].get<std::string>().ends_with("/29") &&
               subnet["id"] != "1602829";
  EXPECT_TRUE(found) << withResources.dump();
  Send("PUT", "/v1/clusters/prod-east/workers/kube-dal10-crf4c9a26d7a-w1",
       R"({"action":"os_reboot"})");
  // The body is recorded as the text that was sent, so it is compared as a string. back() picks
  // the latest entry, because the resource read above was recorded too.
  EXPECT_EQ(emulator_.Requests().back()["body"], R"({"action":"os_reboot"})");
  emulator_.ClearRequests();
  EXPECT_TRUE(emulator_.Requests().empty());
}

TEST_F(EmulatorAPI, TokenEndpointsGrantAndRefuseLikeTheIdentityService) {
  auto client = emulator_.Client();
  // The credentials stay with this client object, so all grants below go through it instead of a
  // new client for each request.
  client->set_basic_auth("vk", "x");
  auto grant = [&](httplib::Params form) { return client->Post("/oidc/token", form); };

  // The response type asks for two sets of tokens at once; the uaa_token and uaa_refresh_token
  // used further down come from its "uaa" part.
  auto byKey = grant({{"grant_type", "urn:orvane:params:oauth:grant-type:apikey"},
                      {"apikey", e2e::kDemoAPIKey},
                      {"response_type", "cloud_iam,uaa"}});
  ASSERT_EQ(byKey->status, 200) << byKey->body;
  json tokens = json::parse(byKey->body);
  json claims = Claims(tokens["access_token"]);
  EXPECT_EQ(tokens["token_type"], "Bearer");
  EXPECT_FALSE(claims["iam_id"].get<std::string>().empty());
  EXPECT_TRUE(claims["account"].contains("bss"));
  EXPECT_TRUE(claims["account"].contains("ims"));
  // The lifetime is the difference between expiry and issue, so the check does not depend on the
  // clock of the machine running the test.
  EXPECT_EQ(claims["exp"].get<int64_t>() - claims["iat"].get<int64_t>(), 3600);
  EXPECT_EQ(Claims(tokens["uaa_token"])["user_name"], "demo@velmora.example");

  auto refreshed = grant({{"grant_type", "refresh_token"},
                          {"refresh_token", tokens["refresh_token"]},
                          {"response_type", "cloud_iam,uaa"}});
  ASSERT_EQ(refreshed->status, 200);
  auto byPassword = grant({{"grant_type", "password"},
                           {"username", "demo@velmora.example"},
                           {"password", "demo-password"}});
  ASSERT_EQ(byPassword->status, 200);

  struct Case {
    httplib::Params form;
    const char* code;
  };
  const Case refusals[] = {
      {{{"grant_type", "urn:orvane:params:oauth:grant-type:apikey"}, {"apikey", "nope"}},
       "VKNIM0415E"},
      {{{"grant_type", "refresh_token"}, {"refresh_token", "stale"}}, "VKNIM0407E"},
      {{{"grant_type", "password"}, {"username", "demo@velmora.example"}, {"password", "x"}},
       "VKNIM0602E"},
      {{{"grant_type", "magic"}}, "VKNIM0400E"},
  };
  // All refusals share status 400; the errorCode tells a bad key, refresh token, password and
  // grant type apart.
  for (const auto& refusal : refusals) {
    auto refused = grant(refusal.form);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(json::parse(refused->body)["errorCode"], refusal.code);
  }
  // This endpoint is called with another client name and an empty password, so it needs a client
  // of its own.
  auto uaa = emulator_.Client();
  uaa->set_basic_auth("cf", "");
  auto uaaRefresh =
      uaa->Post("/oauth/token", httplib::Params{{"grant_type", "refresh_token"},
                                                {"refresh_token", tokens["uaa_refresh_token"]}});
  ASSERT_EQ(uaaRefresh->status, 200);
  // The token type is lower case here and "Bearer" at /oidc/token; the comparison is
  // case-sensitive. The refusal below differs too, reporting under "error" instead of "errorCode".
  EXPECT_EQ(json::parse(uaaRefresh->body)["token_type"], "bearer");
  auto uaaRefused = uaa->Post(
      "/oauth/token", httplib::Params{{"grant_type", "refresh_token"}, {"refresh_token", "stale"}});
  EXPECT_EQ(json::parse(uaaRefused->body)["error"], "invalid-token");
}

TEST_F(EmulatorAPI, KubeConfigArchiveHoldsConfigurationAndCertificates) {
  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin ? "admin" : "normal");
    auto archive = Get(std::string("/v1/clusters/prod-east/config") + (admin ? "/admin" : ""));
    ASSERT_EQ(archive->status, 200);
    EXPECT_EQ(archive->get_header_value("Content-Type"), "application/zip");

    // Declared inside the loop, so the normal and the admin archive are unpacked into separate
    // directories and neither can supply a file the other lacks.
    e2e::TempDir dir;
    zip_error_t error;
    zip_source_t* source =
        zip_source_buffer_create(archive->body.data(), archive->body.size(), 0, &error);
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    ASSERT_NE(zip, nullptr);
    std::string yamlName, topDirectory;
    int pemFiles = 0;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
      std::string name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
      // For an entry "a/b.pem" this gives "a". The first entry sets the expected directory and all
      // later ones have to share it.
      std::string top = name.substr(0, name.find('/'));
      if (topDirectory.empty()) topDirectory = top;
      EXPECT_EQ(top, topDirectory);
      // Directory entries end in a slash. They have to precede the files inside them, because
      // opening an output file does not create its parent directory.
      if (name.back() == '/') {
        std::filesystem::create_directories(dir / name);
        continue;
      }
      zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
      // Room for 65536 bytes (1 << 16) per entry; the resize then trims the string to the number
      // of bytes actually read.
      std::string content(1 << 16, '\0');
      content.resize(static_cast<size_t>(zip_fread(file, content.data(), content.size())));
      zip_fclose(file);
      // The temporary stream is closed at the end of this statement, so the file is complete on
      // disk before kubectl reads it.
      std::ofstream(dir / name) << content;
      if (name.ends_with(".yml")) yamlName = name;
      if (name.ends_with(".pem")) ++pemFiles;
    }
    zip_close(zip);
    EXPECT_TRUE(topDirectory.starts_with("kubeConfig"));
    EXPECT_EQ(pemFiles, 3);  // authority, client certificate, client key
    ASSERT_FALSE(yamlName.empty());

    // env searches PATH for kubectl and exits with 127 when it is not there. --flatten replaces
    // references to certificate files with their contents, so the check for
    // client-certificate-data also shows that the YAML's references lead to the unpacked files.
    auto view = e2e::Run("/usr/bin/env", {"kubectl", "config", "view", "--raw", "--minify",
                                          "--flatten", "--kubeconfig", dir / yamlName});
    // Skipping returns from the whole test, so the remaining pass and the YAML checks after the
    // loop do not run either.
    if (view.exitStatus == 127) GTEST_SKIP() << "kubectl not installed";
    EXPECT_EQ(view.exitStatus, 0) << view.err;
    EXPECT_NE(view.out.find("current-context: prod-east"), std::string::npos) << view.out;
    EXPECT_NE(view.out.find("client-certificate-data"), std::string::npos) << view.out;
  }
  auto yaml = Get("/v1/clusters/prod-east/config?format=yaml");
  ASSERT_EQ(yaml->status, 200);
  EXPECT_NE(yaml->body.find("certificate-authority-data:"), std::string::npos);
  ExpectServiceError(Get("/v1/clusters/nope/config"), 404, "E0006");
}

TEST_F(EmulatorAPI, SettingsHooksDriveProbeListingMessagesAndDedicatedMode) {
  // This error has its text in "errorMessage", a different shape from the one ExpectServiceError()
  // checks.
  auto probe = emulator_.Client()->Get("/v2/config");
  EXPECT_EQ(probe->status, 404);
  EXPECT_FALSE(json::parse(probe->body)["errorMessage"].get<std::string>().empty());

  // json::array makes the body a list with one entry; nested braces alone could be taken for an
  // object or a list.
  emulator_.Hook("PUT", "/_emulator/plugin-versions",
                 json::array({{{"version", "0.1.404"}, {"updated", "2027-01-01T00:00:00Z"}}}));
  EXPECT_EQ(
      json::parse(emulator_.Client()->Get("/vk/list/container-service")->body).back()["version"],
      "0.1.404");

  EXPECT_EQ(Body(Get("/v1/messages")).size(), 2u);
  // An empty array is not null, so Hook() sends "[]" as the body; its default argument would send
  // an empty one.
  emulator_.Hook("PUT", "/_emulator/messages", json::array());
  EXPECT_EQ(Get("/v1/messages")->body, "[]");

  EXPECT_EQ(Body(Get("/v1/dedicated/config")), (json{{"domain", ""}, {"dnsIp", ""}}));
  // Asked before dedicated mode is switched on, the route is refused; the same request succeeds
  // after the hook below.
  ExpectServiceError(Get("/v1/dedicated/datacenter"), 403, "E0070");
  emulator_.Hook("PUT", "/_emulator/dedicated", {{"enabled", true}});
  EXPECT_FALSE(Body(Get("/v1/dedicated/config"))["domain"].get<std::string>().empty());
  EXPECT_EQ(Body(Get("/v1/dedicated/datacenter")), json::array({"dal10"}));
}

TEST(EmulatorProcess, StatePersistsAcrossRestartsAndShutdownIsClean) {
  // Declared ahead of both emulators and therefore destroyed after them, so the state file's
  // directory outlasts every process using it.
  e2e::TempDir dir;
  std::string state = dir / "state.json";
  {
    e2e::Emulator first({"--state", state}, /*tls=*/false);
    auto client = first.Client();
    httplib::Headers auth = {{"Authorization", first.BearerToken()}};
    auto created = client->Post("/v1/clusters", auth, R"({"name":"kept"})", "application/json");
    ASSERT_EQ(created->status, 201) << created->body;
    // Stopped explicitly to check the exit status and to end the process before the second one
    // opens the same state file. The destructor's own Stop() then finds no child and does nothing
    // more.
    EXPECT_EQ(first.Stop(), 0);
  }
  e2e::Emulator second({"--state", state}, /*tls=*/false);
  auto client = second.Client();
  // Uses a token issued by the second process, so the test relies only on the cluster having been
  // kept, not on old tokens staying valid.
  auto kept = client->Get("/v1/clusters/kept", {{"Authorization", second.BearerToken()}});
  ASSERT_EQ(kept->status, 200);
  EXPECT_EQ(json::parse(kept->body)["name"], "kept");
}

}  // namespace
