// Pure helpers of the service client: masking, token claims, request paths,
// connection settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/scoped_environment.h"
#include "plugin/resources/jwt_claims.h"
#include "plugin/resources/sanitize.h"
#include "plugin/resources/service_path.h"
#include "plugin/resources/service_transport.h"
#include "sdk/base/base64.h"
#include "sdk/json/value_parser.h"

namespace cs::resources {
namespace {

// A masked line loses its carriage return: everything between the colon and space and the line
// feed is replaced, so "Bearer abc\r\n" becomes the marker and "\n". Lines left alone keep "\r\n",
// and the user name header is one of them.
TEST(SanitizeTest, MasksSecretHeaderLinesOnly) {
  struct Case {
    std::string in, out;
  };
  const std::string hidden = "[PRIVATE DATA HIDDEN]";
  for (const auto& c : std::vector<Case>{
           {"GET /v1/clusters HTTP/1.1\r\nHost: h\r\nAuthorization: Bearer abc\r\n"
            "X-Auth-Refresh-Token: r1\r\nX-Auth-Ironleaf-Username: me\r\n"
            "X-Auth-Ironleaf-Apikey: k\r\nAccept: application/json\r\n\r\n",
            "GET /v1/clusters HTTP/1.1\r\nHost: h\r\nAuthorization: " + hidden +
                "\nX-Auth-Refresh-Token: " + hidden + "\nX-Auth-Ironleaf-Username: me\r\n" +
                "X-Auth-Ironleaf-Apikey: " + hidden + "\nAccept: application/json\r\n\r\n"},
           {"Authorization: first line", "Authorization: " + hidden},
           // Only at a line start and only with the exact header name.
           {"X-Note: Authorization: x\nauthorization: y\nAuthorization:z",
            "X-Note: Authorization: x\nauthorization: y\nAuthorization:z"},
           {"", ""}}) {
    EXPECT_EQ(Sanitize(c.in), c.out);
  }
}

// Masking changes the parsed value in place and walks both objects and arrays. A string that
// itself holds JSON, as in the second case, is replaced whole. Keys keep their input order in the
// dump, so the expected texts can be compared literally.
TEST(SanitizeTest, MasksServiceKeyFieldsAtAnyDepth) {
  struct Case {
    std::string in, out;
  };
  const std::string hidden = "\"[PRIVATE DATA HIDDEN]\"";
  for (const auto& c :
       std::vector<Case>{{R"({"binding":"c2VjcmV0","secretName":"s"})",
                          R"({"binding":)" + hidden + R"(,"secretName":"s"})"},
                         {R"([{"a":{"serviceKeyJSON":"{\"k\":1}"}}])",
                          R"([{"a":{"serviceKeyJSON":)" + hidden + "}}]"},
                         // Empty or non-string values and other names stay as they are.
                         {R"({"binding":"","serviceKeyJSON":null,"Binding":"x","bindings":["y"]})",
                          R"({"binding":"","serviceKeyJSON":null,"Binding":"x","bindings":["y"]})"},
                         {"7", "7"}}) {
    auto body = sdk::json::ParseValue(c.in).value();
    MaskSecretFields(body);
    EXPECT_EQ(sdk::json::DumpValue(body), c.out) << c.in;
  }
}

// header {"alg":"none"}; claims as given.
std::string token(const std::string& claimsSegment) {
  // The last segment is filler and no real signature; the parses below succeed with it, so the
  // claims are read, not verified.
  return "eyJhbGciOiJub25lIn0." + claimsSegment + ".sig";
}

TEST(JWTTest, ReadsStandardClaims) {
  // {"exp":1700000000,"iat":1600000000,"nbf":5,"aud":"a","jti":"j","iss":"i","sub":"s","x":1}
  auto claims = parseJWTToken(
      "Bearer " +
      token("eyJleHAiOjE3MDAwMDAwMDAsImlhdCI6MTYwMDAwMDAwMCwibmJmIjo1LCJhdWQiOiJhIiwianRpIjoiaiIs"
            "ImlzcyI6ImkiLCJzdWIiOiJzIiwieCI6MX0"));
  ASSERT_TRUE(claims.ok()) << claims.error().message;
  // The fields stand in the order exp, iat, nbf, aud, jti, iss, sub, with a different value in
  // each, so a swap would show. The unknown claim x is ignored.
  EXPECT_EQ(*claims, (StandardClaims{1700000000, 1600000000, 5, "a", "j", "i", "s"}));
}

TEST(JWTTest, MalformedTokens) {
  struct Case {
    std::string token;
    std::string error;  // empty: parses, all claims zero
  };
  // The number of segments is checked first: one or four give "cannot parse token". With three, an
  // undecodable header gives "token malformed", which is also what a prefix left in place leads
  // to, since "BEARER " then belongs to the header segment. A bad claims segment is no error and
  // leaves the claims at zero.
  for (const auto& c : std::vector<Case>{
           {"not-a-jwt", "cannot parse token"},
           {"a.b.c.d", "cannot parse token"},
           {"BEARER " + token("e30"), "token malformed"},  // only two prefix forms are dropped
           {"!!!.e30.sig", "token malformed"},
           {"bearer " + token("e30"), ""},      // {}
           {token("eyJleHAiOiJzb29uIn0"), ""},  // {"exp":"soon"}: wrong type
           {token("not base64!"), ""}}) {
    auto claims = parseJWTToken(c.token);
    if (c.error.empty()) {
      ASSERT_TRUE(claims.ok()) << c.token;
      EXPECT_EQ(*claims, StandardClaims{}) << c.token;
    } else {
      ASSERT_FALSE(claims.ok()) << c.token;
      EXPECT_EQ(claims.error().message, c.error);
    }
  }
}

