// The bytes the host configuration files are written with. The host CLI
// and other plug-ins read and write the same files, so a rewrite must give
// exactly these bytes: key order, two-blank indentation, number forms,
// string escapes, an absent list as null and an empty one as [].
#include <gtest/gtest.h>

#include <string>

#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/vk_config_data.h"

namespace sdk::configuration {
namespace {

// `input` decoded and written again.
template <typename Data>
std::string rewritten(const std::string& input) {
  // Starts from a record for a host that has a file, so no default repository gets into the
  // result. Defaults such as the client "cf" can still show up.
  Data data = Data::NewRecord(true);
  Status decoded = data.Unmarshal(input);
  // EXPECT and not ASSERT, because the fatal form returns without a value and so works only in
  // functions returning void.
  EXPECT_TRUE(decoded.ok()) << input << "\n" << (decoded.ok() ? "" : decoded.error().Text());
  Result<std::string> text = data.Marshal();
  EXPECT_TRUE(text.ok());
  return text.ok() ? *text : std::string();
}

// The host configuration with `middle` in place of its PluginRepos member
// and `tail` the members after Locale.
std::string vkFile(const std::string& strings, const std::string& repos, const std::string& tail) {
  // The pieces are joined as they are, so each must bring its own line ends: `strings` ends with a
  // comma and a line break, `repos` has neither, and `tail` ends with a line break but no comma.
  // The file ends at the closing brace, without a line break.
  return "{\n" + strings +
         "  \"Account\": {\n    \"GUID\": \"\",\n    \"Name\": \"\",\n    \"Owner\": \"\"\n  },\n"
         "  \"ResourceGroup\": {\n    \"GUID\": \"\",\n    \"Name\": \"\",\n    \"State\": \"\",\n"
         "    \"Default\": false,\n    \"QuotaID\": \"\"\n  },\n"
         "  \"PluginRepos\": " +
         repos + ",\n  \"Locale\": \"\",\n  \"Trace\": \"\",\n  \"ColorEnabled\": \"\",\n" + tail +
         "}";
}

// The seven string members before Account, all empty. A case that sets one of them has to spell
// out the whole block.
const std::string kEmptyStrings =
    "  \"ConsoleEndpoint\": \"\",\n  \"Region\": \"\",\n  \"RegionID\": \"\",\n"
    "  \"RegionType\": \"\",\n  \"IAMID\": \"\",\n  \"IAMToken\": \"\",\n"
    "  \"IAMRefreshToken\": \"\",\n";

// Takes the number as text, so the bytes expected for the largest and smallest integers do not
// depend on any formatting in the test.
std::string vkTail(const std::string& timeout) {
  return "  \"HTTPTimeout\": " + timeout +
         ",\n  \"CLIInfoEndpoint\": \"\",\n  \"CheckCLIVersionDisabled\": false,\n"
         "  \"UsageStatsDisabled\": false\n";
}

TEST(HostFileBytesTest, HostConfigurationRewritesToTheseBytes) {
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"Empty", "{}", vkFile(kEmptyStrings, "null", vkTail("0"))},
      {"EmptyListStaysEmpty", R"({"PluginRepos": []})", vkFile(kEmptyStrings, "[]", vkTail("0"))},
      {"ListOfRepos", R"({"PluginRepos": [{"URL": "u", "Name": "n", "Extra": 1}, {}]})",
       vkFile(kEmptyStrings,
              "[\n    {\n      \"Name\": \"n\",\n      \"URL\": \"u\"\n    },\n    {\n"
              "      \"Name\": \"\",\n      \"URL\": \"\"\n    }\n  ]",
              vkTail("0"))},
      {"IntegerBounds", R"({"HTTPTimeout": -9223372036854775808})",
       vkFile(kEmptyStrings, "null", vkTail("-9223372036854775808"))},
      {"LargeInteger", R"({"HTTPTimeout": 9223372036854775807})",
       vkFile(kEmptyStrings, "null", vkTail("9223372036854775807"))},
      {"StringEscapes",
       "{\"ConsoleEndpoint\": \"a\\\"b\\\\c/d\\u0001\\u001f\\t\\n\\r\\b\\f\\u007f\", "
       "\"Region\": \"\\u00e9\xe2\x82\xac\\ud83d\\ude00\"}",
       vkFile("  \"ConsoleEndpoint\": \"a\\\"b\\\\c/d\\u0001\\u001f\\t\\n\\r\\b\\f\x7f\",\n"
              "  \"Region\": \"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\",\n  \"RegionID\": \"\",\n"
              "  \"RegionType\": \"\",\n  \"IAMID\": \"\",\n  \"IAMToken\": \"\",\n"
              "  \"IAMRefreshToken\": \"\",\n",
              "null", vkTail("0"))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rewritten<VKConfigData>(c.input), c.expected) << c.name;
  }
}

TEST(HostFileBytesTest, CloudFoundryConfigurationRewritesToTheseBytes) {
  // The timeout is the largest unsigned 64-bit number, which would lose digits if it passed
  // through a double. The memory limit of -1 shows that this field is signed, unlike the timeout.
  // The client is not named, so the "cf" expected below comes from NewRecord.
  const std::string input = R"({"ConfigVersion": 3, "AsyncTimeout": 18446744073709551615,
      "OrganizationFields": {"QuotaDefinition": {"guid": "q", "memory_limit": -1}},
      "SpaceFields": {"AllowSSH": true}, "PluginRepos": [], "Unknown": 1.5})";
  const std::string expected = R"({
  "ConfigVersion": 3,
  "Target": "",
  "APIVersion": "",
  "AuthorizationEndpoint": "",
  "LoggregatorEndpoint": "",
  "DopplerEndpoint": "",
  "UaaEndpoint": "",
  "RoutingAPIEndpoint": "",
  "AccessToken": "",
  "RefreshToken": "",
  "UAAOAuthClient": "cf",
  "UAAOAuthClientSecret": "",
  "SSHOAuthClient": "",
  "OrganizationFields": {
    "GUID": "",
    "Name": "",
    "QuotaDefinition": {
      "guid": "q",
      "name": "",
      "memory_limit": -1,
      "instance_memory_limit": 0,
      "total_routes": 0,
      "total_services": 0,
      "non_basic_services_allowed": false,
      "app_instance_limit": 0
    }
  },
  "SpaceFields": {
    "GUID": "",
    "Name": "",
    "AllowSSH": true
  },
  "SSLDisabled": false,
  "AsyncTimeout": 18446744073709551615,
  "Trace": "",
  "ColorEnabled": "",
  "Locale": "",
  "PluginRepos": [],
  "MinCLIVersion": "",
  "MinRecommendedCLIVersion": ""
})";
  EXPECT_EQ(rewritten<CFConfigData>(input), expected);
}

// The byte 0xff never occurs in valid UTF-8, and nlohmann's dump throws on it by default. Marshal
// must succeed all the same and write U+FFFD, the bytes EF BF BD, in its place. Unmarshal is
// stricter and refuses such input.
TEST(HostFileBytesTest, InvalidUTF8IsWrittenAsReplacementCharacters) {
  VKConfigData data;
  data.Locale = "de\xff";
  Result<std::string> text = data.Marshal();
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find("\"Locale\": \"de\xef\xbf\xbd\""), std::string::npos) << *text;
}

}  // namespace
}  // namespace sdk::configuration
