/*
 * Checks what a request put together by chained calls becomes once Build returns its method, URL,
 * header and body. Each test sets a few parts, builds, and compares the result with text spelled
 * out byte for byte, so a change in ordering, escaping or a default shows up here. Build returns
 * either a result or an error, so the tests ask ok() before reading a part.
 */
#include "sdk/rest/request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sdk/json/record_codec.h"

namespace sdk::rest {
namespace {

// The expected JSON in CustomBodies has count before name, the reverse of the declaration order
// here.
struct Sample {
  std::string name;
  int count = 0;
};
constexpr auto sampleFields = [](auto& record, auto& field) {
  field("count", record.count);
  field("name", record.name);
};
JSON_RECORD_TYPE(Sample, "Sample", sampleFields)

TEST(HeaderTest, NamesAreCanonicalUnlessMalformed) {
  // The first letter of each hyphen-separated part is raised and the rest lowered; a digit stays,
  // and the empty part in x-1st--thing is kept. A space is not legal in a header name, so that
  // name comes back untouched.
  const std::pair<std::string, std::string> cases[] = {
      {"content-type", "Content-Type"},
      {"x-auth-ironleaf-apikey", "X-Auth-Ironleaf-Apikey"},
      {"ACCEPT", "Accept"},
      {"x-1st--thing", "X-1st--Thing"},
      {"bad name", "bad name"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CanonicalHeaderKey(in), want) << in;
}

TEST(RequestTest, NewRequestDefaultsAndHeaderOperations) {
  auto request =
      NewRequest("http://h/p").Add("x-multi", "1").Add("X-MULTI", "2").Set("accept", "a");
  // Replaces the value stored under the other spelling, so "a" is gone, whereas the two Add calls
  // above share one entry.
  request.Set("Accept", "b");
  EXPECT_EQ(request.method(), "GET");
  EXPECT_EQ(request.header().at("X-Multi"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(request.header().at("Accept"), (std::vector<std::string>{"b"}));
  auto built = request.Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->method, "GET");
  EXPECT_EQ(built->body, "");
  EXPECT_EQ(built->header, request.header());
}

TEST(RequestTest, QueryParametersMergeWithTheURLQuery) {
  struct Case {
    std::string url;
    std::vector<std::pair<std::string, std::string>> params;
    std::string want;
  };
  // With a parameter to add, the query is decoded and rewritten sorted by name, the URL's own
  // values ahead of added ones: b=2&a=1 plus c=3 and a=0 gives a=1&a=0&b=2&c=3. With none, the URL
  // keeps its order, z before a. The fragment stays last, and an empty URL stays empty.
  const Case cases[] = {
      {"http://h/p?b=2&a=1", {{"c", "3"}, {"a", "0"}}, "http://h/p?a=1&a=0&b=2&c=3"},
      {"http://h/p?z=1&a=2", {}, "http://h/p?z=1&a=2"},
      {"http://h/p", {{"q", "a b&c/ü"}}, "http://h/p?q=a+b%26c%2F%C3%BC"},
      {"http://h/p?x=%41+b#frag", {{"y", "1"}}, "http://h/p?x=A+b&y=1#frag"},
      {"", {{"y", "1"}}, ""},
  };
  for (const auto& c : cases) {
    Request request(c.url);
    for (const auto& [name, value] : c.params) request.Query(name, value);
    auto built = request.Build();
    ASSERT_TRUE(built.ok()) << c.url;
    EXPECT_EQ(built->url, c.want) << c.url;
  }
}

TEST(RequestTest, UnparsableURLWithQueryIsABuildError) {
  for (const std::string url : {"http://h/\x01p", ":no-scheme", "http://h:port/"}) {
    auto built = NewRequest(url).Query("a", "1").Build();
    ASSERT_FALSE(built.ok()) << url;
    EXPECT_EQ(built.error().Text().rfind("parse \"", 0), 0u) << built.error().Text();
  }
}

TEST(RequestTest, CustomBodies) {
  auto stream = std::make_shared<std::istringstream>("from a stream");
  // The explicit length 3 keeps the zero byte, at which a plain C string would end after b.
  const std::pair<Request, std::string> cases[] = {
      {NewRequest("u").Body("plain text"), "plain text"},
      {NewRequest("u").Body(std::vector<std::uint8_t>{'b', 0, 'y'}), std::string("b\0y", 3)},
      {NewRequest("u").Body(std::static_pointer_cast<std::istream>(stream)), "from a stream"},
      {NewRequest("u").Body(sdk::json::Value{{"k", 1}}), R"({"k":1})"},
      {NewRequest("u").Body(Sample{"n\"x", 2}), R"({"count":2,"name":"n\"x"})"},
  };
  for (const auto& [request, want] : cases) {
    auto built = request.Build();
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->body, want);
    // Even the JSON bodies get no Content-Type; a caller who needs one has to set it.
    EXPECT_FALSE(HasHeader(built->header, "Content-Type"));
  }
}

// A JSON body always encodes: broken UTF-8 is written as U+FFFD, as the
// service's records are.
TEST(RequestTest, BrokenUTF8InAJSONBodyIsWrittenAsReplacementCharacters) {
  auto built = NewRequest("u").Body(sdk::json::Value{{"k", std::string("\xff\xfe")}}).Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->body, "{\"k\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(RequestTest, FormFieldsAreEncodedSortedAndWinOverTheBody) {
  auto built = NewRequest("u")
                   .Method("POST")
                   .Body("ignored")
                   .Field("b", "2")
                   .Field("a", "x y")
                   .Field("a", "&=")
                   .Build();
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->method, "POST");
  EXPECT_EQ(built->body, "a=x+y&a=%26%3D&b=2");
  EXPECT_EQ(GetHeader(built->header, "Content-Type"), "application/x-www-form-urlencoded");

