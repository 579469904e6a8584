/*
 * Pins down how records become JSON text and come back: which keys are written and in what order,
 * what a missing or null key means, and what a failed decode reports. The encode and failure
 * suites are tables whose rows carry a callable, so rows for unrelated record types can share one
 * test body. Encoding is compared with literal text, while the stream writer is compared with a
 * re-dump of what Encode returns, so its test relies on the encoding cases being right. Tests
 * share no records; each builds its own.
 */
#include "model/records.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "sdk/json/value_codec.h"

namespace model {
namespace {

// One row of the encoding table. The record is hidden behind a callable that returns text, so a
// single row type serves many record types, and encoding happens inside the running test, where a
// failure is charged to that row.
struct EncodeCase {
  const char* name;
  std::function<std::string()> encode;
  const char* expected;
};

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

// The comparison is on exact text, so a changed key order, an extra space or an optional key
// written while empty fails just as a wrong value does.
TEST_P(EncodeTest, WritesKeysInOrderAndLeavesOutEmptyOptionalOnes) {
  EXPECT_EQ(GetParam().encode(), GetParam().expected);
}

// Each row's name becomes part of the test name through the lambda at the end, so names must be
// unique and hold only letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Records, EncodeTest,
    testing::Values(
        EncodeCase{"EmptyClusterWritesEveryKeyAndNullLists", [] { return Encode(Cluster{}); },
                   R"({"id":"","name":"","region":"","dataCenter":"","location":"",)"
                   R"("serverURL":"","state":"","createdDate":"","modifiedDate":"",)"
                   R"("workerCount":0,"isPaid":false,"masterKubeVersion":"","targetVersion":"",)"
                   R"("ingressHostname":"","ingressSecretName":"","logOrg":"","logOrgName":"",)"
                   R"("logSpace":"","logSpaceName":"","addons":null,"vlans":null})"},
        EncodeCase{"NestedListsAndRecords",
                   [] {
                     // Goes through ToValue and dumps just the two list members, one after the
                     // other, so the row need not repeat the long run of plain cluster keys
                     // already covered by the first row.
                     Cluster cluster;
                     cluster.Addons = {{"istio", true}};
                     cluster.Vlans = {{"1502", {{"77", {"10.0.0.1"}, true, false, "10.0.0.0/29"}}}};
                     const sdk::json::Value json = sdk::json::ToValue(cluster);
                     return sdk::json::DumpValue(*json.Find("addons")) +
                            sdk::json::DumpValue(*json.Find("vlans"));
                   },
                   R"([{"name":"istio","enabled":true}])"
                   R"([{"id":"1502","subnets":[{"id":"77","ips":["10.0.0.1"],"is_public":true,)"
                   R"("is_byoip":false,"cidr":"10.0.0.0/29"}]}])"},
        EncodeCase{"ClusterConfigIncludesTheWorkerKeys",
                   [] {
                     // The fields left out of the initializer still appear in the expected text as
                     // empty strings or false, which shows that this record has no optional keys
                     // among them.
                     ClusterConfig config{.Name = "c1", .DataCenter = "dal10", .WorkerNum = 2};
                     return Encode(config);
                   },
                   R"({"name":"c1","dataCenter":"dal10","noSubnet":false,"masterVersion":"",)"
                   R"("machineType":"","privateVlan":"","publicVlan":"","isolation":"",)"
                   R"("workerNum":2,"prefix":""})"},
        EncodeCase{"UpdateMasterWithoutVersionOrForce",
                   [] { return Encode(UpdateMasterCommand{.Action = "update"}); },
                   R"({"action":"update"})"},
        EncodeCase{"UpdateMasterWithVersionAndForce",
                   [] {
                     // Positional values follow the declaration order of the fields: action,
                     // version, force. Reordering fields in the struct would change what this row
                     // builds. Together with the row above it shows that version and force vanish
                     // when unset.
                     return Encode(UpdateMasterCommand{"update", "1.5.6", true});
                   },
                   R"({"action":"update","version":"1.5.6","force":true})"},
        EncodeCase{
            "NamespaceConfigWithOnlyNamespaceAndPort",
            [] { return Encode(NamespaceConfig{.Namespace = "default", .RemoteLogPort = 514}); },
            R"({"namespace":"default","remoteLogPort":514})"},
        EncodeCase{"LoggingConfigExtensionAppendsPaths",
                   [] {
                     // Two encodings are joined in one text. The second record is left at its
                     // defaults and yields {}, so for this type an unset key is dropped, whereas
                     // the empty cluster above writes its keys regardless.
                     LoggingConfigExtension config;
                     config.LogSource = "application";
                     config.ID = "abc";
                     config.LogSourcePaths = {"/var/log/app"};
                     return Encode(config) + Encode(LoggingConfigExtension{});
                   },
                   R"({"logSource":"application","id":"abc","logSourcePaths":["/var/log/app"]}{})"},
        EncodeCase{"ErrorResponseWithoutRecoveryTexts",
                   [] { return Encode(ErrorResponse{.IncidentID = "i-1", .Code = "E0001"}); },
                   R"({"incidentID":"i-1","code":"E0001","description":"","type":""})"},
        EncodeCase{"ErrorResponseWithRecoveryTexts",
                   [] {
                     // Here the six values are distinct so that a swap of two fields shows up. The
                     // recovery texts sit between description and type in the output, not at the
                     // end.
                     return Encode(ErrorResponse{"i", "c", "d", "cli", "ui", "t"});
                   },
                   R"({"incidentID":"i","code":"c","description":"d","recoveryCLI":"cli",)"
                   R"("recoveryUI":"ui","type":"t"})"},
        EncodeCase{"WebhookNeverWritesTheClusterID",
                   [] {
                     // The first value, c-1, is the cluster ID; it is given a non-empty value so
                     // that its absence from the expected text cannot be explained by the rule for
                     // empty keys.
                     return Encode(ClusterWebhook{"c-1", "slack", "https://x", "Warning"});
                   },
                   R"({"type":"slack","url":"https://x","level":"Warning"})"},
        EncodeCase{
            "ALBConfigKeys",
            [] { return Encode(ALBConfig{.ALBID = "a1", .Enable = true, .NumOfInstances = "2"}); },
            R"({"albID":"a1","clusterID":"","name":"","albType":"","enable":true,)"
            R"("state":"","createdDate":"","numOfInstances":"2","resize":false,"albip":"",)"
            R"("location":""})"},
        EncodeCase{"InfrastructureKeysUseUnderscores",
                   [] {
                     // The subnet's nested properties are left unset, yet they are written as a
                     // full object of empty strings rather than as null or not at all. Null stands
                     // for an empty list, not for an empty record.
                     Subnet subnet{.ID = "1", .VlanID = "2", .IPAddresses = {"a", "b"}};
                     return Encode(subnet) + Encode(UserSubnet{"10.1.0.0/24", "v"});
                   },
                   R"({"id":"1","type":"","vlan_id":"2","ip_addresses":["a","b"],"properties":)"
                   R"({"cidr":"","network_identifier":"","note":"","subnet_type":"",)"
                   R"("display_label":"","gateway":"","bound_cluster":""}})"
                   R"({"cidr":"10.1.0.0/24","vlan_id":"v"})"},
        EncodeCase{"EmptyAndFilledPlainLists",
                   [] {
                     // An empty list at the top level encodes as null, not [], the same as an
                     // empty list inside a record. The three results are joined without a
                     // separator, hence null[ in the expected text.
                     return Encode(std::vector<std::string>{}) +
                            Encode(std::vector<std::string>{"dal10", "dal12"}) +
                            Encode(std::vector<KubeVersion>{{1, 5, 6, true}});
                   },
                   R"(null["dal10","dal12"][{"major":1,"minor":5,"patch":6,"default":true}])"}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers input that is odd but accepted: an unknown key holding a nested object, null for a string
// and for a list, and keys that are simply not there.
TEST(DecodeTest, IgnoresUnknownKeysAndKeepsDefaultsForMissingOrNullOnes) {
  Cluster cluster;
  auto result = Decode(R"({"id":"c1","name":"mycluster","workerCount":3,"isPaid":true,
      "surprise":{"deep":[1,2]},"state":null,"addons":null,
      "vlans":[{"id":"v1","subnets":[{"id":"s","ips":["10.0.0.1",null],"is_byoip":true}]}]})",
                       cluster);
  ASSERT_TRUE(result) << result.error().Text();
  // Fields not named here keep their defaults, so comparing the whole record also proves that the
  // null state stayed an empty string and that nothing else was touched.
  Cluster expected{.ID = "c1", .Name = "mycluster", .WorkerCount = 3, .IsPaid = true};
  // The null inside ips keeps its place as an empty string: two elements in, two elements out.
  // Dropping it would shift the elements that follow.
  expected.Vlans = {{"v1", {{.ID = "s", .IPs = {"10.0.0.1", ""}, .IsByOIP = true}}}};
  EXPECT_EQ(cluster, expected);
  // Encoding again shows that the unknown key was skipped and not carried along in the record.
  EXPECT_EQ(Encode(cluster).find("surprise"), std::string::npos);
}

TEST(DecodeTest, ListsOfRecordsAndStrings) {
  std::vector<Worker> workers;
  ASSERT_TRUE(Decode(R"([{"id":"w1","kubeVersion":"1.5.6"},{"id":"w2"}])", workers));
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_EQ(workers[1].ID, "w2");
  EXPECT_EQ(workers[0].KubeVersion, "1.5.6");

  // The list starts with an element so that the test can tell a cleared list from an untouched
  // one: a top-level null empties it, the reverse of encoding an empty list as null.
  std::vector<std::string> names{"stale"};
  ASSERT_TRUE(Decode("null", names));
  EXPECT_TRUE(names.empty());

  LoggingConfigExtension config;
  ASSERT_TRUE(Decode(R"({"id":"x","logSource":"kubernetes","remoteLogPort":514,
      "logSourcePaths":["/a","/b"]})",
                     config));
  EXPECT_EQ(config.RemoteLogPort, 514);
  EXPECT_EQ(config.LogSourcePaths, (std::vector<std::string>{"/a", "/b"}));
}

