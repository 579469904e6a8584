#include "sdk/rest/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "fakes/local_http_server.h"
#include "sdk/json/record_codec.h"
#include "sdk/rest/curl_transport.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;

struct Record {
  std::string name;
  std::string code;
  std::string description;
};
constexpr auto recordFields = [](auto& record, auto& field) {
  field("name", record.name);
  field("code", record.code);
  field("description", record.description);
};
JSON_RECORD_TYPE(Record, "Record", recordFields)

std::shared_ptr<HTTPClient> freshClient(std::chrono::milliseconds timeout = 0ms) {
  return std::make_shared<HTTPClient>(std::make_shared<CurlTransport>(DefaultTransportOptions()),
                                      timeout);
}

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/json404", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"code":"E404","description":"no such cluster","extra":1})",
                      "application/json");
    });
    s.Get("/text500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("boom", "text/plain");
    });
    s.Get("/empty404", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    s.Get("/empty200", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    s.Get("/nocontent", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"name":"mycluster"} trailing)", "application/json");
    });
    s.Get("/notjson", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>", "text/html");
    });
    s.Get("/found", [](const httplib::Request&, httplib::Response& res) {
      res.status = 302;
      res.set_header("Location", "/target");
    });
    s.Get("/target", [this](const httplib::Request&, httplib::Response& res) {
      ++targetHits_;
      res.set_content(R"({"name":"redirected"})", "application/json");
    });
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(300ms);
      res.set_content("{}", "application/json");
    });
    s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      lastRequest_ = req;
      remotePorts_.push_back(req.remote_port);
    });
    // A success body without end, counting what it got out.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
        static const std::string chunk(16384, ' ');
        endlessBytes_ += chunk.size();
        return sink.write(chunk.data(), chunk.size());
      });
    });
    s.Post("/echo", [](const httplib::Request&, httplib::Response& res) { res.status = 201; });
    s.Get("/echo", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.Start();
  }

  std::string url(const std::string& path) const { return server_.URL() + path; }

  httplib::Request lastRequest_;
  std::vector<int> remotePorts_;
  std::atomic<int> targetHits_{0};
  std::atomic<size_t> endlessBytes_{0};
  // Last, so that it stops (and finishes a request still running after a
  // client time-out) before the records its handlers write go away.
  fakes::LocalHTTPServer server_;
};

TEST_F(ClientTest, DefaultHeadersAndJSONDefaults) {
  Client client(freshClient(), Header{{"X-Default", {"a", "b"}}, {"Authorization", {"default"}}});

  ASSERT_TRUE(client.Do(NewRequest(url("/echo"))).ok());
  EXPECT_EQ(lastRequest_.get_header_value("Accept"), "application/json");
  EXPECT_EQ(lastRequest_.get_header_value("Content-Type"), "application/json");
  EXPECT_EQ(lastRequest_.get_header_value_count("X-Default"), 2u);
  EXPECT_EQ(lastRequest_.get_header_value("Authorization"), "default");

  auto own = NewRequest(url("/echo"))
                 .Method("POST")
                 .Set("authorization", "")
                 .Set("accept", "text/csv")
                 .Body("a string");
  auto result = client.Do(own);
  ASSERT_TRUE(result.ok()) << result.error().Text();
  EXPECT_EQ(result.statusCode(), 201);
  EXPECT_EQ(lastRequest_.method, "POST");
  EXPECT_EQ(lastRequest_.body, "a string");
  EXPECT_EQ(lastRequest_.get_header_value("Accept"), "text/csv");
  EXPECT_EQ(lastRequest_.get_header_value("Content-Type"), "application/json");
}

// The test server drops headers with empty values, so this one reads the
// request head straight off a socket.
TEST(RawWireTest, EmptyHeaderValuesAreSent) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  std::string head;
  std::thread peer([&] {
    int connection = ::accept(listener, nullptr, nullptr);
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::read(connection, buffer, sizeof buffer);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    const char answer[] = "HTTP/1.1 204 No Content\r\n\r\n";
    (void)!::write(connection, answer, sizeof answer - 1);
    ::close(connection);
  });
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
  auto result = Client(freshClient())
                    .Do(NewRequest(url).Set("Authorization", "").Set("X-Auth-Refresh-Token", "r"));
  peer.join();
  ::close(listener);
  EXPECT_TRUE(result.ok());
  EXPECT_NE(head.find("\r\nAuthorization:\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nX-Auth-Refresh-Token: r\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Expect:"), std::string::npos) << head;
}