  auto overridden = NewRequest("u").Set("content-type", "text/plain").Field("a", "1").Build();
  ASSERT_TRUE(overridden.ok());
  EXPECT_EQ(GetHeader(overridden->header, "Content-Type"), "text/plain");
}

TEST(RequestTest, MultipartBodyQuotesNamesAndClosesFiles) {
  auto path = std::filesystem::temp_directory_path() / ("cs-rest-" + std::to_string(::getpid()));
  // The temporary stream closes at the end of the statement, so FILE is written out before the
  // next line opens the path.
  std::ofstream(path) << "FILE";
  auto file = std::make_shared<std::ifstream>(path);
  auto built = NewRequest("u")
                   .File("up\"load", rest::File{"a\"b\\c.txt",
                                                std::make_shared<std::istringstream>("DATA"), ""})
                   .File("second", rest::File{"s.json", file, "application/json"})
                   .Field("k", "v")
                   .Build();
  // Comes after Build, which reads the file, and before the assertions, so that a failed one
  // leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(built.ok());
  EXPECT_FALSE(file->is_open());

  std::string contentType = GetHeader(built->header, "Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(contentType.rfind(prefix, 0), 0u) << contentType;
  std::string boundary = contentType.substr(prefix.size());
  EXPECT_EQ(boundary.size(), 60u);
  // File parts come first, sorted by name, so second precedes the quoted name though it was added
  // later; plain fields follow. Quotes and backslashes get a backslash, an empty content type
  // becomes application/octet-stream, and the closing boundary ends in two hyphens.
  std::string want =
      "--" + boundary + "\r\n" +
      "Content-Disposition: form-data; name=\"second\"; filename=\"s.json\"\r\n"
      "Content-Type: application/json\r\n\r\nFILE\r\n--" +
      boundary + "\r\n" +
      "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"a\\\"b\\\\c.txt\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\nDATA\r\n--" +
      boundary + "\r\n" + "Content-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--" + boundary +
      "--\r\n";
  EXPECT_EQ(built->body, want);

  auto other = NewRequest("u").File("f", rest::File{"x", nullptr, ""}).Build();
  ASSERT_TRUE(other.ok());
  EXPECT_NE(GetHeader(other->header, "Content-Type"), contentType) << "boundaries are random";
}

}  // namespace
}  // namespace sdk::rest
