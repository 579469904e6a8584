// Embedded assets: lookup by name, separators, missing names, exact bytes.
#include "sdk/i18n/asset_table.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/i18n/catalog.h"
#include "sdk/i18n/sdk_assets.h"

namespace sdk::i18n {
namespace {

TEST(AssetTableTest, FindsByNameWithEitherSeparatorAndReportsMissingNames) {
  // Embedded NUL bytes and bytes above 0x7f are part of the content.
  const std::string raw("[{\"id\":\"a\",\0\"translation\":\"\xc3\xa9\"}]", 32);
  const EmbeddedAsset assets[] = {{"dir/sub/x.all.json", raw.data(), raw.size()}};
  AssetTable table(assets, 1);

  for (const char* name : {"dir/sub/x.all.json", "dir\\sub\\x.all.json", "dir\\sub/x.all.json"}) {
    auto found = table.Find(name);
    ASSERT_TRUE(found.ok()) << name;
    EXPECT_EQ(*found, raw);
    EXPECT_TRUE(table.Contains(name));
  }
  for (const char* name : {"dir/sub/y.all.json", "sub/x.all.json", "DIR/sub/x.all.json", ""}) {
    auto missing = table.Find(name);
    ASSERT_FALSE(missing.ok()) << name;
    EXPECT_EQ(missing.error().message, std::string("Asset ") + name + " not found");
    EXPECT_FALSE(table.Contains(name));
  }
}

TEST(AssetTableTest, SdkCatalogsAreEmbeddedUnderTheirLocaleNames) {
  std::vector<std::string> expected;
  for (const char* locale : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR",
                             "zh_Hans", "zh_Hant"}) {
    expected.push_back(std::string("i18n/resources/") + locale + ".all.json");
  }
  EXPECT_EQ(SdkAssets().Names(), expected);
  EXPECT_TRUE(SdkAssets().Find("i18n\\resources\\fr_FR.all.json").ok());
  // The generated literals give back the packed bytes exactly: every
  // catalog unpacks, which checks each length and the order of the ids.
  for (const auto& name : expected) {
    auto packed = SdkAssets().Find(name);
    ASSERT_TRUE(packed.ok()) << name;
    EXPECT_TRUE(Catalog::Unpack(*packed, "x").ok()) << name;
  }
}

}  // namespace
}  // namespace sdk::i18n