// One row of the failure table. The callable returns just the status, which lets rows decode into
// different record types while the test body looks at nothing but the error.
struct BadInput {
  const char* name;
  std::function<sdk::Status()> decode;
  const char* fragment;  // expected part of the error text
};

class DecodeFailureTest : public testing::TestWithParam<BadInput> {};

// A fragment is matched rather than the full message, so wording may change as long as the
// offending field or type is still named.
TEST_P(DecodeFailureTest, WrongTypesFailTheWholeDecode) {
  auto result = GetParam().decode();
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().Text().find(GetParam().fragment), std::string::npos)
      << result.error().Text();
  // nlohmann-json starts its exception texts with json.exception, so this fails if the library's
  // own message leaks through to the caller.
  EXPECT_EQ(result.error().Text().find("json.exception"), std::string::npos);
}

// Builds a callable that decodes into a fresh T on each call. It captures the pointer, not the
// characters, so the text must outlive the callable; the string literals passed below do.
template <typename T>
std::function<sdk::Status()> decodeAs(const char* text) {
  return [text] {
    T value{};
    return Decode(text, value);
  };
}

// The rows go from single fields to nested records, list elements and finally text that is not
// JSON. For the range case, 18446744073709551615 is 2^64 - 1, a valid JSON integer that is above
// the signed 64-bit maximum. The list case puts the bad number three lists deep, so the error has
// to travel up through vlans, subnets and ips.
INSTANTIATE_TEST_SUITE_P(
    Records, DecodeFailureTest,
    testing::Values(
        BadInput{"IntegerGivenAsString", decodeAs<Cluster>(R"({"workerCount":"3"})"),
                 "Cluster.workerCount"},
        BadInput{"IntegerGivenAsFraction", decodeAs<KubeVersion>(R"({"major":1.5})"),
                 "KubeVersion.major"},
        BadInput{"IntegerOutOfRange", decodeAs<KubeVersion>(R"({"minor":18446744073709551615})"),
                 "minor"},
        BadInput{"BooleanGivenAsString", decodeAs<Cluster>(R"({"isPaid":"true"})"), "isPaid"},
        BadInput{"StringGivenAsNumber", decodeAs<ErrorResponse>(R"({"incidentID":7})"),
                 "incidentID"},
        BadInput{"NestedRecordGivenAsString", decodeAs<VLAN>(R"({"properties":"x"})"),
                 "VLANProperties"},
        BadInput{"ListElementOfWrongType",
                 decodeAs<Cluster>(R"({"vlans":[{"subnets":[{"ips":[1]}]}]})"), "string"},
        BadInput{"ListGivenAsObject", decodeAs<std::vector<std::string>>(R"({"a":1})"), "list"},
        BadInput{"RecordGivenAsArray", decodeAs<Worker>("[]"), "Worker"},
        BadInput{"NotJSON", decodeAs<Worker>("<html>oops</html>"), "invalid JSON"},
        BadInput{"EmptyText", decodeAs<Worker>(""), "invalid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines and columns count from 1. In the third case the second line is a space, then {"id": in
// columns 2 to 7, another space, and the stray brace in column 9. Where the text just stops, the
// column is one past the last character: 11 characters give column 12. A control character is
// shown as an escape, not written raw.
TEST(DecodeTest, MalformedTextIsReportedByPlaceAndToken) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"<html>oops</html>", "invalid JSON at line 1, column 1: unexpected '<'"},
      {"", "invalid JSON at line 1, column 1: the text ends before the value is complete"},
      {"[{\"id\":\"w1\"},\n {\"id\": }]", "invalid JSON at line 2, column 9: unexpected '}'"},
      {"[{\"id\":\"w1\"",
       "invalid JSON at line 1, column 12: the text ends before the value is "
       "complete"},
      {"[{\"id\":\"\x01\"}]", "invalid JSON at line 1, column 9: unexpected '\\x01'"},
  };
  for (const auto& c : cases) {
    std::vector<Worker> workers;
    auto result = Decode(c.text, workers);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.error().Text(), c.message) << c.text;
  }
}

