/*
 * Fixes how URLs are taken apart, masked and escaped. ParseURL is checked part by part, HostName
 * and RedactURLPassword on whole URLs, and the escaping functions on bare text. The functions are
 * called on plain strings without any setup, so each expectation stands alone.
 */
#include "sdk/rest/url.h"

#include <gtest/gtest.h>

namespace sdk::rest {
namespace {

TEST(URLTest, ParseSplitsEveryPart) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* userInfo;
    const char* host;
    const char* target;
  };
  // The last @ before the path ends the user info, so a@b@h splits into a@b and h. A ? ends the
  // host even with a slash later in the query, the fragment is dropped, and a missing path becomes
  // / unless a query follows the host.
  const Case cases[] = {
      {"https://h.example:8443/v1/clusters?x=1#top", "https", "", "h.example:8443",
       "/v1/clusters?x=1"},
      {"http://me:pw@127.0.0.1:9/x", "http", "me:pw", "127.0.0.1:9", "/x"},
      {"https://a@b@h/p", "https", "a@b", "h", "/p"},
      {"https://h?q=a/b", "https", "", "h", "?q=a/b"},
      {"https://h", "https", "", "h", "/"},
      {"https://[::1]:80/", "https", "", "[::1]:80", "/"},
      {"/relative/path#f", "", "", "", "/relative/path"},
      {"", "", "", "", "/"},
  };
  for (const auto& c : cases) {
    const URL url = ParseURL(c.url);
    EXPECT_EQ(url.scheme, c.scheme) << c.url;
    EXPECT_EQ(url.userInfo, c.userInfo) << c.url;
    EXPECT_EQ(url.host, c.host) << c.url;
    EXPECT_EQ(url.target, c.target) << c.url;
  }
}

TEST(URLTest, HostNameAndPasswordMasking) {
  EXPECT_EQ(HostName("HTTPS://User@API.Example:443/x"), "api.example");
  EXPECT_EQ(HostName("https://[::1]:8080/"), "::1");
  EXPECT_EQ(HostName("no url"), "");
  // A host too long for the small-string buffer lives on the heap: the name
  // must come from a string that outlives the parse.
  EXPECT_EQ(HostName("https://containers.a-rather-long-host-name.localhost:41947/v1/config"),
            "containers.a-rather-long-host-name.localhost");

  // The password starts at the first colon, so all of a:b is masked; an @ after the path has begun
  // marks no user info.
  EXPECT_EQ(RedactURLPassword("https://me:secret@h/x?y"), "https://me:xxxxx@h/x?y");
  EXPECT_EQ(RedactURLPassword("https://me:a:b@h/"), "https://me:xxxxx@h/");
  EXPECT_EQ(RedactURLPassword("https://me@h/"), "https://me@h/");
  EXPECT_EQ(RedactURLPassword("https://h/a:b@c"), "https://h/a:b@c");
}

TEST(URLTest, PathSegmentsAndQueriesEscapeEverythingButUnreserved) {
  EXPECT_EQ(EscapePathSegment("a-b_c.d~e"), "a-b_c.d~e");
  EXPECT_EQ(EscapePathSegment("../x y/?#%"), "..%2Fx%20y%2F%3F%23%25");
  // What a segment may hold stays; controls and non-ASCII do not.
  EXPECT_EQ(EscapePathSegment("*!$&'()+,;=:@"), "*!$&'()+,;=:@");
  EXPECT_EQ(EscapePathSegment("a\x01\x7f\xc3\xa9"), "a%01%7F%C3%A9");
  // A blank becomes + in a query but %20 in a path segment.
  EXPECT_EQ(QueryEscape("a b&c=d/é"), "a+b%26c%3Dd%2F%C3%A9");
  EXPECT_EQ(QueryUnescape("a+b%26c").value(), "a b&c");
  EXPECT_FALSE(QueryUnescape("%zz"));
}

}  // namespace
}  // namespace sdk::rest
