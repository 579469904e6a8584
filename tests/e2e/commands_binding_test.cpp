// cluster-services, cluster-service-bind and cluster-service-unbind against
// the emulator, on public and Dedicated accounts. On a Dedicated account the
// plug-in runs the host CLI for the service keys: the vk stand-in, behind a
// small recording wrapper first on PATH, or a scripted fake where a case
// needs odd output. Each test leaves the emulator's bindings and keys as it
// found them.
#include <sys/stat.h>

#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;

// The listings are compared as whole text, so these must equal the emulator's own GUIDs for
// orders-db and events-queue. At 32 characters each they also fix the GUID column at 35, the gap
// of three spaces included.
const std::string kOrdersGUID = "7d1c6a0e9b2f4e38a1c5d0f3b6e9a201";
const std::string kEventsGUID = "3f0b9e2d6c8a4d71b5e4a9c2f1d07b33";

// Commands run through home_, and their effect is then checked from two sides: the emulator's
// request log and key store show what reached the service, and the log written by the fake vk
// shows what the plug-in asked of the host. A Dedicated test calls Dedicated() before its first
// command.
class CommandsBinding : public e2e::SharedEmulatorTest<CommandsBinding> {
 protected:
  // The emulator is shared, so the account mode and the planted faults are undone here rather than
  // in the tests: a failed ASSERT leaves the test body early, but TearDown still runs.
  void TearDown() override {
    emulator_->Hook("PUT", "/_emulator/dedicated", json{{"enabled", false}});
    emulator_->Hook("DELETE", "/_emulator/faults");
  }

  void Dedicated() { emulator_->Hook("PUT", "/_emulator/dedicated", json{{"enabled", true}}); }

  // An executable "vk" in its own directory running `body` (sh) after it
  // has logged its arguments, one run per line, each as [argument].
  std::string HostScript(const std::string& body) {
    const std::string path = bin_ / "vk";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before anything can run it. Quoting "$@" keeps an argument with spaces inside one pair of
    // brackets. The log is appended to, so it grows over several runs until a test removes it.
    std::ofstream(path) << "#!/bin/sh\n"
                        << "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" << Log() << "'\n"
                        << "echo >> '" << Log() << "'\n"
                        << body << "\n";
    // Without the execute bit a search along PATH could not start the script. The directory is
    // returned, not the file, so that callers can put it first on PATH.
    chmod(path.c_str(), 0755);
    return bin_.path();
  }
  // The wrapper that records and then runs the vk stand-in.
  e2e::EnvMap Recording() {
    return {{"PATH", HostScript("exec '" + e2e::VkBinary() + "' \"$@\"") + ":/usr/bin:/bin"}};
  }
  // GoogleTest builds a new fixture for each test, and bin_ with it, so the log never holds calls
  // of another test.
  std::string Log() const { return bin_ / "calls.log"; }
  std::vector<std::string> HostCalls() const {
    std::vector<std::string> calls;
    // The checks that expect no host calls depend on a log that was never created reading as empty
    // text, which gives an empty list here.
    std::istringstream in(e2e::ReadFile(Log()));
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
  }

  // The bodies of the bind requests the service received.
  static std::vector<json> BindBodies(const std::string& path) {
    // A body that is not JSON becomes a discarded value instead of throwing, so it still counts as
    // one request when a test checks the size.
    std::vector<json> bodies;
    for (const auto& entry : emulator_->RequestsTo("POST", path))
      bodies.push_back(json::parse(entry["body"].get<std::string>(), nullptr, false));
    return bodies;
  }
  // This asks the emulator directly and not through the plug-in, so it shows which keys really
  // exist, whatever a command printed. The answer is an array of objects with a name and
  // credentials.
  static json Keys(const std::string& instance) {
    return emulator_->Hook("GET", "/_emulator/service-instances/" + instance + "/keys");
  }

  e2e::TempDir bin_;
};

// Tests compare this with rfind(kUsageStart, 0), which can match only at index 0 and so means
// "starts with". The command's own help text after NAME: stays free to change.
const std::string kUsageStart = "FAILED\nIncorrect Usage.\n\nNAME:\n";