// The valid id comes before the wrongly typed state, so a decoder that wrote straight into the
// target would leave "after" behind. Callers can keep using the old record when decoding fails.
TEST(DecodeTest, FailedDecodeLeavesTheRecordAsItWas) {
  Worker worker{.ID = "before"};
  ASSERT_FALSE(Decode(R"({"id":"after","state":3})", worker));
  EXPECT_EQ(worker.ID, "before");
}

// Bad UTF-8 is repaired in both directions instead of being an error. The valid two-byte sequence
// after caf must come through unchanged, while C0 AF turns into two replacement characters, one
// for each byte.
TEST(Utf8Test, InvalidTextIsWrittenAndReadWithReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  UserMessage message{.ID = "m\xFF", .Message = "caf\xC3\xA9 \xC0\xAF"};
  std::string text;
  // nlohmann-json's dump throws on invalid UTF-8 under its default error handler, so encoding must
  // not let that reach the caller.
  ASSERT_NO_THROW(text = Encode(message));
  EXPECT_EQ(text, "{\"id\":\"m" + replacement + "\",\"message\":\"caf\xC3\xA9 " + replacement +
                      replacement + "\"}");

  UserMessage decoded;
  ASSERT_TRUE(Decode("{\"id\":\"a\xFE\",\"message\":\"ok\"}", decoded));
  EXPECT_EQ(decoded.ID, "a" + replacement);
}

