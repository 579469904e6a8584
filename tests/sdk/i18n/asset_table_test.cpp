// Embedded assets: lookup by name, separators, missing names, damaged data.
#include "sdk/i18n/asset_table.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "sdk/i18n/sdk_assets.h"

namespace sdk::i18n {
namespace {

std::string deflate(const std::string& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

const unsigned char* bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(AssetTableTest, FindsByNameWithEitherSeparatorAndReportsMissingNames) {
  const std::string raw = R"([{"id":"a","translation":"b"}])";
  const std::string packed = deflate(raw);
  const EmbeddedAsset assets[] = {{"dir/sub/x.all.json", bytes(packed), packed.size(), raw.size()}};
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

TEST(AssetTableTest, DamagedDataIsAnErrorNotGarbage) {
  const std::string raw(4000, 'x');
  const std::string packed = deflate(raw);
  const std::string truncated = packed.substr(0, packed.size() / 2);
  std::string flipped = packed;
  flipped[2] = static_cast<char>(flipped[2] ^ 0x55);
  struct Case {
    const char* what;
    const std::string& data;
    std::size_t raw_size;
  } cases[] = {
      {"truncated", truncated, raw.size()},
      {"corrupted", flipped, raw.size()},
      {"announced larger", packed, raw.size() + 1},
      {"announced smaller", packed, raw.size() - 1},
  };
  for (const auto& c : cases) {
    auto result = Inflate(bytes(c.data), c.data.size(), c.raw_size);
    EXPECT_FALSE(result.ok()) << c.what;
  }
  EXPECT_TRUE(Inflate(bytes(packed), packed.size(), raw.size()).ok());
}

TEST(AssetTableTest, SdkCatalogsAreEmbeddedUnderTheirLocaleNames) {
  std::vector<std::string> expected;
  for (const char* locale : {"de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR",
                             "zh_Hans", "zh_Hant"}) {
    expected.push_back(std::string("i18n/resources/") + locale + ".all.json");
  }
  EXPECT_EQ(SdkAssets().Names(), expected);
  EXPECT_TRUE(SdkAssets().Find("i18n\\resources\\fr_FR.all.json").ok());
}

}  // namespace
}  // namespace sdk::i18n