TEST_F(CommandsBinding, ListingNamespacesAndForms) {
  auto listed = home_->Cs({"cluster-services", "prod-east"});
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  // A column is as wide as its longest cell plus three spaces: events-queue gives 12 + 3 = 15, the
  // GUID 32 + 3 = 35, the key 17 + 3 = 20. The last column is not padded, so "default" is followed
  // by just the three spaces.
  EXPECT_EQ(listed.out,
            "OK\n"
            "Service        Instance GUID                      Key                 Namespace   \n"
            "events-queue   " +
                kEventsGUID + "   kube-events-queue   default   \n");
  // With -s the OK line goes and the headings become empty, but their line is still printed: 15 +
  // 35 + 20 spaces for the padded columns and 3 after the empty last heading.
  EXPECT_EQ(home_->Cs({"cluster-services", "prod-east", "-s"}).out,
            std::string(15 + 35 + 20 + 3, ' ') + "\nevents-queue   " + kEventsGUID +
                "   kube-events-queue   default   \n");
  // The text is compared, not the parsed JSON, because the field order, the four-space indent and
  // the missing final newline are part of what is checked.
  EXPECT_EQ(home_->Cs({"cluster-services", "prod-east", "--json"}).out,
            "[\n    {\n        \"servicename\": \"events-queue\",\n        \"serviceid\": \"" +
                kEventsGUID +
                "\",\n        \"servicekeyname\": \"kube-events-queue\",\n        \"namespace\": "
                "\"default\"\n    }\n]");

  // The two sentences of an empty listing, also instead of JSON.
  for (const auto& json : {false, true}) {
    // The blanks around dev must be trimmed: both the sentence printed below and the request path
    // checked later hold the bare name.
    std::vector<std::string> dev = {"cluster-services", "prod-east", "-n", " dev "};
    std::vector<std::string> all = {"cluster-services", "sandbox", "--all-namespaces"};
    // The comma joins both appends under the one if. Inside this loop json is the bool and hides
    // the type alias of the same name.
    if (json) dev.push_back("--json"), all.push_back("--json");
    auto none = home_->Cs(dev);
    EXPECT_EQ(none.exitStatus, 0);
    EXPECT_EQ(none.out, "There are no bound services in the dev namespace.\n");
    EXPECT_EQ(home_->Cs(all).out, "There are no bound services in any of the namespaces.\n");
  }
  // When both are given, --all-namespaces wins over -n: the last path in the list below ends in
  // /services, with no "x".
  EXPECT_EQ(home_->Cs({"cluster-services", "prod-east", "--all-namespaces", "-n", "x"}).exitStatus,
            0);
  // The log is read before the failing commands below can add to it, and the configuration reads
  // are left out. What remains is one request per listing, in order: three for default, four from
  // the loop and one for all namespaces, eight in total.
  std::vector<std::string> paths;
  for (const auto& entry : emulator_->Requests())
    if (entry["method"] == "GET" && entry["path"] != "/v1/config" &&
        entry["path"] != "/v1/dedicated/config")
      paths.push_back(entry["path"]);
  EXPECT_EQ(
      paths,
      (std::vector<std::string>{
          "/v1/clusters/prod-east/services/default", "/v1/clusters/prod-east/services/default",
          "/v1/clusters/prod-east/services/default", "/v1/clusters/prod-east/services/dev",
          "/v1/clusters/sandbox/services", "/v1/clusters/prod-east/services/dev",
          "/v1/clusters/sandbox/services", "/v1/clusters/prod-east/services"}));

  // A second positional argument is not taken as a namespace, which has to come with -n; the
  // command answers with its usage text.
  auto twoArgs = home_->Cs({"cluster-services", "prod-east", "dev"});
  EXPECT_EQ(twoArgs.exitStatus, 1);
  EXPECT_EQ(twoArgs.out.rfind(kUsageStart, 0), 0u) << twoArgs.out;

  auto unknown = home_->Cs({"cluster-services", "nowhere"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_EQ(unknown.out.rfind("FAILED\n\n", 0), 0u) << unknown.out;
}

TEST_F(CommandsBinding, PublicBindAndUnbindLeaveTheKeysToTheService) {
  // The recorder goes on PATH although no call is expected, because an empty log proves something
  // only if a call would have been logged.
  auto env = Recording();
  auto bound = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(bound.exitStatus, 0) << bound.out << bound.err;
  EXPECT_EQ(bound.out,
            "Binding service instance to namespace...\nOK\nNamespace:\tdev\n"
            "Secret name:\tbinding-orders-db\n");
  // The whole object is compared, so the two key fields must be sent as empty strings; leaving
  // them out would fail, and so would an extra field.
  EXPECT_EQ(BindBodies("/v1/clusters/prod-east/services"),
            (std::vector<json>{{{"serviceInstanceGUID", "orders-db"},
                                {"namespaceID", "dev"},
                                {"serviceKeyJSON", ""},
                                {"serviceKeyGUID", ""}}}));
  EXPECT_EQ(home_->Cs({"cluster-services", "prod-east", "-n", "dev"}, "", env).out,
            "OK\nService     Instance GUID                      Key              Namespace   \n"
            "orders-db   " +
                kOrdersGUID + "   kube-orders-db   dev   \n");

  // The refused second bind must leave the first one in place, since the unbind below has to find
  // it.
  auto again = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(again.exitStatus, 1);
  EXPECT_NE(again.out.find("is already bound to the namespace dev. (E0036)"), std::string::npos)
      << again.out;

  auto unbound = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(unbound.exitStatus, 0) << unbound.out;
  EXPECT_EQ(unbound.out, "Unbinding service instance...\nOK\n");
  // The path names the namespace first and then the instance, and the size check makes sure that
  // the deletion was sent once.
  EXPECT_EQ(emulator_->RequestsTo("DELETE", "/v1/clusters/prod-east/services/dev/orders-db").size(),
            1u);
  EXPECT_EQ(Keys("orders-db"), json::array());
  // The host CLI is never asked on a public account.
  EXPECT_EQ(HostCalls(), std::vector<std::string>{});

  auto unknown = home_->Cs({"cluster-service-bind", "prod-east", "dev", "no-such-db"});
  EXPECT_EQ(unknown.exitStatus, 1);
  EXPECT_NE(unknown.out.find("The service instance 'no-such-db' could not be found."),
            std::string::npos)
      << unknown.out;

  auto shortBind = home_->Cs({"cluster-service-bind", "prod-east", "dev"});
  EXPECT_EQ(shortBind.exitStatus, 1);
  EXPECT_EQ(shortBind.out.rfind(kUsageStart, 0), 0u) << shortBind.out;
  // Unbind prints its progress line before it rejects the missing arguments, while bind rejects
  // them first, so the two expected beginnings differ.
  auto shortUnbind = home_->Cs({"cluster-service-unbind", "prod-east"});
  EXPECT_EQ(shortUnbind.exitStatus, 1);
  EXPECT_EQ(shortUnbind.out.rfind("Unbinding service instance...\n" + kUsageStart, 0), 0u)
      << shortUnbind.out;
}

TEST_F(CommandsBinding, DedicatedBindMakesTheKeyAndUnbindDeletesIt) {
  Dedicated();
  auto env = Recording();
  auto bound = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(bound.exitStatus, 0) << bound.out << bound.err;
  EXPECT_EQ(bound.out,
            "Binding service instance to namespace...\nOK\nNamespace:\tdev\n"
            "Secret name:\tbinding-orders-db\n");
  // The three steps depend on each other: the instance has no key yet, so one named "kube-" plus
  // the instance is created, and key-show then reads the credentials that go into the bind
  // request.
  EXPECT_EQ(HostCalls(),
            (std::vector<std::string>{"[service][keys][orders-db]",
                                      "[service][key-create][orders-db][kube-orders-db]",
                                      "[service][key-show][orders-db][kube-orders-db]"}));
  // The key's JSON, printed over several lines, arrives joined.
  auto bodies = BindBodies("/v1/dedicated/clusters/prod-east/services");
  // This has to be an ASSERT, because the lines below index the first body.
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["serviceInstanceGUID"], "orders-db");
  EXPECT_EQ(bodies[0]["namespaceID"], "dev");
  // Despite the field's name, what is sent here is the key's name. Unbind later uses that same
  // name with the host CLI.
  EXPECT_EQ(bodies[0]["serviceKeyGUID"], "kube-orders-db");
  std::string keyJSON = bodies[0]["serviceKeyJSON"];
  EXPECT_EQ(keyJSON.find('\n'), std::string::npos) << keyJSON;
  json keys = Keys("orders-db");
  ASSERT_EQ(keys.size(), 1u);
  // Joining the lines changes the spacing, so the two are compared as parsed JSON and not as text.
  EXPECT_EQ(json::parse(keyJSON), keys[0]["credentials"]);

  // The listing shows the host's service name of each instance.
  auto listed = home_->Cs({"cluster-services", "prod-east", "--all-namespaces"}, "", env);
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  // The names come from the host, so the first column is sized by cloudant-nosql, 14 + 3 = 17,
  // while the instance names orders-db and events-queue appear only within the key names.
  EXPECT_EQ(listed.out,
            "OK\n"
            "Service          Instance GUID                      Key                 Namespace   \n"
            "message-hub      " +
                kEventsGUID +
                "   kube-events-queue   default   \n"
                "cloudant-nosql   " +
                kOrdersGUID + "   kube-orders-db      dev   \n");

  // Clearing the log leaves only the unbind's calls for the next check. The script stays and
  // creates the file again on its next run.
  std::remove(Log().c_str());
  auto unbound = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(unbound.exitStatus, 0) << unbound.out;
  // The empty line before OK belongs to the case where the key is deleted; the unbinds that keep
  // or miss the key print none.
  EXPECT_EQ(unbound.out, "Unbinding service instance...\n\nOK\n");
  // The key is looked up before it is deleted. DedicatedUnbindNotes covers a lookup that finds
  // nothing, after which no key-delete follows.
  EXPECT_EQ(HostCalls(),
            (std::vector<std::string>{"[service][key-show][orders-db][kube-orders-db]",
                                      "[service][key-delete][-f][orders-db][kube-orders-db]"}));
  EXPECT_EQ(Keys("orders-db"), json::array());
}

// With tracing on, the service key of a Dedicated bind shows nowhere: not
// its credentials (from the host CLI's answer, in the request body) and not
// the service's base64 "binding" of them.
TEST_F(CommandsBinding, DedicatedBindKeepsTheServiceKeyOutOfTheTrace) {
  Dedicated();
  auto env = Recording();
  env["VELMORA_TRACE"] = "true";
  auto bound = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env);
  ASSERT_EQ(bound.exitStatus, 0) << bound.out << bound.err;
  json keys = Keys("orders-db");
  ASSERT_EQ(keys.size(), 1u);
  const std::string apiKey = keys[0]["credentials"]["apikey"];
  // The encoding is rebuilt from the credentials so that it can be searched for. The check uses
  // its first 24 characters, which stand for the first 18 bytes, so a shortened copy in the trace
  // would be found as well.
  const std::string binding = sdk::EncodeBase64(
      keys[0]["credentials"].dump(), sdk::Base64Alphabet::Standard, sdk::Base64Padding::Padded);
  const std::string traced = bound.out + bound.err;
  // This check gives the two after it their meaning: if tracing were off, the secrets would be
  // missing from the output for the wrong reason.
  EXPECT_NE(traced.find("Request URL POST"), std::string::npos) << "no trace";
  EXPECT_EQ(traced.find(apiKey), std::string::npos) << traced;
  EXPECT_EQ(traced.find(binding.substr(0, 24)), std::string::npos) << traced;
  // The field itself stays in the trace with a placeholder as its value, so the response was
  // traced and masked, not dropped.
  EXPECT_NE(traced.find("\"binding\": \"[PRIVATE DATA HIDDEN]\""), std::string::npos) << traced;
}

