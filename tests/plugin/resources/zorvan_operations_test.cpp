// The operations catalogue against a loopback service: method, request
// target and body of each operation, and the operations with logic.
#include "plugin/resources/zorvan_operations.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/resources/service_fixture.h"

namespace cs::resources {
namespace {

using testing_support::Answer;
using testing_support::Received;
using testing_support::ServiceTest;

// One row of the catalogue: a call on the service API and the single request it must produce. The
// body is compared as exact text, so field order and the presence of empty fields are part of the
// expectation.
struct OperationCase {
  const char* name;
  // Brings operations with different result types to one signature. The rows use generic lambdas,
  // which are instantiated for `ServiceApi&` when they are stored here.
  std::function<sdk::Status(ServiceApi&)> call;
  const char* method;
  const char* target;  // after the "/v1" of the base URL
  const char* body;    // "" for none
};

// Drops the value and keeps success or the error, so an operation that returns a record fits the
// table next to those that return a plain status.
template <typename T>
sdk::Status statusOf(const sdk::Result<T>& result) {
  if (result.ok()) return sdk::Ok();
  return result.error();
}

// Lets GoogleTest print a row by its name. The struct holds a `std::function`, whose bytes would
// tell a reader nothing.
void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

class OperationTest : public ServiceTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTest, SendsMethodTargetAndBody) {
  // One answer that decodes as every result record: an object for records,
  // an array where the operation expects a list.
  service_.answer = [](const Received& request) {
    // A GET is answered with a list unless its target matches one of the exceptions.
    // `/v1/clusters/c1/workers` has no slash after `workers` and gets `[]`, while `/v1/workers/w1`
    // contains `/workers/` and gets `{}`. A new GET operation that returns a single record needs
    // an exception here, or its answer will not decode.
    bool list = request.method == "GET" &&
                request.target.find("showResources") == std::string::npos &&
                request.target.find("/workers/") == std::string::npos &&
                request.target.find("/alb/albs/") == std::string::npos &&
                request.target.find("/alb/clusters/") == std::string::npos &&
                request.target != "/v1/dedicated/config";
    return Answer{200, list ? "[]" : "{}"};
  };
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // Runs the row's call. Success matters as well as the request, because it shows that the chosen
  // empty answer could be decoded.
  auto status = GetParam().call(*service);
  ASSERT_TRUE(status.ok()) << status.error().message;
  auto requests = service_.Requests();
  // Exactly one request is allowed, so an operation that lists first and then acts does not fit
  // this table. Deleting a logging configuration by its ID is such a case and has its own test
  // below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, GetParam().method);
  EXPECT_EQ(requests[0].target, std::string("/v1") + GetParam().target);
  // For rows with an empty body this checks that nothing was sent, not even `{}`.
  EXPECT_EQ(requests[0].body, GetParam().body);
}

// The last argument names each test after its row. GoogleTest wants these names to be unique and
// made of letters, digits and underscores, so a new row has to follow that.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, OperationTest,
    testing::Values(
        OperationCase{"GetAllClusters",
                      [](auto& e) { return statusOf(e.Clusters().GetAllClusters()); }, "GET",
                      "/clusters", ""},
        OperationCase{"EachCluster",
                      [](auto& e) {
                        // The answer is an empty list, so the callback has nothing to receive.
                        // This row checks the request alone, which is the same as the one for
                        // `GetAllClusters`.
                        return e.Clusters().EachCluster({"name"}, [](const model::Cluster&) {});
                      },
                      "GET", "/clusters", ""},
        OperationCase{
            "GetCluster",
            [](auto& e) { return statusOf(e.Clusters().GetCluster("c1", ClusterView::kSummary)); },
            "GET", "/clusters/c1?showResources=false", ""},
        OperationCase{"CreateCluster",
                      [](auto& e) {
                        // Fields left unset still go out, as empty strings or `false`: the
                        // expected body has `"noSubnet":false` and `"masterVersion":""`. The
                        // update rows below leave theirs out instead.
                        return e.Clusters().CreateCluster(
                            {.Name = "c1", .DataCenter = "dal10", .WorkerNum = 1});
                      },
                      "POST", "/clusters",
                      R"({"name":"c1","dataCenter":"dal10","noSubnet":false,"masterVersion":"",)"
                      R"("machineType":"","privateVlan":"","publicVlan":"","isolation":"",)"
                      R"("workerNum":1,"prefix":""})"},
        OperationCase{"UpdateCluster", [](auto& e) { return e.Clusters().UpdateCluster("c1", {}); },
                      "PUT", "/clusters/c1", R"({"action":"update"})"},
        OperationCase{"UpdateClusterToAVersionAcrossMinors",
                      [](auto& e) {
                        // Compare the row before: with no options the body is just the action. A
                        // version and the force flag appear once they are set, and the version
                        // stays a string, so `1.10` does not shrink to 1.1.
                        return e.Clusters().UpdateCluster("c1", {.Version = "1.10", .Force = true});
                      },
                      "PUT", "/clusters/c1",
                      R"({"action":"update","version":"1.10","force":true})"},
        OperationCase{
            "RemoveClusterKeepingStorage",
            [](auto& e) { return e.Clusters().RemoveCluster("c1", ResourceRemoval::kKeep); },
            "DELETE", "/clusters/c1?deleteResources=false", ""},
        OperationCase{
            "RemoveCluster",
            [](auto& e) { return e.Clusters().RemoveCluster("c1", ResourceRemoval::kDelete); },
            "DELETE", "/clusters/c1?deleteResources=true", ""},
        OperationCase{"GetClusterWorkers",
                      [](auto& e) { return statusOf(e.Workers().GetClusterWorkers("c1")); }, "GET",
                      "/clusters/c1/workers", ""},
        OperationCase{"EachWorker",
                      [](auto& e) {
                        // As with `EachCluster`, the empty list means that the callback is not
                        // reached, and the field list leaves no mark on the request.
                        return e.Workers().EachWorker("c1", {"id"}, [](const model::Worker&) {});
                      },
                      "GET", "/clusters/c1/workers", ""},
        OperationCase{"AddClusterWorkers",
                      [](auto& e) {
                        // All six fields are set to distinct values, so a value written under the
                        // wrong name would show up in the body.
                        return e.Workers().AddClusterWorkers("c1", {.MachineType = "b1c.4x16",
                                                                    .PrivateVlan = "priv",
                                                                    .PublicVlan = "pub",
                                                                    .Isolation = "shared",
                                                                    .WorkerNum = 2,
                                                                    .Prefix = "kube"});
                      },
                      "POST", "/clusters/c1/workers",
                      R"({"machineType":"b1c.4x16","privateVlan":"priv","publicVlan":"pub",)"
                      R"("isolation":"shared","workerNum":2,"prefix":"kube"})"},
        OperationCase{"GetWorker", [](auto& e) { return statusOf(e.Workers().GetWorker("w1")); },
                      "GET", "/workers/w1", ""},
        OperationCase{"UpdateClusterWorker",
                      [](auto& e) {
                        // The enumerator is turned into the service's own word for the body. The
                        // other actions are covered in a separate test.
                        return e.Workers().UpdateClusterWorker("c1", "w1", WorkerAction::kOsReboot);
                      },
                      "PUT", "/clusters/c1/workers/w1", R"({"action":"os_reboot"})"},
        OperationCase{"RemoveClusterWorker",
                      [](auto& e) { return e.Workers().RemoveClusterWorker("c1", "w1"); }, "DELETE",
                      "/clusters/c1/workers/w1", ""},
        OperationCase{"GetKubeVersions",
                      [](auto& e) { return statusOf(e.Offerings().GetKubeVersions()); }, "GET",
                      "/kube-versions", ""},
        OperationCase{"GetDataCenters",
                      [](auto& e) { return statusOf(e.Offerings().GetDataCenters()); }, "GET",
                      "/datacenters", ""},
        OperationCase{"GetDedicatedDataCenters",
                      [](auto& e) { return statusOf(e.Offerings().GetDedicatedDataCenters()); },
                      "GET", "/dedicated/datacenter", ""},
        OperationCase{
            "GetDataCenterMachineTypes",
            [](auto& e) { return statusOf(e.Offerings().GetDataCenterMachineTypes("dal10")); },
            "GET", "/datacenters/dal10/machine-types", ""},
        OperationCase{"GetDataCenterVLANs",
                      [](auto& e) { return statusOf(e.Offerings().GetDataCenterVLANs("dal10")); },
                      "GET", "/datacenters/dal10/vlans", ""},
        OperationCase{"GetSubnets", [](auto& e) { return statusOf(e.Offerings().GetSubnets()); },
                      "GET", "/subnets", ""},
        OperationCase{"CreateClusterSubnet",
                      [](auto& e) { return e.Subnets().CreateClusterSubnet("c1", "8", "1502"); },
                      "POST", "/clusters/c1/vlans/1502?size=8", ""},
        OperationCase{"AddClusterSubnet",
                      [](auto& e) { return e.Subnets().AddClusterSubnet("c1", "77"); }, "PUT",
                      "/clusters/c1/subnets/77", ""},
        OperationCase{"GetClusterUserSubnet",
                      [](auto& e) { return statusOf(e.Subnets().GetClusterUserSubnet("c1")); },
                      "GET", "/clusters/c1/usersubnets", ""},
        OperationCase{"AddClusterUserSubnet",
                      [](auto& e) {
                        // The JSON name is `vlan_id`, with an underscore, unlike the camel case of
                        // the other bodies. In the removal row the same CIDR is part of the path,
                        // where its slash has to become `%2F` to stay within one segment.
                        return e.Subnets().AddClusterUserSubnet(
                            "c1", {.CIDR = "10.1.0.0/24", .VlanID = "v1"});
                      },
                      "POST", "/clusters/c1/usersubnets",
                      R"({"cidr":"10.1.0.0/24","vlan_id":"v1"})"},
        OperationCase{
            "RmClusterUserSubnet",
            [](auto& e) { return e.Subnets().RmClusterUserSubnet("c1", "10.1.0.0/24", "v1"); },
            "DELETE", "/clusters/c1/usersubnets/10.1.0.0%2F24/vlans/v1", ""},
        OperationCase{
            "ListBoundServicesOfANamespace",
            [](auto& e) { return statusOf(e.Bindings().ListBoundServices("c1", "default")); },
            "GET", "/clusters/c1/services/default", ""},
        OperationCase{"ListBoundServicesOfAllNamespaces",
                      [](auto& e) { return statusOf(e.Bindings().ListBoundServices("c1", "")); },
                      "GET", "/clusters/c1/services", ""},
        OperationCase{"BindServiceToNamespace",
                      [](auto& e) {
                        // The key fields are not set here and still go out as empty strings.
                        return statusOf(e.Bindings().BindServiceToNamespace(
                            "c1", {.ServiceInstanceGUID = "db", .NamespaceID = "ns"}));
                      },
                      "POST", "/clusters/c1/services",
                      R"({"serviceInstanceGUID":"db","namespaceID":"ns","serviceKeyJSON":"",)"
                      R"("serviceKeyGUID":""})"},
        OperationCase{"BindDedicatedServiceToNamespace",
                      [](auto& e) {
                        // The service key is itself JSON but travels as a string, so its quotes
                        // are escaped: `{"k":1}` becomes `"{\"k\":1}"` in the body. It must not be
                        // embedded as an object.
                        return statusOf(e.Bindings().BindDedicatedServiceToNamespace(
                            "c1", {.ServiceInstanceGUID = "db",
                                   .NamespaceID = "ns",
                                   .ServiceKeyJSON = "{\"k\":1}",
                                   .ServiceKeyGUID = "kg"}));
                      },
                      "POST", "/dedicated/clusters/c1/services",
                      R"({"serviceInstanceGUID":"db","namespaceID":"ns",)"
                      R"("serviceKeyJSON":"{\"k\":1}","serviceKeyGUID":"kg"})"},
        OperationCase{
            "UnbindServiceFromNamespace",
            [](auto& e) { return e.Bindings().UnbindServiceFromNamespace("c1", "ns", "db"); },
            "DELETE", "/clusters/c1/services/ns/db", ""},
        OperationCase{"UnbindDedicatedServiceFromNamespace",
                      [](auto& e) {
                        // Unlike its counterpart above, this operation returns a record, hence
                        // `statusOf`. The record tells the caller which service key was used and
                        // whether to delete it.
                        return statusOf(
                            e.Bindings().UnbindDedicatedServiceFromNamespace("c1", "ns", "db"));
                      },
                      "DELETE", "/dedicated/clusters/c1/services/ns/db", ""},
        OperationCase{"RegisterWebhook",
                      [](auto& e) {
                        // The path uses the first argument, `mycluster`. The `ClusterID` in the
                        // options is a different value on purpose of telling them apart, and it
                        // must appear in neither the path nor the body.
                        return e.Webhooks().RegisterWebhook("mycluster", {.ClusterID = "id-1",
                                                                          .Type = "slack",
                                                                          .URL = "https://hook",
                                                                          .Level = "Warning"});
                      },
                      "POST", "/clusters/mycluster/webhooks",
                      R"({"type":"slack","url":"https://hook","level":"Warning"})"},
        OperationCase{"ResetAPIKey", [](auto& e) { return e.Account().ResetAPIKey(); }, "POST",
                      "/keys", ""},
        OperationCase{"SetCredentials", [](auto& e) { return e.Account().SetCredentials(); },
                      "POST", "/credentials", ""},
        OperationCase{"UnsetCredentials", [](auto& e) { return e.Account().UnsetCredentials(); },
                      "DELETE", "/credentials", ""},
        OperationCase{"GetMessages", [](auto& e) { return statusOf(e.Account().GetMessages()); },
                      "GET", "/messages", ""},
        OperationCase{"IsDedicated", [](auto& e) { return statusOf(e.Account().IsDedicated()); },
                      "GET", "/dedicated/config", ""},
        OperationCase{"GetLoggingConfig",
                      [](auto& e) { return statusOf(e.Logging().GetLoggingConfig("c1")); }, "GET",
                      "/logging/c1/loggingconfig", ""},
        OperationCase{"CreateLoggingConfig",
                      [](auto& e) {
                        // The log source is used twice: as the last path segment and as a field of
                        // the body.
                        return statusOf(e.Logging().CreateLoggingConfig(
                            "c1", {.Namespace = "default",
                                   .LoggingType = "syslog",
                                   .RemoteLogServer = "logs.example",
                                   .RemoteLogPort = 514,
                                   .LogSource = "namespaces"}));
                      },
                      "POST", "/logging/c1/loggingconfig/namespaces",
                      R"({"namespace":"default","loggingType":"syslog",)"
                      R"("remoteLogServer":"logs.example","remoteLogPort":514,)"
                      R"("logSource":"namespaces"})"},
        OperationCase{"CreateLoggingConfigWithoutSource",
                      [](auto& e) {
                        // Without a log source the path ends in a bare slash, and the body leaves
                        // out the empty fields. That differs from cluster creation, where empty
                        // fields are sent.
                        return statusOf(e.Logging().CreateLoggingConfig(
                            "c1", {.Namespace = "default", .RemoteLogPort = 514}));
                      },
                      "POST", "/logging/c1/loggingconfig/",
                      R"({"namespace":"default","remoteLogPort":514})"},
        OperationCase{"UpdateLoggingConfigById",
                      [](auto& e) {
                        // With a log source other than `namespaces`, the configuration is
                        // addressed by that source and its ID, so the path ends in
                        // `kubernetes/abc`.
                        return statusOf(
                            e.Logging().UpdateLoggingConfig("c1", {.LoggingType = "syslog",
                                                                   .RemoteLogServer = "h",
                                                                   .RemoteLogPort = 514,
                                                                   .LogSource = "kubernetes",
                                                                   .ID = "abc"}));
                      },
                      "PUT", "/logging/c1/loggingconfig/kubernetes/abc",
                      R"({"loggingType":"syslog","remoteLogServer":"h","remoteLogPort":514,)"
                      R"("logSource":"kubernetes","id":"abc"})"},
        OperationCase{"UpdateLoggingConfigByNamespace",
                      [](auto& e) {
                        // No log source is given here, so the namespace decides: the path ends in
                        // `namespaces/default` and the body gains `"logSource":"namespaces"`. The
                        // ID `abc` is still sent in the body but plays no part in the path.
                        return statusOf(
                            e.Logging().UpdateLoggingConfig("c1", {.Namespace = "default",
                                                                   .LoggingType = "syslog",
                                                                   .RemoteLogServer = "h",
                                                                   .RemoteLogPort = 514,
                                                                   .ID = "abc"}));
                      },
                      "PUT", "/logging/c1/loggingconfig/namespaces/default",
                      R"({"namespace":"default","loggingType":"syslog","remoteLogServer":"h",)"
                      R"("remoteLogPort":514,"logSource":"namespaces","id":"abc"})"},
        OperationCase{
            "DeleteNamespaceLoggingConfig",
            [](auto& e) { return e.Logging().DeleteNamespaceLoggingConfig("c1", "default"); },
            "DELETE", "/logging/c1/loggingconfig/namespaces/default", ""},
        OperationCase{"GetALBTypes", [](auto& e) { return statusOf(e.Albs().GetALBTypes()); },
                      "GET", "/alb/albtypes", ""},
        OperationCase{"GetClusterALBs",
                      [](auto& e) { return statusOf(e.Albs().GetClusterALBs("c1")); }, "GET",
                      "/alb/clusters/c1", ""},
        OperationCase{"GetClusterALB",
                      [](auto& e) { return statusOf(e.Albs().GetClusterALB("alb-1")); }, "GET",
                      "/alb/albs/alb-1", ""},
        OperationCase{"ConfigureALBEnable",
                      [](auto& e) {
                        // The `Enable` flag selects the request. When it is true, the whole record
                        // is posted to `/alb/albs`, empty fields included; in the next row it is
                        // left false, and the call becomes a DELETE with the ID in the path and no
                        // body.
                        return e.Albs().ConfigureALB("alb-1", {.ALBID = "alb-1", .Enable = true});
                      },
                      "POST", "/alb/albs",
                      R"({"albID":"alb-1","clusterID":"","name":"","albType":"","enable":true,)"
                      R"("state":"","createdDate":"","numOfInstances":"","resize":false,)"
                      R"("albip":"","location":""})"},
        OperationCase{"ConfigureALBDisable",
                      [](auto& e) { return e.Albs().ConfigureALB("alb-1", {.ALBID = "alb-1"}); },
                      "DELETE", "/alb/albs/alb-1", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Names given by the user must stay one path segment or one query value, whatever characters they
// hold.
TEST_F(ServiceTest, UserValuesAddressExactlyOneResource) {
  service_.answer = [](const Received&) { return Answer{200, "{}"}; };
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // The name holds each character that would change the URL's structure. The slash would add a
  // segment, `?` and `#` would end the path, and a bare percent sign could be read as the start of
  // an escape, so `%e` has to become `%25e`.
  ASSERT_TRUE(service->Clusters().GetCluster("a/b?c#d%e f", ClusterView::kWithResources).ok());
  // Left unescaped, `8&size=64` would add a second `size` parameter. Encoded as `8%26size%3D64`,
  // it stays a single value.
  ASSERT_TRUE(service->Subnets().CreateClusterSubnet("c", "8&size=64", "v").ok());
  auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "/v1/clusters/a%2Fb%3Fc%23d%25e%20f?showResources=true");
  EXPECT_EQ(requests[1].target, "/v1/clusters/c/vlans/v?size=8%26size%3D64");
}

TEST_F(ServiceTest, DotNamesAreRefusedBeforeAnyRequest) {
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // The calls are wrapped so that they run one at a time in the loop below. They cover names in
  // different positions: `..` and `.` would be resolved as path steps by URL rules, and an empty
  // name would turn the request for one cluster into the path of the whole collection.
  std::vector<std::function<sdk::Status()>> calls = {
      [&] { return statusOf(service->Clusters().GetCluster("..", ClusterView::kWithResources)); },
      [&] { return service->Workers().RemoveClusterWorker("c1", "."); },
      [&] { return statusOf(service->Offerings().GetDataCenterVLANs("..")); },
      [&] { return service->Bindings().UnbindServiceFromNamespace("c1", "..", "db"); },
      [&] { return statusOf(service->Clusters().GetCluster("", ClusterView::kWithResources)); },
      [&] { return service->Workers().RemoveClusterWorker("c1", ""); },
  };
  for (auto& call : calls) {
    auto status = call();
    ASSERT_FALSE(status.ok());
    // Matches part of the message, since the rest may differ between the calls.
    EXPECT_NE(status.error().message.find("name a resource"), std::string::npos);
  }
  // Checked after the loop, so it covers all the calls: the refusal happens before anything is
  // sent.
  EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(ServiceTest, EveryWorkerActionGoesOutAsTheServicesWord) {
  // An empty 204 answer is enough, because the update asks for no result record.
  service_.answer = [](const Received&) { return Answer{204, ""}; };
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // A new `WorkerAction` has to be added here by hand, as the table is not derived from the
  // enumeration.
  const std::vector<std::pair<WorkerAction, std::string>> cases = {
      {WorkerAction::kOsReboot, "os_reboot"},
      {WorkerAction::kPowerCycle, "power_cycle"},
      {WorkerAction::kReload, "reload"},
      {WorkerAction::kUpdate, "update"},
  };
  for (const auto& [action, word] : cases) {
    ASSERT_TRUE(service->Workers().UpdateClusterWorker("c1", "w1", action).ok()) << word;
    // Looks at the latest request, because the service keeps those of earlier rounds. For
    // `kReload` the pieces join to `{"action":"reload"}`.
    EXPECT_EQ(service_.Requests().back().body, R"({"action":")" + word + R"("})");
  }
}

TEST_F(ServiceTest, LoggingConfigIsLookedUpByID) {
  // The GET serves the listing and any other method gets an empty 204, so one handler covers both
  // steps of a removal. The three entries differ in what they carry: both source and namespace, a
  // source alone, and a namespace alone.
  service_.answer = [](const Received& request) {
    if (request.method == "GET") {
      return Answer{200, R"([{"id":"one","logSource":"namespaces","namespace":"default"},
          {"id":"two","logSource":"kubernetes","remoteLogPort":514,"logSourcePaths":["/x"]},
          {"id":"three","namespace":"kube-system"}])"};
    }
    return Answer{204, ""};
  };
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // Picks one entry out of the listing by its ID. Its encoded form has no `logSourcePaths`, though
  // the service sent it, so a record read and written back this way does not carry that field.
  auto found = service->Logging().GetNamespaceConfig("c1", "two");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(model::Encode(*found), R"({"remoteLogPort":514,"logSource":"kubernetes","id":"two"})");

  // The DELETE each ID leads to after the listing; "" for none.
  struct Case {
    std::string id;
    std::string deleted;
  };
  // `one` has a source and is addressed by source and ID, even though it has a namespace too.
  // `TWO` finds nothing, because IDs are compared with regard to case.
  const std::vector<Case> cases = {
      {"two", "/v1/logging/c1/loggingconfig/kubernetes/two"},
      {"one", "/v1/logging/c1/loggingconfig/namespaces/one"},
      // Listed without a log source: addressed by its namespace.
      {"three", "/v1/logging/c1/loggingconfig/namespaces/kube-system"},
      {"TWO", ""},
  };
  for (const auto& c : cases) {
    // The service keeps the requests of earlier rounds and of the lookup above, so each round
    // notes where its own begin. A removal that succeeds adds two requests, one that finds nothing
    // adds one.
    const size_t before = service_.Requests().size();
    auto removed = service->Logging().DeleteLoggingConfig("c1", c.id);
    const auto requests = service_.Requests();
    std::vector<std::string> sent;
    for (size_t i = before; i < requests.size(); ++i)
      sent.push_back(requests[i].method + " " + requests[i].target);
    // The listing comes first, as it supplies the source or namespace that the DELETE path is
    // built from. For an unknown ID it is the only request, so nothing is deleted on a guess.
    std::vector<std::string> expected = {"GET /v1/logging/c1/loggingconfig"};
    if (!c.deleted.empty()) expected.push_back("DELETE " + c.deleted);
    EXPECT_EQ(sent, expected) << c.id;
    // The outcome follows from the same field: a removal succeeds exactly when a DELETE was
    // expected.
    EXPECT_EQ(removed.ok(), !c.deleted.empty()) << c.id;
    if (c.deleted.empty()) {
      EXPECT_EQ(removed.error().message, "Logging configuration not found.");
    }
  }
}

TEST_F(ServiceTest, ResultsAreDecodedAndUnusedAnswersMustStillExist) {
  // Answers by exact target, so a wrong path falls through to the empty 200 at the end and fails
  // to decode. That fallback is also what the creation at the end of this test receives.
  service_.answer = [](const Received& request) {
    if (request.target == "/v1/alb/clusters/c1") {
      return Answer{200, R"({"id":"c1","alb":[{"albID":"a1","enable":true},{"albID":"a2"}]})"};
    }
    if (request.target == "/v1/dedicated/clusters/c1/services/ns/db") {
      return Answer{200, R"({"serviceKeyGUID":"k1","serviceKeyShouldBeDeleted":true})"};
    }
    return Answer{200, ""};
  };
  auto service = MakeServiceApi(GetZorvanEndpoint(context_));
  // The service wraps the list in an object under `alb`, and the operation hands back the inner
  // list. The second entry has no `enable` field and must still decode.
  auto albs = service->Albs().GetClusterALBs("c1");
  ASSERT_TRUE(albs.ok());
  ASSERT_EQ(albs->size(), 2u);
  EXPECT_TRUE((*albs)[0].Enable);
  // Unlike the catalogue row, which checks the request, this follows the answer's two fields into
  // the record.
  auto unbound = service->Bindings().UnbindDedicatedServiceFromNamespace("c1", "ns", "db");
  ASSERT_TRUE(unbound.ok());
  EXPECT_EQ(unbound->ServiceKeyGUID, "k1");
  EXPECT_TRUE(unbound->ServiceKeyShouldBeDeleted);

  // The operation returns a plain status, and the caller sees no record. An empty 200 is still an
  // error, so a creation counts as done only when the service answers with a body.
  auto created = service->Clusters().CreateCluster({.Name = "c2"});
  ASSERT_FALSE(created.ok());
  EXPECT_EQ(created.error().message, "empty response body");
}

}  // namespace
}  // namespace cs::resources