TEST_F(ClientTest, FormAndMultipartBodiesReachTheServer) {
  Client client(freshClient());
  auto form = NewRequest(url("/echo"))
                  .Method("POST")
                  .Field("grant_type", "refresh_token")
                  .Field("refresh_token", "r+/=");
  ASSERT_TRUE(client.Do(form).ok());
  EXPECT_EQ(lastRequest_.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(lastRequest_.get_param_value("refresh_token"), "r+/=");
  EXPECT_EQ(lastRequest_.get_param_value("grant_type"), "refresh_token");

  auto multipart = NewRequest(url("/echo"))
                       .Method("POST")
                       .Field("k", "v")
                       .File("upload", File{"cfg.yml", std::make_shared<std::istringstream>("a: 1"),
                                            "text/yaml"});
  ASSERT_TRUE(client.Do(multipart).ok());
  ASSERT_TRUE(lastRequest_.has_file("upload"));
  auto file = lastRequest_.get_file_value("upload");
  EXPECT_EQ(file.filename, "cfg.yml");
  EXPECT_EQ(file.content, "a: 1");
  EXPECT_EQ(file.content_type, "text/yaml");
  EXPECT_EQ(lastRequest_.get_file_value("k").content, "v");
}

TEST_F(ClientTest, StatusHandling) {
  struct Case {
    std::string path;
    bool successRecord;
    bool errorRecord;
    int status;
    Failure failure;
    std::string errorText;    // "" when Do succeeds
    std::string recordValue;  // name (success) or description (error record)
  };
  const Case cases[] = {
      {"/json404", true, true, 404, Failure::kNone, "", "no such cluster"},
      {"/json404", true, false, 404, Failure::kErrorResponse,
       R"(Error response from server. Status code: 404; message: {"code":"E404","description":"no such cluster","extra":1})",
       ""},
      {"/text500", true, true, 500, Failure::kErrorResponse,
       "Error response from server. Status code: 500; message: boom", ""},
      {"/empty404", false, true, 404, Failure::kErrorResponse,
       "Error response from server. Status code: 404; message: ", ""},
      {"/found", true, true, 302, Failure::kErrorResponse,
       "Error response from server. Status code: 302; message: ", ""},
      {"/empty200", true, true, 200, Failure::kEmptyResponseBody, "empty response body", ""},
      {"/nocontent", false, false, 204, Failure::kNone, "", ""},
      {"/ok", true, true, 200, Failure::kNone, "", "mycluster"},
      {"/ok", false, false, 200, Failure::kNone, "", ""},
  };
  Client client(freshClient());
  for (const auto& c : cases) {
    Record success;
    Record error;
    auto result =
        client.Do(NewRequest(url(c.path)), c.successRecord ? Target::JSON(success) : Target(),
                  c.errorRecord ? Target::JSON(error) : Target());
    SCOPED_TRACE(c.path);
    EXPECT_EQ(result.statusCode(), c.status);
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.ok() ? "" : result.error().Text(), c.errorText);
    if (c.failure == Failure::kErrorResponse) {
      ASSERT_TRUE(result.errorResponse.has_value());
      EXPECT_EQ(result.errorResponse->StatusCode, c.status);
    }
    EXPECT_EQ(c.status == 200 ? success.name : error.description, c.recordValue);
  }
  EXPECT_EQ(targetHits_, 0) << "a redirect must not be followed";
}

TEST_F(ClientTest, UndecodableSuccessBodyAndByteSink) {
  Client client(freshClient());
  Record record;
  auto bad = client.Do(NewRequest(url("/notjson")), Target::JSON(record));
  EXPECT_EQ(bad.failure, Failure::kDecode);
  ASSERT_FALSE(bad.ok());
  // Our own words, never the library's exception text.
  EXPECT_EQ(bad.error().Text(), "invalid JSON at line 1, column 1: unexpected '<'");

  std::string bytes;
  auto sink = client.Do(NewRequest(url("/notjson")), Target::Bytes(bytes));
  EXPECT_TRUE(sink.ok());
  EXPECT_EQ(bytes, "<html>");

  std::ostringstream stream;
  stream.setstate(std::ios::badbit);
  auto refused = client.Do(NewRequest(url("/ok")), Target::Bytes(stream));
  EXPECT_EQ(refused.failure, Failure::kSink);
}