TEST_F(CommandsBinding, DedicatedBindWithAnExistingKeyKeepsIt) {
  Dedicated();
  // The key is planted before the bind and its name lacks the "kube-" form. The bind must
  // therefore skip key-create and send k1, and the unbind must recognise that k1 is not a key made
  // by bind.
  emulator_->Hook("POST", "/_emulator/service-instances/orders-db/keys", json{{"name", "k1"}});
  auto env = Recording();
  auto bound = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(bound.exitStatus, 0) << bound.out;
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"[service][keys][orders-db]",
                                                   "[service][key-show][orders-db][k1]"}));
  auto bodies = BindBodies("/v1/dedicated/clusters/prod-east/services");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["serviceKeyGUID"], "k1");

  auto unbound = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(unbound.exitStatus, 0) << unbound.out;
  EXPECT_EQ(unbound.out,
            "Unbinding service instance...\n"
            "The service key was not created by bind so it will not be deleted.\nOK\n");
  json keys = Keys("orders-db");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0]["name"], "k1");
  // The unbind keeps k1 on purpose, so the test has to remove it itself.
  emulator_->Hook("DELETE", "/_emulator/service-instances/orders-db/keys/k1");
}

TEST_F(CommandsBinding, DedicatedUnbindNotes) {
  Dedicated();
  auto env = Recording();
  // The key also serves the binding in "default": the service keeps it.
  ASSERT_EQ(
      home_->Cs({"cluster-service-bind", "prod-east", "dev", "events-queue"}, "", env).exitStatus,
      0);
  // Both bindings use kube-events-queue, so deleting it now would break the one in default. The
  // note for this case comes after OK, while the other two notes in this test come before it.
  auto shared = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "events-queue"}, "", env);
  EXPECT_EQ(shared.exitStatus, 0) << shared.out;
  EXPECT_EQ(shared.out,
            "Unbinding service instance...\nOK\n"
            "The service key was not deleted as it is bound to another namespace.\n");
  EXPECT_EQ(Keys("events-queue").size(), 1u);

  // The recorded key went away in the meantime.
  ASSERT_EQ(
      home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", env).exitStatus, 0);
  // The key is removed behind the plug-in's back, so the service still names kube-orders-db in its
  // answer. A key that is already gone does not make the unbind fail.
  emulator_->Hook("DELETE", "/_emulator/service-instances/orders-db/keys/kube-orders-db");
  auto absent = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(absent.exitStatus, 0) << absent.out;
  EXPECT_EQ(absent.out,
            "Unbinding service instance...\n"
            "The key indicated in the annotation was already absent.\nOK\n");

  // No key recorded, and none of the bind form exists.
  emulator_->AddFault({{"method", "DELETE"},
                       {"path", "/v1/dedicated/clusters/prod-east/services/dev/orders-db"},
                       {"status", 200},
                       {"body", R"({"serviceKeyGUID":"","serviceKeyShouldBeDeleted":true})"}});
  std::remove(Log().c_str());
  // orders-db is no longer bound here, so it is the planted answer that takes the command to its
  // key step. That answer asks for a deletion but names no key; unbind then tries kube-orders-db,
  // the name bind would have given, and deletes nothing when key-show does not find it.
  auto unmatched = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "", env);
  EXPECT_EQ(unmatched.exitStatus, 0) << unmatched.out;
  EXPECT_EQ(unmatched.out,
            "Unbinding service instance...\n"
            "The service key could not be found or did not match the format for a key created by "
            "bind and will not be deleted.\nOK\n");
  EXPECT_EQ(HostCalls(),
            std::vector<std::string>{"[service][key-show][orders-db][kube-orders-db]"});
}

