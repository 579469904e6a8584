/*
 * Pins how the two configuration records turn into JSON text and back. Most tests build a record,
 * by default or with NewRecord, feed it text through Unmarshal, and then look at its fields or at
 * what Marshal gives. NewRecord's flag tells whether the host already has a file: false seeds a
 * default plug-in repository. Decoding is tolerant field by field, so a failed Unmarshal may still
 * have filled the record, whereas text that cannot be parsed at all leaves it untouched. The Cloud
 * Foundry record has one more rule, that content of any version but 3 is dropped without an error.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "build_settings.h"
#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/vk_config_data.h"

namespace sdk::configuration {
namespace {

// Returns the top-level keys in the order they stand in the text. This needs ordered_json, because
// plain nlohmann::json sorts its keys and would hide a wrong order.
std::vector<std::string> keysOf(const std::string& text) {
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  return keys;
}

// Compares the whole text, so a field that is added, moved or renamed in the record fails here
// until the expected text follows.
TEST(VKConfigDataTest, NewRecordWritesEveryFieldInOrderWithTwoSpaceIndentation) {
  VKConfigData data = VKConfigData::NewRecord(false);
  Result<std::string> text = data.Marshal();
  ASSERT_TRUE(text.ok());
  // The literal is split around the repository URL because that value comes from the build
  // settings and can differ between builds.
  const std::string expected = std::string(R"({
  "ConsoleEndpoint": "",
  "Region": "",
  "RegionID": "",
  "RegionType": "",
  "IAMID": "",
  "IAMToken": "",
  "IAMRefreshToken": "",
  "Account": {
    "GUID": "",
    "Name": "",
    "Owner": ""
  },
  "ResourceGroup": {
    "GUID": "",
    "Name": "",
    "State": "",
    "Default": false,
    "QuotaID": ""
  },
  "PluginRepos": [
    {
      "Name": "Velmora",
      "URL": ")") + settings::HostPluginRepoURL +
                               R"("
    }
  ],
  "Locale": "",
  "Trace": "",
  "ColorEnabled": "",
  "HTTPTimeout": 0,
  "CLIInfoEndpoint": "",
  "CheckCLIVersionDisabled": false,
  "UsageStatsDisabled": false
})";
  EXPECT_EQ(*text, expected);
  // A host that already has a file keeps an absent list absent.
  EXPECT_EQ(nlohmann::json::parse(*VKConfigData::NewRecord(true).Marshal())["PluginRepos"],
            nullptr);
}

// Unknown keys are tried at the top level ("Future") and inside a nested object ("Extra"). Neither
// is an error, and neither comes back when the record is written.
TEST(VKConfigDataTest, RoundTripKeepsKnownFieldsAndDropsUnknownKeys) {
  VKConfigData data;
  ASSERT_TRUE(data.Unmarshal(R"({"Region": "us-south", "RegionID": "orvane:yp:us-south",
      "Account": {"GUID": "g", "Name": "n", "Owner": "o", "Extra": 1},
      "ResourceGroup": {"Default": true}, "PluginRepos": [{"Name": "r", "URL": "u"}],
      "HTTPTimeout": 30, "UsageStatsDisabled": true, "Future": {"x": 1}})")
                  .ok());
  EXPECT_EQ(data.Region, "us-south");
  EXPECT_EQ(data.Account, (Account{"g", "n", "o"}));
  EXPECT_TRUE(data.ResourceGroup.Default);
  EXPECT_EQ(data.PluginRepos, (std::vector<PluginRepo>{{"r", "u"}}));
  EXPECT_EQ(data.HTTPTimeout, 30);
  std::string text = *data.Marshal();
  EXPECT_EQ(text.find("Future"), std::string::npos);
  EXPECT_EQ(text.find("Extra"), std::string::npos);
}

// Each input has exactly one value of the wrong kind, placed after a valid Locale. Unmarshal must
// report the mismatch and still keep the Locale. Numbers are not converted: 1.5 and the string
// "30" are both refused for the integer HTTPTimeout.
TEST(VKConfigDataTest, WrongKindsFailButKeepTheOtherFields) {
  const char* cases[] = {
      R"({"Locale": "de", "Trace": 1})",
      R"({"Locale": "de", "HTTPTimeout": 1.5})",
      R"({"Locale": "de", "HTTPTimeout": "30"})",
      R"({"Locale": "de", "Account": "acc"})",
      R"({"Locale": "de", "PluginRepos": {}})",
      R"({"Locale": "de", "ResourceGroup": {"Default": "true"}})",
  };
  for (const char* input : cases) {
    VKConfigData data;
    EXPECT_FALSE(data.Unmarshal(input).ok()) << input;
    EXPECT_EQ(data.Locale, "de") << input;
  }
  // Not well-formed: the record stays as it was.
  VKConfigData data;
  // The input below lacks its closing brace, but a Locale of "x" comes before the error. Finding
  // "kept" afterwards shows that fields reach the record only once the whole text has parsed.
  data.Locale = "kept";
  EXPECT_FALSE(data.Unmarshal(R"({"Locale": "x")").ok());
  EXPECT_EQ(data.Locale, "kept");
}

// Puts wrong values before, between and after good ones, so a decoder that loses its place in a
// nested value would fill the wrong fields or miss the later ones.
TEST(VKConfigDataTest, AValueOfTheWrongKindIsSkippedWholeAndTheFieldsAfterItFilled) {
  VKConfigData data;
  // Account is an array here, so the GUID inside it must not end up in the record. Trace holds
  // nested brackets that have to be skipped as one value, up to the matching end.
  Status decoded = data.Unmarshal(R"({"Account": [{"GUID": "x"}], "Trace": {"a": [1, {}]},
      "PluginRepos": [{"Name": "r"}, 5, {"Name": {"x": 1}, "URL": "u"}], "Locale": "de",
      "HTTPTimeout": 7, "Region": ["r"], "ColorEnabled": "true"})");
  ASSERT_FALSE(decoded.ok());
  // The first mismatch is the error.
  EXPECT_NE(decoded.error().Text().find("array"), std::string::npos) << decoded.error().Text();
  EXPECT_EQ(data.Account, Account{});
  EXPECT_EQ(data.Trace, "");
  // A bad list element still takes its place: the 5 becomes an empty entry, and the third element
  // loses only its Name and keeps the URL "u". The list therefore has three entries, as the input
  // does.
  EXPECT_EQ(data.PluginRepos, (std::vector<PluginRepo>{{"r", ""}, {}, {"", "u"}}));
  EXPECT_EQ(data.Locale, "de");
  EXPECT_EQ(data.HTTPTimeout, 7);
  EXPECT_EQ(data.Region, "");
  EXPECT_EQ(data.ColorEnabled, "true");

  // Not an object, not JSON, not UTF-8: the record stays as it was.
  for (const char* input :
       {"[1]", "\"text\"", "7", "{\"Locale\": \"x\"", "{\"Locale\": \"\xff\"}"}) {
    // A fresh record for each input, so that what one input does cannot affect the check of the
    // next.
    VKConfigData kept;
    kept.Locale = "kept";
    EXPECT_FALSE(kept.Unmarshal(input).ok()) << input;
    EXPECT_EQ(kept.Locale, "kept") << input;
  }
}

TEST(CFConfigDataTest, NewRecordWritesVersion3AndTheClientInOrder) {
  CFConfigData data = CFConfigData::NewRecord(false);
  std::string text = *data.Marshal();
  EXPECT_EQ(keysOf(text), (std::vector<std::string>{"ConfigVersion",
                                                    "Target",
                                                    "APIVersion",
                                                    "AuthorizationEndpoint",
                                                    "LoggregatorEndpoint",
                                                    "DopplerEndpoint",
                                                    "UaaEndpoint",
                                                    "RoutingAPIEndpoint",
                                                    "AccessToken",
                                                    "RefreshToken",
                                                    "UAAOAuthClient",
                                                    "UAAOAuthClientSecret",
                                                    "SSHOAuthClient",
                                                    "OrganizationFields",
                                                    "SpaceFields",
                                                    "SSLDisabled",
                                                    "AsyncTimeout",
                                                    "Trace",
                                                    "ColorEnabled",
                                                    "Locale",
                                                    "PluginRepos",
                                                    "MinCLIVersion",
                                                    "MinRecommendedCLIVersion"}));
  nlohmann::json json = nlohmann::json::parse(text);
  EXPECT_EQ(json["ConfigVersion"], 3);
  EXPECT_EQ(json["UAAOAuthClient"], "cf");
  EXPECT_EQ(json["UAAOAuthClientSecret"], "");
  EXPECT_EQ(json["PluginRepos"][0]["Name"], "CF-Community");
  EXPECT_EQ(json["PluginRepos"][0]["URL"], settings::CFCommunityPluginRepoURL);
  // Checks the indentation by the raw text, two blanks for a member and four for a nested one,
  // since parsing would discard it.
  EXPECT_NE(text.find("\n  \"OrganizationFields\": {\n    \"GUID\": \"\""), std::string::npos);
}

// Unlike the other keys of the file, those of the quota are in lower case with underscores. The
// guid is written only when it has a value, so the first key list starts at "name".
TEST(CFConfigDataTest, QuotaKeysAreLowerCaseAndAnEmptyGuidIsLeftOut) {
  CFConfigData data;
  data.OrganizationFields.QuotaDefinition.Name = "q";
  data.OrganizationFields.QuotaDefinition.MemoryLimit = 10240;
  nlohmann::ordered_json quota =
      nlohmann::ordered_json::parse(*data.Marshal())["OrganizationFields"]["QuotaDefinition"];
  std::vector<std::string> keys;
  for (const auto& item : quota.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"name", "memory_limit", "instance_memory_limit",
                                            "total_routes", "total_services",
                                            "non_basic_services_allowed", "app_instance_limit"}));
  // With a value set, the same record now does write the guid.
  data.OrganizationFields.QuotaDefinition.GUID = "qg";
  EXPECT_EQ(nlohmann::json::parse(*data.Marshal())["OrganizationFields"]["QuotaDefinition"]["guid"],
            "qg");
}

// A file of version 2, one without a version and a bare null all decode without an error but leave
// the record empty. That also wipes the client "cf" which NewRecord had set, while a version 3
// file that names no client keeps it.
TEST(CFConfigDataTest, OnlyVersion3IsUnderstood) {
  struct Case {
    const char* input;
    std::string target;
    std::string client;
  };
  const Case cases[] = {
      {R"({"ConfigVersion": 3, "Target": "https://api.x", "SpaceFields": {"GUID": "s"}})",
       "https://api.x", "cf"},
      {R"({"ConfigVersion": 2, "Target": "https://api.x", "UAAOAuthClient": "cf"})", "", ""},
      {R"({"Target": "https://api.x"})", "", ""},
      {"null", "", ""},
  };
  for (const Case& c : cases) {
    CFConfigData data = CFConfigData::NewRecord(true);
    ASSERT_TRUE(data.Unmarshal(c.input).ok()) << c.input;
    EXPECT_EQ(data.Target, c.target) << c.input;
    EXPECT_EQ(data.UAAOAuthClient, c.client) << c.input;
    // The version written is 3 whatever was read, even after the content was dropped.
    EXPECT_EQ(nlohmann::json::parse(*data.Marshal())["ConfigVersion"], 3) << c.input;
  }
}

// AsyncTimeout is unsigned, so -1 must be refused and not wrap round to a huge value. Target
// stands after it in the input and is still filled.
TEST(CFConfigDataTest, NegativeAsyncTimeoutIsTheWrongKind) {
  CFConfigData data;
  EXPECT_FALSE(data.Unmarshal(R"({"ConfigVersion": 3, "AsyncTimeout": -1, "Target": "t"})").ok());
  EXPECT_EQ(data.Target, "t");
  EXPECT_EQ(data.AsyncTimeout, 0u);
}

}  // namespace
}  // namespace sdk::configuration