// Replacement goes byte by byte, not once per broken sequence. ED A0 80 would decode to U+D800, a
// surrogate, and so gives three replacement characters; F4 90 80 80 would be U+110000, just past
// the last code point, and gives four.
TEST(Utf8Test, RepairReplacesEachInvalidByteAndKeepsValidSequences) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  for (const auto& c :
       std::vector<Case>{{"plain", "plain"},
                         {"\xE2\x82\xAC\xF0\x9F\x98\x80", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
                         {"\xC0\xAF", r + r},                     // overlong "/"
                         {"\xED\xA0\x80", r + r + r},             // surrogate
                         {"x\xE2\x82", "x" + r + r},              // truncated
                         {"\xF4\x90\x80\x80", r + r + r + r}}) {  // > U+10FFFF
    EXPECT_EQ(sdk::RepairUTF8(c.in), c.out);
  }
}

}  // namespace
}  // namespace model

namespace model {
namespace {

// The value-level conversions have to agree with Encode and Decode: empty lists become null at the
// top level and inside a record, unknown keys are skipped, and a wrong type fails.
TEST(ValueConversionTest, ToValueAndFromValueFollowTheRecordRules) {
  std::vector<Cluster> clusters(1);
  const sdk::json::Value asValue = sdk::json::ToValue(clusters);
  EXPECT_TRUE(asValue.AsArray()[0].Find("addons")->IsNull());
  EXPECT_TRUE(sdk::json::ToValue(std::vector<Cluster>{}).IsNull());

  Cluster cluster;
  ASSERT_TRUE(
      sdk::json::FromValue(sdk::json::ParseValue(R"({"name":"c","extra":1})").value(), cluster));
  EXPECT_EQ(cluster.Name, "c");

  std::vector<Worker> workers;
  ASSERT_TRUE(sdk::json::FromValue(sdk::json::ParseValue(R"([{"id":"w"}])").value(), workers));
  EXPECT_EQ(workers.at(0).ID, "w");

  EXPECT_FALSE(
      sdk::json::FromValue(sdk::json::ParseValue(R"({"workerCount":"3"})").value(), cluster));
}

}  // namespace
}  // namespace model