TEST_F(CommandsBinding, DedicatedListingMarksAnInstanceTheHostCannotShow) {
  Dedicated();
  json listing = json::array({{{"servicename", "events-queue"},
                               {"serviceid", kEventsGUID},
                               {"servicekeyname", "kube-events-queue"},
                               {"namespace", "default"}},
                              {{"servicename", "old-db"},
                               {"serviceid", "0000dead"},
                               {"servicekeyname", "kube-old-db"},
                               {"namespace", "default"}}});
  emulator_->AddFault({{"method", "GET"},
                       {"path", "/v1/clusters/prod-east/services/default"},
                       {"status", 200},
                       {"body", listing.dump()}});
  // Even on a Dedicated account the listing is read from the plain /v1/clusters path, which is why
  // the fault is planted there; bind and unbind use /v1/dedicated.
  auto listed = home_->Cs({"cluster-services", "prod-east"}, "", Recording());
  EXPECT_EQ(listed.exitStatus, 0) << listed.err;
  // The marked name is 31 characters long and widens the first column to 34. Its GUID becomes "-",
  // but the key and the namespace are still shown, and the listing as a whole succeeds.
  EXPECT_EQ(
      listed.out,
      "OK\n"
      "Service                           Instance GUID                      Key                 "
      "Namespace   \n"
      "message-hub                       " +
          kEventsGUID +
          "   kube-events-queue   default   \n"
          "old-db Service Has Been Deleted   -                                  -            "
          "       default   \n");
  // The host is asked once per row, by GUID and not by service name, in the order of the listing.
  EXPECT_EQ(HostCalls(), (std::vector<std::string>{"[service][show][" + kEventsGUID + "]",
                                                   "[service][show][0000dead]"}));
}

