// The handlers through the dispatcher, over an in-memory context and the
// fake container service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.h"
#include "fakes/capturing_logger.h"
#include "fakes/command_fixture.h"
#include "fakes/fake_offering_api.h"
#include "fakes/memory_plugin_context.h"
#include "fakes/scoped_environment.h"
#include "fakes/string_ui.h"
#include "plugin/commands/command_line/command_failure.h"
#include "plugin/commands/dispatcher.h"
#include "plugin/commands/handlers/account.h"
#include "plugin/commands/handlers/cluster_handler.h"
#include "plugin/models/command_table.h"
#include "plugin/resources/endpoint_settings.h"

namespace cs::commands {
namespace {

// Runs command lines through the application object and compares the exit code, the exact text
// printed and the requests that reached the fake service. The tests set up the service's answers,
// call run() and then read output(), which holds the text of the latest run only. The request log,
// in contrast, grows over the runs of a test until it is cleared, so some tests look at its last
// entry. Where a test needs another context or other user input, it builds its own application,
// and a failing command then shows as a CommandFailure instead of exit code 1. The last test calls
// a helper directly, without the dispatcher.
model::Cluster cluster(std::string name, std::string master, std::string target) {
  model::Cluster c;
  c.ID = name + "-id";
  c.Name = name;
  c.State = "normal";
  c.CreatedDate = "not a date";
  c.WorkerCount = 2;
  c.DataCenter = "dal10";
  c.MasterKubeVersion = std::move(master);
  c.TargetVersion = std::move(target);
  return c;
}

// The service offers 1.8.11 and 1.9.7, the latter marked as the default; the version listings
// below depend on these two.
class HandlersTest : public fakes::CommandFixture {
 protected:
  HandlersTest() { service_.offerings.kubeVersions = {{1, 8, 11, false}, {1, 9, 7, true}}; }
};

// Comparing the sizes first makes sure that no table entry was dropped while the application was
// built; the loop then finds entries that were left without a handler.
TEST_F(HandlersTest, EveryTableCommandHasAnAction) {
  auto app = GetCLIApp(context_.Context(), ui());
  ASSERT_EQ(app.commands.size(), models::CLICommands().size());
  for (const auto& command : app.commands) EXPECT_TRUE(command.action) << command.Name();
}

// Cluster a runs 1.7.4_1502 with target 1.7.4 and gets no star, so the part after the underscore
// does not count as outdated. Clusters b and c are both behind, and the single hint names 1.9.2,
// the target of c, not the 1.8.1 of b.
TEST_F(HandlersTest, ClustersTableWithUpdateHintForTheLastOutdatedCluster) {
  service_.clusters.list = {cluster("a", "1.7.4_1502", "1.7.4"),
                            cluster("b", "1.7.4_1502", "1.8.1"), cluster("c", "1.8.0_1", "1.9.2"),
                            cluster("d", "1.9.2", "")};
  // A cluster without a state shows a dash in its column.
  service_.clusters.list[3].State = "";
  EXPECT_EQ(run({"clusters"}), 0);
  const std::string hint = std::string("* Run cluster-update to update to version 1.9.2. For ") +
                           "update steps and Kubernetes version notes, see the docs: " +
                           settings::ClusterReleaseNotesURL + "\n";
  // A column is as wide as its longest cell plus three blanks, except the last, which is not
  // padded to a width but still ends in three blanks. The creation date is not a valid date and is
  // printed as it came.
  EXPECT_EQ(output(),
            "OK\n"
            "Name   ID     State    Created      Workers   Datacenter   Version   \n"
            "a      a-id   normal   not a date   2         dal10        1.7.4_1502   \n"
            "b      b-id   normal   not a date   2         dal10        1.7.4_1502*   \n"
            "c      c-id   normal   not a date   2         dal10        1.8.0_1*   \n"
            "d      d-id   -        not a date   2         dal10        1.9.2   \n"
            "\n" +
                hint + "\n");
  // The whole table comes from one request.
  EXPECT_EQ(service_.calls.log, std::vector<std::string>{"EachCluster"});
}

TEST_F(HandlersTest, ClustersQuietAndEmpty) {
  // The logger has to exist before the run whose messages it is to catch.
  fakes::CapturingLogger trace;
  EXPECT_EQ(run({"clusters", "-s"}), 0);
  // With no clusters and a blank header each of the seven columns shrinks to its three blanks, 21
  // in all. The quiet form also leaves out the "OK" line.
  EXPECT_EQ(output(), std::string(7 * 3, ' ') + "\n");
  EXPECT_NE(trace.Text().find("Set header to blank\n"), std::string::npos);
  EXPECT_EQ(run({"clusters"}), 0);
  EXPECT_EQ(output(), "OK\nName   ID   State   Created   Workers   Datacenter   Version   \n");
  EXPECT_EQ(run({"clusters", "--json"}), 0);
  // An empty list is printed as null rather than [], and no newline follows. The JSON form also
  // uses another request than the table, as the next check shows.
  EXPECT_EQ(output(), "null");
  EXPECT_EQ(service_.calls.log.back(), "GetAllClusters");
}

// Covers the optional parts of the details: an empty ingress secret shows as a dash, and VLAN v2
// has no subnets and therefore no row, while v1 gets one row for each of its two.
TEST_F(HandlersTest, ClusterGetDetailsAddonsAndVlans) {
  model::Cluster c = cluster("prod", "1.8.0_1", "1.9.2");
  c.CreatedDate = "2017-09-25T14:44:18+0000";
  c.ServerURL = "https://m:1";
  c.IngressHostname = "prod.example";
  c.Addons = {{"kube-dns", true}, {"dashboard", false}};
  c.Vlans = {{"v1", {{"s", {}, true, false, "10.0.0.0/29"}, {"t", {}, false, true, "10.1.0.0/24"}}},
             {"v2", {}}};
  service_.clusters.list = {c};
  // The additional word after the flag does not make the command fail.
  EXPECT_EQ(run({"cluster-get", "prod", "--showResources", "extra"}), 0);
  EXPECT_EQ(output(),
            "Retrieving cluster prod and all it's resources...\n"
            "OK\n\n"
            "Name:\t\t\tprod\n"
            "ID:\t\t\tprod-id\n"
            "State:\t\t\tnormal\n"
            "Created:\t\t2017-09-25T14:44:18+0000\n"
            "Datacenter:\t\tdal10\n"
            "Master URL:\t\thttps://m:1\n"
            "Ingress subdomain:\tprod.example\n"
            "Ingress secret:\t\t-\n"
            "Workers:\t\t2\n"
            "Version:\t\t1.8.0_1* (1.9.2 latest)\n"
            "\n* Run cluster-update to update to version 1.9.2. For update steps and Kubernetes "
            "version notes, see the docs: " +
                std::string(settings::ClusterReleaseNotesURL) +
                "\n\n"
                "\nAddons\n"
                "Name        Enabled   \n"
                "kube-dns    true   \n"
                "dashboard   false   \n"
                "\nVLANs\n"
                "VLAN ID   Subnet CIDR   Public   User-managed   \n"
                "v1        10.0.0.0/29   true     false   \n"
                "v1        10.1.0.0/24   false    true   \n");
  EXPECT_EQ(service_.calls.log.back(), "GetCluster prod resources");
  EXPECT_EQ(run({"cluster-get", "prod", "--json", "--showResources"}), 0);
  // With --json the summary is requested even though --showResources is given.
  EXPECT_EQ(service_.calls.log.back(), "GetCluster prod summary");
  // The output starts with the object itself, without the "Retrieving" and "OK" lines, and ends at
  // its closing brace, so it can be parsed as it is.
  EXPECT_THAT(output(), testing::StartsWith("{\n    \"id\": \"prod-id\",\n"));
  EXPECT_EQ(output().back(), '}');
}

TEST_F(HandlersTest, ClusterGetWithoutNameOrWithAServiceError) {
  EXPECT_EQ(run({"cluster-get"}), 1);
  EXPECT_EQ(output(), "FAILED\nCluster name or id is required.\n\n");
  // The answer is a JSON error body. The description, the recovery hint, the code in brackets and
  // the incident id reach the user; the type does not.
  service_.calls.Fail(
      "",
      R"({"incidentID":"inc-9","code":"E0006","description":"The cluster was not found.","recoveryCLI":"Run 'vk cs clusters'.","type":"Provisioning"})");
  EXPECT_EQ(run({"cluster-get", "nope"}), 1);
  // The progress line comes before the request and so stays in front of the failure.
  EXPECT_EQ(output(),
            "Retrieving cluster nope...\nFAILED\n\nThe cluster was not found.  Run 'vk cs "
            "clusters'. (E0006)\nIncident ID: inc-9\n");
}

TEST_F(HandlersTest, KubeVersions) {
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(output(), "OK\nVersion   \n1.8.11   \n1.9.7 (default)   \n");
  // Two dashes are accepted for the short flag as well, and blank the header just as -s does for
  // the clusters.
  EXPECT_EQ(run({"kube-versions", "--s"}), 0);
  EXPECT_EQ(output(), "   \n1.8.11   \n1.9.7 (default)   \n");
}

// The first run finds a usable answer in the configuration of the fixture and sends no IsDedicated
// request.
TEST_F(HandlersTest, IsDedicatedUsesTheCacheOrAsksOnceAndStoresTheAnswer) {
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(service_.calls.log, std::vector<std::string>{"GetKubeVersions"});

  fakes::CapturingLogger trace;
  // A value that is no truth value is logged and then treated as no answer: the command still
  // succeeds, the service is asked before the versions are fetched, and the reply replaces the bad
  // value.
  ASSERT_TRUE(context_.PluginConfig().Set("api-is-dedicated", "maybe"));
  service_.calls.log.clear();
  service_.account.dedicated = {"dedicated.example", "10.0.0.1"};
  EXPECT_EQ(run({"kube-versions"}), 0);
  EXPECT_EQ(service_.calls.log, (std::vector<std::string>{"IsDedicated", "GetKubeVersions"}));
  EXPECT_NE(trace.Text().find("An error occurred while checking if the config is dedicated "
                              "strconv.ParseBool: parsing \"maybe\": invalid syntax"),
            std::string::npos);
  EXPECT_EQ(context_.PluginConfig().GetString("api-is-dedicated").value(), "true");
}

TEST_F(HandlersTest, OnlyHandlersWhoseCommandsDependOnTheAccountKindAskForIt) {
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"kube-versions"}, {"IsDedicated", "GetKubeVersions"}},
      {{"webhook-create", "--cluster", "c1", "--type", "slack", "--url", "u", "-s"},
       {"RegisterWebhook c1"}},
  };
  for (const auto& [line, requests] : cases) {
    // The setting is reset in each round because a command that asks also stores the answer, which
    // would hide a request in a later round.
    ASSERT_TRUE(context_.PluginConfig().Set("api-is-dedicated", ""));
    service_.calls.log.clear();
    EXPECT_EQ(run(line), 0) << line[0];
    EXPECT_EQ(service_.calls.log, requests) << line[0];
  }
}