TEST_F(ClientTest, OneConnectionServesAllRequestsOfAClient) {
  Client client(freshClient());
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(client.Do(NewRequest(url("/echo"))).ok());
  ASSERT_EQ(remotePorts_.size(), 3u);
  EXPECT_EQ(remotePorts_[0], remotePorts_[1]);
  EXPECT_EQ(remotePorts_[1], remotePorts_[2]);
}

TEST_F(ClientTest, TransportFailures) {
  int closedPort;
  {
    fakes::LocalHTTPServer gone;
    gone.Start();
    closedPort = gone.port();
  }
  const std::string closedURL = "http://127.0.0.1:" + std::to_string(closedPort) + "/x";
  struct Case {
    Request request;
    std::string prefix;
  };
  const Case cases[] = {
      {NewRequest(closedURL), "Get \"" + closedURL + "\": "},
      {NewRequest("http://me:secret@127.0.0.1:" + std::to_string(closedPort) + "/x"),
       "Get \"http://me:xxxxx@127.0.0.1:" + std::to_string(closedPort) + "/x\": "},
      {NewRequest("/oidc/token").Method("POST"),
       "Post \"/oidc/token\": unsupported protocol scheme \"\""},
      {NewRequest("file:///etc/passwd"),
       "Get \"file:///etc/passwd\": unsupported protocol scheme \"file\""},
      {NewRequest(url("/echo")).Set("X-A", "v\r\nX-Evil: 1"),
       "Get \"" + url("/echo") + "\": invalid header field value for \"X-A\""},
  };
  Client client(freshClient());
  for (const auto& c : cases) {
    auto result = client.Do(c.request);
    ASSERT_FALSE(result.ok()) << c.prefix;
    EXPECT_EQ(result.failure, Failure::kTransport);
    EXPECT_FALSE(result.response.has_value());
    EXPECT_EQ(result.error().Text().rfind(c.prefix, 0), 0u) << result.error().Text();
  }
}

TEST_F(ClientTest, OverallTimeOutBoundsTheExchange) {
  Client client(freshClient(50ms));
  auto start = std::chrono::steady_clock::now();
  auto result = client.Do(NewRequest(url("/slow")));
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(result.failure, Failure::kTransport);
  EXPECT_LT(elapsed, 250ms);
}

TEST_F(ClientTest, ClientBodyLimitStopsTheTransferAtTheBound) {
  auto limited = freshClient();
  limited->SetSuccessBodyLimit(64 * 1024);
  // The copy with its own time limit keeps the bound.
  for (const auto& http : {limited, std::make_shared<HTTPClient>(limited->WithTimeout(5s))}) {
    endlessBytes_ = 0;
    std::string sink;
    auto result = Client(http).Do(NewRequest(url("/endless")), Target::Bytes(sink));
    EXPECT_EQ(result.failure, Failure::kBodyLimit);
    EXPECT_EQ(result.error().Text(), "response body exceeds the limit of 64 KiB");
    EXPECT_TRUE(sink.empty());
    // Stopped at the bound: what got out is the socket buffers' worth, not
    // the 256 MiB every success body may otherwise have.
    EXPECT_LT(endlessBytes_.load(), size_t{32} << 20);
  }
}

TEST_F(ClientTest, DefaultClientTimeOutIsSettable) {
  HTTPClient& shared = DefaultHTTPClient();
  EXPECT_EQ(&Client().httpClient(), &shared);
  auto before = shared.Timeout();
  shared.SetTimeout(3s);
  EXPECT_EQ(DefaultHTTPClient().Timeout(), 3s);
  shared.SetTimeout(before);

  HTTPClient fake(std::make_shared<CurlTransport>());
  SetDefaultHTTPClient(&fake);
  EXPECT_EQ(&Client().httpClient(), &fake);
  SetDefaultHTTPClient(nullptr);
  EXPECT_EQ(&Client().httpClient(), &shared);
}

}  // namespace
}  // namespace sdk::rest