TEST_F(CommandsBinding, ShellCharactersInNamesAreOneArgumentEach) {
  Dedicated();
  // Each instance name below contains a touch of this file, so the file would exist if a shell had
  // interpreted the name anywhere on the way.
  const std::string marker = bin_ / "created";
  // $1 is "service", so $2 selects the step. "No service key" sends the bind on to key-create,
  // which matches no branch, prints nothing and succeeds; key-show then answers with JSON spread
  // over three lines.
  std::string script =
      "case \"$2\" in\n"
      "  keys) echo 'No service key' ;;\n"
      "  key-show) printf '{\\n \"apikey\": \"a\"\\n}\\n' ;;\n"
      "esac\n";
  e2e::EnvMap env = {{"PATH", HostScript(script) + ":/usr/bin:/bin"}};
  for (const std::string& instance :
       {"db;touch " + marker, "$(touch " + marker + ")", "`touch " + marker + "` x|y&"}) {
    SCOPED_TRACE(instance);
    // Both logs are emptied on each pass, because the checks below expect the calls and the single
    // request of this instance alone.
    std::remove(Log().c_str());
    emulator_->ClearRequests();
    auto bound = home_->Cs({"cluster-service-bind", "prod-east", "dev", instance}, "", env);
    // The service knows no such instance; every host step ran once, as given.
    EXPECT_EQ(bound.exitStatus, 1);
    EXPECT_NE(bound.out.find("' could not be found.  To list your service instances"),
              std::string::npos)
        << bound.out;
    EXPECT_EQ(HostCalls(), (std::vector<std::string>{
                               "[service][keys][" + instance + "]",
                               "[service][key-create][" + instance + "][kube-" + instance + "]",
                               "[service][key-show][" + instance + "][kube-" + instance + "]"}));
    auto bodies = BindBodies("/v1/dedicated/clusters/prod-east/services");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["serviceInstanceGUID"], instance);
    // Line breaks are removed, not replaced by spaces: the one space after the brace is the indent
    // that the script printed.
    EXPECT_EQ(bodies[0]["serviceKeyJSON"], "{ \"apikey\": \"a\"}");
    EXPECT_FALSE(std::filesystem::exists(marker));
  }
}

