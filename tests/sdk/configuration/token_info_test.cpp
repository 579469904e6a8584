#include "sdk/configuration/token_info.h"

#include <gtest/gtest.h>

#include "sdk/base/base64.h"

namespace sdk::configuration {
namespace {

// Base64 in the URL-safe alphabet without padding, as tokens carry it.
std::string encode(const std::string& bytes) {
  return EncodeBase64(bytes, Base64Alphabet::URL, Base64Padding::Unpadded);
}

std::string bearer(const std::string& claims) {
  return "Bearer " + encode(R"({"alg":"none"})") + "." + encode(claims) + ".sig";
}

TEST(TokenInfoTest, IAMClaims) {
  struct Case {
    std::string token;
    IAMTokenInfo expected;
  };
  const Case cases[] = {
      {bearer(R"({"iam_id":"a","account":{"bss":"b","ims":"c"},"exp":1})"), {"a", {"b", "c"}}},
      {bearer(R"({"iam_id":"a"})"), {"a", {}}},
      {bearer(R"({"iam_id":"a","account":null})"), {"a", {}}},
      // All or nothing: one claim of the wrong kind empties everything.
      {bearer(R"({"iam_id":"a","account":"b"})"), {}},
      {bearer(R"({"iam_id":"a","account":{"bss":7}})"), {}},
      {bearer(R"(["iam_id"])"), {}},
      {bearer("not json"), {}},
      // A bare JWT has no token type before it.
      {bearer(R"({"iam_id":"a"})").substr(7), {}},
      {"Bearer onlyone.segment", {}},
      {"Bearer a.b=c.d", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(NewIAMTokenInfo(c.token), c.expected) << c.token;
}

TEST(TokenInfoTest, ClaimsSegmentLengthsAndAlphabet) {
  // "?>?" encodes to "Pz4_", ">>>" to "Pj4-": the URL-safe characters decode.
  EXPECT_EQ(NewUAATokenInfo(bearer(R"({"user_name":"?>?>>>","email":"e","user_id":"g"})")),
            (UAATokenInfo{"?>?>>>", "e", "g"}));
  ASSERT_NE(encode(R"({"user_name":"?>?>>>"})").find_first_of("-_"), std::string::npos);
  // Segments of length 4k+2 and 4k+3 get their padding back.
  for (std::string name : {"u", "uu", "uuu"}) {
    std::string claims = R"({"user_name":")" + name + R"("})";
    EXPECT_EQ(NewUAATokenInfo(bearer(claims)).Username, name) << encode(claims).size() % 4;
  }
  // A segment of length 4k+1 cannot be base64.
  std::string segment = encode(R"({"user_name":"u"})");
  while (segment.size() % 4 != 1) segment += "A";
  EXPECT_EQ(NewUAATokenInfo("Bearer x." + segment + ".y"), UAATokenInfo{});
}

TEST(TokenInfoTest, DecodeBase64URLIsStrict) {
  EXPECT_EQ(DecodeBase64URL("YWJj"), "abc");
  EXPECT_EQ(DecodeBase64URL("YWI="), "ab");
  EXPECT_EQ(DecodeBase64URL("YQ=="), "a");
  EXPECT_EQ(DecodeBase64URL(""), "");
  for (const char* bad : {"YWJ", "YW+j", "YW/j", "Y===", "YQ==YWJj", "YQ=a"})
    EXPECT_EQ(DecodeBase64URL(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace sdk::configuration