// webhook-create is run here without its required parameters and still reports the missing login,
// so the login check comes before the check of the parameters.
TEST_F(HandlersTest, NotLoggedInFailsBeforeAnyRequest) {
  fakes::MemoryPluginContext loggedOut(R"({})", R"({"ConfigVersion": 3})");
  CliApp app = GetCLIApp(loggedOut.Context(), ui());
  for (const char* command : {"clusters", "webhook-create", "credentials-unset", "api-key-reset"}) {
    // These runs do not go through run(), so the text of the command before has to be cleared by
    // hand.
    ui_->ClearOutput();
    EXPECT_THROW(app.Run({"kube", command}), CommandFailure);
    EXPECT_EQ(output(), "FAILED\nThe client is not yet configured. Run `vk login`.\n\n");
  }
  EXPECT_TRUE(service_.calls.log.empty());
}

// Only the first missing parameter is reported. The type is missed although the URL is present,
// and the two failing runs send nothing, as the log holds just the one request of the third.
TEST_F(HandlersTest, WebhookCreateRequiredValuesInOrderAndDefaultLevel) {
  EXPECT_EQ(run({"webhook-create"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --cluster is required\n\n");
  EXPECT_EQ(run({"webhook-create", "--cluster", "c1", "--url", "u"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --type is required\n\n");
  EXPECT_EQ(run({"webhook-create", "--cluster", "c1", "--type", "teams", "--url", " https://h/x "}),
            0);
  EXPECT_EQ(output(), "OK\n");
  EXPECT_EQ(service_.calls.log, std::vector<std::string>{"RegisterWebhook c1"});
  // The blanks around the URL are removed, and the level is filled in because no flag gave one.
  const model::ClusterWebhook webhook{
      .ClusterID = "c1", .Type = "teams", .URL = "https://h/x", .Level = "Warning"};
  EXPECT_EQ(service_.webhooks.registered, std::vector<model::ClusterWebhook>{webhook});
}

TEST_F(HandlersTest, CredentialsSetSendsTheValuesOnlyAsClientCredentials) {
  EXPECT_EQ(run({"credentials-set", "--infrastructure-username", "u"}), 1);
  EXPECT_EQ(output(), "FAILED\nParameter --infrastructure-api-key is required\n\n");
  // One value follows its flag as a separate argument and the other is joined with '='; both forms
  // have to arrive alike.
  EXPECT_EQ(
      run({"credentials-set", "--infrastructure-username", "u", "--infrastructure-api-key=k3y"}),
      0);
  EXPECT_EQ(output(), "OK\n");
  // The log entry holds the bare request name; the values are found only in the credential fields
  // of the service.
  EXPECT_EQ(service_.calls.log, std::vector<std::string>{"SetCredentials"});
  EXPECT_EQ(service_.ironleafUsername, "u");
  EXPECT_EQ(service_.ironleafAPIKey, "k3y");
}

TEST_F(HandlersTest, ApiKeyResetAnsweredNoIsCancelled) {
  // This UI is loaded with the user's reply and takes the place of the fixture's, so the
  // application has to be built with it.
  fakes::StringUI ui("n\n");
  CliApp app = GetCLIApp(context_.Context(), *ui);
  EXPECT_THROW(app.Run({"kube", "api-key-reset"}), CommandFailure);
  EXPECT_EQ(ui.Output(), "Reset account API key? (Y/N)> n\nFAILED\nOperation cancelled\n\n");
}

TEST_F(HandlersTest, ApiViewAndUsage) {
  EXPECT_EQ(run({"api"}), 0);
  // The longest label, "Skip SSL Validation:", has 20 characters. With three blanks of spacing,
  // and three more for the empty second column, the blank header line is 26 blanks long.
  EXPECT_EQ(output(), std::string(26, ' ') + "\n" +
                          "API Endpoint:          " + resources::APIEndpointDefault() +
                          "   \nAPI Version:           v1   \n"
                          "Skip SSL Validation:   false   \n");
  EXPECT_EQ(run({"api", "a", "b"}), 1);
  EXPECT_THAT(output(), testing::StartsWith("FAILED\nIncorrect Usage.\n\nNAME:\n\t\tapi - "));
  // A plain http endpoint is refused unless --insecure is given.
  EXPECT_EQ(run({"api", "http://x"}), 1);
  EXPECT_EQ(output(),
            "FAILED\nEndpoint insecure requires --insecure argument to attempt to connect, "
            "endpoint is http://x\n\n");
}

TEST(GetDatacenterForAcctTest, DedicatedLocationOrFirstArgument) {
  // The fake keeps working with this object: it logs its requests here, and a failure set further
  // down takes effect on it.
  fakes::ServiceCalls calls;
  fakes::FakeOfferingApi offerings(calls);
  EXPECT_EQ(GetDatacenterForAcct(false, {"dal10", "x"}, offerings).value(), "dal10");
  EXPECT_EQ(GetDatacenterForAcct(false, {}, offerings).error().Text(),
            "This is a public account and requires the datacenter to be specified");
  // For a public account the answer comes from the arguments alone, without a request, whether it
  // succeeds or fails.
  EXPECT_TRUE(calls.log.empty());

  offerings.dedicatedLocations = {"dal12", "dal10"};
  // For a dedicated account the service decides: the first location listed is used and the
  // argument is ignored. An empty list is an error.
  EXPECT_EQ(GetDatacenterForAcct(true, {"ignored"}, offerings).value(), "dal12");
  offerings.dedicatedLocations.clear();
  EXPECT_FALSE(GetDatacenterForAcct(true, {}, offerings).ok());
  const std::string unreachable = "unable to connect to https://x/v1/dedicated/datacenter";
  calls.Fail("GetDedicatedDataCenters", unreachable);
  // A failed request is passed on with its text unchanged.
  EXPECT_EQ(GetDatacenterForAcct(true, {}, offerings).error().Text(), unreachable);
}

}  // namespace
}  // namespace cs::commands