namespace model {
namespace {

// The text writer gives exactly what nlohmann-json's dump gives for the
// same document, in every form (the files and output were written by it).
std::string referenceDump(const std::string& compact, int indent) {
  // The ordered variant keeps keys in the order they were parsed; the plain json type would sort
  // them and never match. The false argument leaves non-ASCII characters unescaped.
  return nlohmann::ordered_json::parse(compact).dump(indent, ' ', false,
                                                     nlohmann::json::error_handler_t::replace);
}

TEST(WriteJSONTest, WritesWhatTheDocumentDumpWouldWrite) {
  // The name gathers the characters that need special care in one string: a quote, a backslash, a
  // tab, another control character, a valid two-byte sequence and an invalid byte.
  Cluster cluster{.ID = "c1",
                  .Name = "quote\" back\\ tab\t ctl\x01 caf\xC3\xA9 bad\xFF",
                  .WorkerCount = -3,
                  .IsPaid = true};
  cluster.Addons = {{"kube-dns", true}};
  // The second entry has no subnets, so a null list also turns up at depth, where the writer has
  // to place it within the indentation.
  cluster.Vlans = {{"v1", {{.ID = "s", .IPs = {"10.0.0.1"}}}}, {"v2", {}}};
  std::vector<Worker> workers{{.ID = "w1"}, {.ID = "w2", .KubeVersion = "1.9.7"}};
  // As in nlohmann-json's dump, 4 indents by four spaces, 0 breaks lines without indenting, and -1
  // keeps everything on one line.
  for (int indent : {4, 0, -1}) {
    std::ostringstream one;
    WriteJSON(one, cluster, indent);
    EXPECT_EQ(one.str(), referenceDump(Encode(cluster), indent)) << indent;
    std::ostringstream list;
    WriteJSON(list, workers, indent);
    EXPECT_EQ(list.str(), referenceDump(Encode(workers), indent)) << indent;
    // An empty list is the bare word null at each indent, with no line break after it.
    std::ostringstream none;
    WriteJSON(none, std::vector<Worker>{}, indent);
    EXPECT_EQ(none.str(), "null");
  }
}

}  // namespace
}  // namespace model
