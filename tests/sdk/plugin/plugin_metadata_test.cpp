/*
 * Pins the exact JSON text of a plug-in's metadata and the names derived from its records. ToJson
 * is compared as a string and not parsed, so member order, spacing and escaping are all part of
 * the check. The remaining tests cover the text form of versions, the parent of a nested namespace
 * and the full names under which a command is known.
 */
#include "sdk/plugin/plugin_metadata.h"

#include <gtest/gtest.h>

namespace sdk::plugin {
namespace {

TEST(PluginMetadata, JsonIsCompactWithMembersInRecordOrder) {
  PluginMetadata metadata;
  metadata.Name = "demo";
  metadata.Version = {0, 1, 397};
  metadata.MinCliVersion = {0, 4, 9};
  metadata.Namespaces = {{"cs", "Plug-in <demo> & more"}};
  metadata.Commands = {
      {"cs", "b", "", "Second", "vk cs b\n\t x", {{"namespace, n", "NS", true}, {"s", "S", false}}},
      {"cs", "a", "", "First", "vk cs a", {}},
  };
  // In these raw literals \n and \t are a backslash and a letter, the JSON escapes for the real
  // newline and tab in Usage. The characters <, > and & stay unescaped, and command b stays ahead
  // of a because nothing is sorted.
  const std::string expected =
      R"({"Name":"demo","Version":{"Major":0,"Minor":1,"Build":397},)"
      R"("MinCliVersion":{"Major":0,"Minor":4,"Build":9},)"
      R"("Namespaces":[{"Name":"cs","Description":"Plug-in <demo> & more"}],)"
      R"("Commands":[{"Namespace":"cs","Name":"b","Alias":"","Description":"Second",)"
      R"("Usage":"vk cs b\n\t x","Flags":[{"Name":"namespace, n","Description":"NS",)"
      R"("HasValue":true},{"Name":"s","Description":"S","HasValue":false}]},)"
      R"({"Namespace":"cs","Name":"a","Alias":"","Description":"First","Usage":"vk cs a",)"
      R"("Flags":[]}]})";
  EXPECT_EQ(ToJson(metadata), expected);
}

TEST(PluginMetadata, EmptyRecordStillHasEveryMember) {
  // Empty lists are written as [], neither as null nor left out.
  EXPECT_EQ(ToJson({}),
            R"({"Name":"","Version":{"Major":0,"Minor":0,"Build":0},)"
            R"("MinCliVersion":{"Major":0,"Minor":0,"Build":0},"Namespaces":[],"Commands":[]})");
}

TEST(PluginMetadata, NonAsciiTextPassesThroughAsUtf8) {
  PluginMetadata metadata;
  metadata.Name = "Use \u2018dedicated\u2019";
  const std::string json = ToJson(metadata);
  EXPECT_NE(json.find("\"Use \u2018dedicated\u2019\""), std::string::npos) << json;
}

TEST(VersionType, TextForm) {
  EXPECT_EQ((VersionType{0, 1, 397}).String(), "0.1.397");
  // Each part is printed as a plain integer, with no padding or fixed width.
  EXPECT_EQ((VersionType{0, 1, 10000}).String(), "0.1.10000");
  EXPECT_EQ((VersionType{-1, 0, 0}).String(), "-1.0.0");
}

TEST(Namespace, ParentNameIsTheTextBeforeTheLastBlank) {
  // Only the last blank splits the name, so "a b c" gives "a b". A name without a blank has no
  // parent and gives an empty string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"cs", ""}, {"cs sub", "cs"}, {"a b c", "a b"}, {"", ""}};
  for (const auto& [name, parent] : cases) {
    EXPECT_EQ((Namespace{name, ""}).ParentName(), parent) << name;
  }
}

TEST(Command, FullNamesJoinNamespaceAndNameOrAlias) {
  Command plain{"cs", "clusters", "", "", "", {}};
  EXPECT_EQ(plain.FullName(), "cs clusters");
  EXPECT_EQ(plain.FullNames(), (std::vector<std::string>{"cs clusters"}));

  Command aliased{"cs", "clusters", "cl", "", "", {}};
  EXPECT_EQ(aliased.FullNames(), (std::vector<std::string>{"cs clusters", "cs cl"}));

  // With an empty namespace no joining blank is added: the result is "version", not " version".
  Command bare{"", "version", "v", "", "", {}};
  EXPECT_EQ(bare.FullNames(), (std::vector<std::string>{"version", "v"}));
}

}  // namespace
}  // namespace sdk::plugin