TEST_F(CommandsBinding, NoHostCLIOrAnOptionLikeInstanceSendsNoBinding) {
  Dedicated();
  // Nothing named vk on the search path.
  auto missing = home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "",
                           {{"PATH", bin_.path()}});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out,
            "Binding service instance to namespace...\nFAILED\n"
            "cannot start vk: No such file or directory: \n\n\n");
  // The bind stops at its first host step, before the service has been asked for anything.
  EXPECT_TRUE(BindBodies("/v1/dedicated/clusters/prod-east/services").empty());

  // After the unbinding, a missing host CLI is a failure, not an absent key;
  // a listing keeps the service's names.
  ASSERT_EQ(home_->Cs({"cluster-service-bind", "prod-east", "dev", "orders-db"}, "", Recording())
                .exitStatus,
            0);
  // By now Recording() has put a vk into bin_, so bin_ itself no longer serves as a PATH without
  // one. The subdirectory "none" is never created and takes that role from here on.
  auto listed = home_->Cs({"cluster-services", "prod-east", "-n", "dev"}, "",
                          {{"PATH", bin_.path() + "/none"}});
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.out,
            "OK\nService     Instance GUID                      Key              Namespace   \n"
            "orders-db   " +
                kOrdersGUID + "   kube-orders-db   dev   \n");
  auto unbound = home_->Cs({"cluster-service-unbind", "prod-east", "dev", "orders-db"}, "",
                           {{"PATH", bin_.path() + "/none"}});
  EXPECT_EQ(unbound.exitStatus, 1);
  EXPECT_EQ(unbound.out,
            "Unbinding service instance...\nFAILED\n"
            "cannot start vk: No such file or directory: \n\n\n");
  // The key outlives the failed unbind because no host CLI could delete it, so the test removes it
  // through the emulator.
  EXPECT_EQ(Keys("orders-db").size(), 1u);
  emulator_->Hook("DELETE", "/_emulator/service-instances/orders-db/keys/kube-orders-db");
  emulator_->ClearRequests();
  std::remove(Log().c_str());

  // An instance the host would read as an option is refused before anything runs.
  auto env = Recording();
  for (const char* command : {"cluster-service-bind", "cluster-service-unbind"}) {
    // The "--" makes the plug-in take -f as the instance name and not as a flag of its own; only
    // then does the check on the name come into play.
    auto refused = home_->Cs({command, "prod-east", "dev", "--", "-f"}, "", env);
    EXPECT_EQ(refused.exitStatus, 1) << refused.out;
    EXPECT_NE(refused.out.find("FAILED\nThe service instance name or ID -f begins with '-', which "
                               "the host CLI would read as an option.\n"),
              std::string::npos)
        << refused.out;
  }
  EXPECT_EQ(HostCalls(), std::vector<std::string>{});
  // Other requests, such as configuration reads, may still happen; what must not appear is a path
  // with /services in it, the part that bind and unbind requests share.
  for (const auto& entry : emulator_->Requests())
    EXPECT_EQ(entry["path"].get<std::string>().find("/services"), std::string::npos)
        << entry["path"];
}

}  // namespace
