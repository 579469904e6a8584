// Catalog documents and placeholder filling, shared by both translators.
#include "sdk/i18n/catalog.h"

#include <gtest/gtest.h>

#include "sdk/i18n/translator.h"

namespace sdk::i18n {
namespace {

// The root must be an array of objects that each hold exactly the strings "id" and "translation";
// anything else makes Parse fail instead of giving a partly filled catalog.
TEST(CatalogTest, ParsesEntriesAndRejectsMalformedDocuments) {
  auto catalog = Catalog::Parse(
      R"([{"id":"OK","translation":"D'accord"},{"id":"Line\nbreak","translation":"Saut\nde ligne"}])",
      "fr_FR");
  ASSERT_TRUE(catalog.ok());
  EXPECT_EQ(catalog->Locale(), "fr_FR");
  EXPECT_EQ(catalog->Size(), 2u);
  // The document is a raw string, so its \n is a JSON escape, while the name looked up here holds
  // a real line feed. Finding it shows that ids are unescaped just like translations.
  ASSERT_NE(catalog->Find("Line\nbreak"), nullptr);
  EXPECT_EQ(*catalog->Find("Line\nbreak"), "Saut\nde ligne");
  EXPECT_EQ(catalog->Find("missing"), nullptr);

  for (const char* bad : {
           "",
           "[",
           R"({"id":"a","translation":"b"})",
           R"(["a"])",
           R"([{"id":"a"}])",
           R"([{"translation":"b"}])",
           R"([{"id":1,"translation":"b"}])",
           R"([{"id":"a","translation":null}])",
           R"([{"id":"a","translation":"b","note":"c"}])",
           R"([{"id":"a","translation":"b"},{"id":"a","translation":"c"}])",
       }) {
    EXPECT_FALSE(Catalog::Parse(bad, "xx").ok()) << bad;
  }
  // An empty array is a valid catalog without entries, unlike the empty text that heads the list
  // above.
  EXPECT_TRUE(Catalog::Parse("[]", "xx").ok());
}

TEST(CatalogTest, PackedFormRoundTripsAndRejectsDamage) {
  // The ids stand out of order, one translation is empty and one id is not ASCII. The empty one
  // must come back as a pointer to "", not as the null pointer that a missing id gives.
  auto catalog = Catalog::Parse(
      R"([{"id":"b","translation":"B\n"},{"id":"a","translation":""},{"id":"Ünï","translation":"ユ"}])",
      "xx");
  ASSERT_TRUE(catalog.ok());
  const std::string packed = catalog->Pack();
  EXPECT_EQ(packed, catalog->Pack());  // deterministic: the build output is stable

  auto back = Catalog::Unpack(packed, "xx");
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->Size(), 3u);
  EXPECT_EQ(*back->Find("b"), "B\n");
  EXPECT_EQ(*back->Find("a"), "");
  EXPECT_EQ(*back->Find("Ünï"), "ユ");
  // The views stay valid in copies that outlive the original.
  Catalog copy;
  {
    Catalog temporary = std::move(back).value();
    copy = temporary;
  }
  EXPECT_EQ(*copy.Find("b"), "B\n");

  std::string huge_count = packed;
  huge_count[13] = '\xff';  // first byte after the magic line: the count
  // "cs-catalog 2\n" is 13 bytes long, so joining it to packed.substr(13) leaves the body whole
  // and changes the magic line alone. One byte cut off and one byte added must both fail, so the
  // entries have to end exactly where the data ends.
  const std::string cases[] = {
      "",           "[]",       packed.substr(0, packed.size() - 1),
      packed + "x", huge_count, std::string("cs-catalog 2\n") + packed.substr(13),
  };
  for (const auto& damaged : cases) EXPECT_FALSE(Catalog::Unpack(damaged, "xx").ok());
}

TEST(CatalogTest, FillReplacesOnlyWellFormedPlaceholders) {
  const Values values = {{"Name", "web"}, {"Count", "3"}, {"SRV_INSTANCE", "db1"}, {"Empty", ""}};
  struct Case {
    const char* text;
    const char* filled;
  } cases[] = {
      {"plain", "plain"},
      {"{{.Name}}", "web"},
      {"Cluster {{.Name}} has {{.Count}} workers, {{.Name}}.", "Cluster web has 3 workers, web."},
      {"key {{.SRV_INSTANCE}}", "key db1"},
      {"[{{.Empty}}]", "[]"},
      {"{{.Missing}}", "<no value>"},
      {"{{ .Name }} {{.}} {{Name}} {{.Na-me}}", "{{ .Name }} {{.}} {{Name}} {{.Na-me}}"},
      {"unterminated {{.Name", "unterminated {{.Name"},
      {"{{.{{.Name}}}}", "{{.web}}"},
      {"100% {{.Count}}%s", "100% 3%s"},
  };
  // Filled text is not scanned again: in "{{.{{.Name}}}}" the inner placeholder becomes "web", and
  // the resulting "{{.web}}" stays, where a second pass would have made it "<no value>".
  for (const auto& c : cases) EXPECT_EQ(Fill(c.text, values), c.filled) << c.text;
}

TEST(TranslatorTest, AppliesTheLookupRules) {
  auto parsed = Catalog::Parse(R"([
    {"id":"Hello {{.Name}}","translation":"Bonjour {{.Name}}"},
    {"id":"{{.Count}} items","translation":"{{.Count}} éléments de {{.Name}}"},
    {"id":"Blank","translation":""},
    {"id":"Only {{.Empty}}","translation":"{{.Empty}}"}
  ])",
                               "fr_FR");
  ASSERT_TRUE(parsed.ok());
  Translator t(std::make_shared<const Catalog>(std::move(parsed).value()));
  EXPECT_EQ(t.Locale(), "fr_FR");
  EXPECT_EQ(t("Hello {{.Name}}", {{"Name", "Ana"}}), "Bonjour Ana");
  // An id without an entry stays as it is, placeholders included.
  EXPECT_EQ(t("Bye {{.Name}}", {{"Name", "Ana"}}), "Bye {{.Name}}");
  // A number fills Count; a following map supplies the other names, and the
  // number wins over a Count in the map.
  EXPECT_EQ(t("{{.Count}} items", 3), "3 éléments de <no value>");
  EXPECT_EQ(t("{{.Count}} items", 3, {{"Name", "x"}, {"Count", "9"}}), "3 éléments de x");
  // An empty result gives the id.
  EXPECT_EQ(t("Blank"), "Blank");
  // The translation "{{.Empty}}" is found and filled, but the result is empty, so the id comes
  // back with its placeholder unfilled.
  EXPECT_EQ(t("Only {{.Empty}}", {{"Empty", ""}}), "Only {{.Empty}}");

  // A translator without a catalog treats each id as one without an entry, so values passed to it
  // have no effect.
  Translator none;
  EXPECT_EQ(none("Hello {{.Name}}", {{"Name", "Ana"}}), "Hello {{.Name}}");
  EXPECT_EQ(none.Locale(), "");
}

}  // namespace
}  // namespace sdk::i18n