// NumericDate claims may carry a fraction; dates beyond 64 bits stand at
// the far end of the range instead of wrapping round.
TEST(JWTTest, NumericDates) {
  struct Case {
    std::string claims;
    std::int64_t expiresAt;
  };
  // Fractions are cut towards zero, so -1.5 gives -1 and not -2. 18446744073709551615 is 2^64 - 1
  // and stops at INT64_MAX, while -9223372036854775808 is INT64_MIN itself and just fits. A null
  // counts as no claim and gives 0.
  for (const auto& c : std::vector<Case>{
           {R"({"exp":1700000000.75})", 1700000000},
           {R"({"exp":-1.5})", -1},
           {R"({"exp":1e300})", INT64_MAX},
           {R"({"exp":-1e300})", INT64_MIN},
           {R"({"exp":18446744073709551615})", INT64_MAX},
           {R"({"exp":-9223372036854775808})", INT64_MIN},
           {R"({"exp":null,"iat":2})", 0},
       }) {
    auto claims = parseJWTToken(
        token(sdk::EncodeBase64(c.claims, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded)));
    ASSERT_TRUE(claims.ok()) << c.claims;
    EXPECT_EQ(claims->ExpiresAt, c.expiresAt) << c.claims;
  }
}

TEST(JWTTest, ValidityWindow) {
  // A field left at zero sets no limit. The expiry second itself still counts as valid: with
  // ExpiresAt 1000 the token holds at 1000 and is invalid at 1001. IssuedAt and NotBefore make it
  // invalid while they lie ahead of the given time.
  EXPECT_FALSE(IsTokenInvalidAt({}, 1000));
  EXPECT_FALSE(IsTokenInvalidAt({.ExpiresAt = 1000}, 1000));
  EXPECT_TRUE(IsTokenInvalidAt({.ExpiresAt = 1000}, 1001));
  EXPECT_TRUE(IsTokenInvalidAt({.IssuedAt = 1001}, 1000));
  EXPECT_TRUE(IsTokenInvalidAt({.NotBefore = 1001}, 1000));
  EXPECT_FALSE(IsTokenInvalidAt({.ExpiresAt = 2000, .IssuedAt = 900, .NotBefore = 900}, 1000));
}

TEST(ServicePathTest, UserValuesBecomeSingleSegments) {
  struct Case {
    std::string value, path;
  };
  for (const auto& c : std::vector<Case>{{"my-cluster_1.x~", "/clusters/my-cluster_1.x~/workers"},
                                         {"a/b", "/clusters/a%2Fb/workers"},
                                         {"q?x=1#f", "/clusters/q%3Fx=1%23f/workers"},
                                         {"100%", "/clusters/100%25/workers"},
                                         {"a b", "/clusters/a%20b/workers"},
                                         {"...", "/clusters/.../workers"}}) {
    // Segment adds the slash and escapes its value, whereas Fixed appends its text as it is; "a/b"
    // therefore stays one segment. Three dots are an ordinary name.
    auto path = ServicePath("/clusters").Segment(c.value).Fixed("/workers").Text();
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(*path, c.path);
  }
  auto query = ServicePath("/clusters").Segment("c").Query("size", "8&x=1").Query("b", "true");
  // Escaping "&" and "=" keeps "8&x=1" one value instead of adding a parameter x.
  EXPECT_EQ(*query.Text(), "/clusters/c?size=8%26x%3D1&b=true");
}

TEST(ServicePathTest, DotAndEmptySegmentsAreRefused) {
  for (const char* value : {".", "..", ""}) {
    // Segment returns the builder for chaining, so the error only comes out of Text(). Escaping
    // could not rescue these values: dots need no escaping, and URL handling would fold "." and
    // ".." away.
    auto path = ServicePath("/clusters").Segment("ok").Fixed("/workers").Segment(value).Text();
    ASSERT_FALSE(path.ok());
    EXPECT_NE(path.error().message.find(std::string("'") + value + "'"), std::string::npos);
    EXPECT_NE(path.error().message.find("name a resource"), std::string::npos);
  }
}

TEST(ResourceTimeoutTest, ParsesTheVariableOrFallsBackToThirty) {
  struct Case {
    const char* value;  // nullptr: unset
    std::int64_t seconds;
  };
  // The whole text has to be a number: a leading "+" is accepted, a space or a unit is not. The
  // last value exceeds 64 bits and falls back too, instead of being cut to the largest number.
  for (const auto& c : std::vector<Case>{{nullptr, 30},
                                         {"", 30},
                                         {"abc", 30},
                                         {"5", 5},
                                         {"+7", 7},
                                         {"5s", 30},
                                         {" 5", 30},
                                         {"99999999999999999999", 30}}) {
    fakes::ScopedEnvironment env;
    if (c.value) env.Set("VELMORA_CS_TIMEOUT", c.value);
    EXPECT_EQ(GetResourceTimeout(), c.seconds) << (c.value ? c.value : "(unset)");
  }
}

TEST(ResourceTimeoutTest, EveryPhaseUsesTheTimeout) {
  auto options = ServiceTransportOptions(5);
  const std::chrono::milliseconds five{5000};
  EXPECT_EQ(options.connectTimeout, five);
  EXPECT_EQ(options.tlsHandshakeTimeout, five);
  EXPECT_EQ(options.keepAliveIdle, std::chrono::seconds{5});
  EXPECT_EQ(options.lowSpeedTime, five);
  EXPECT_EQ(options.expectContinueTimeout, five);
  EXPECT_EQ(options.idleConnectionTimeout, std::chrono::seconds{5});
  EXPECT_EQ(options.connectionCacheSize, 100);
  EXPECT_EQ(options.proxy, sdk::rest::ProxySource::kEnvironment);
}

}  // namespace
}  // namespace cs::resources
