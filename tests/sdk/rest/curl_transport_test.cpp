#include "sdk/rest/curl_transport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fakes/local_http_server.h"
#include "fakes/scoped_environment.h"
#include "fakes/test_certificates.h"
#include "sdk/rest/client.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;

Result<HTTPResponse> get(const std::string& url) {
  HTTPClient client(std::make_shared<CurlTransport>(DefaultTransportOptions()), 5s);
  return client.Do(HTTPRequest{"GET", url, {}, "", 0ms, {}});
}

TEST(CurlTransportTest, CertificatesAreVerifiedAgainstTheConfiguredTrust) {
  fakes::TestCertificates certificates;
  // A hashed directory holding only the test CA, like the system one.
  std::string hashDir = certificates.Directory() + "/hashed";
  std::filesystem::create_directory(hashDir);
  ASSERT_EQ(std::system(("cp " + certificates.CAFile() + " " + hashDir + "/ && openssl rehash " +
                         hashDir + " >/dev/null 2>&1")
                            .c_str()),
            0);

  fakes::LocalHTTPServer server(certificates.ServerCertificate(), certificates.ServerKey());
  server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{}", "application/json");
  });
  server.Start();
  const std::string localhostURL = "https://localhost:" + std::to_string(server.port()) + "/ok";

  struct Case {
    std::map<std::string, std::string> env;
    std::string url;
    bool trusted;
  };
  const Case cases[] = {
      {{{"SSL_CERT_FILE", certificates.CAFile()}}, server.URL() + "/ok", true},
      {{{"SSL_CERT_FILE", certificates.CAFile()}}, localhostURL, true},
      {{{"SSL_CERT_DIR", hashDir}}, server.URL() + "/ok", true},
      {{{"SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt"}, {"SSL_CERT_DIR", hashDir}},
       server.URL() + "/ok",
       true},
      {{{"SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt"}}, server.URL() + "/ok", false},
      {{}, server.URL() + "/ok", false},
      {{{"SSL_CERT_FILE", ""}}, server.URL() + "/ok", false},
  };
  for (const auto& c : cases) {
    fakes::ScopedEnvironment env(c.env);
    auto response = get(c.url);
    SCOPED_TRACE(c.url + (c.env.empty() ? "" : " " + c.env.begin()->first));
    ASSERT_EQ(response.ok(), c.trusted) << (response.ok() ? "" : response.error().Text());
    if (c.trusted) {
      EXPECT_EQ(response->statusCode, 200);
    } else {
      EXPECT_NE(response.error().Text().find("certificate"), std::string::npos)
          << response.error().Text();
      EXPECT_EQ(response.error().Kind(), ErrorKind::TLS);
    }
  }
}

TEST(CurlTransportTest, AFailedConnectionIsAConnectionError) {
  // Nothing listens on port 1 of the loopback interface.
  auto response = get("https://127.0.0.1:1/");
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().Kind(), ErrorKind::Connection) << response.error().Text();
}

TEST(CurlTransportTest, ProxyComesFromTheEnvironment) {
  fakes::LocalHTTPServer proxy;
  std::string proxied;
  proxy.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    proxied = req.get_header_value("Host") + req.path;
    res.set_content("{}", "application/json");
  });
  proxy.Start();
  fakes::LocalHTTPServer origin;
  int originHits = 0;
  origin.server().Get("/direct", [&](const httplib::Request&, httplib::Response& res) {
    ++originHits;
    res.status = 204;
  });
  origin.Start();

  const std::string remote = "http://cs-proxy-test.invalid/p";
  struct Case {
    std::map<std::string, std::string> env;
    std::string url;
    bool viaProxy;
  };
  const Case cases[] = {
      {{{"HTTP_PROXY", proxy.URL()}}, remote, true},
      {{{"http_proxy", proxy.URL()}}, remote, true},
      {{{"HTTP_PROXY", proxy.URL()}, {"NO_PROXY", "cs-proxy-test.invalid"}}, remote, false},
      {{{"http_proxy", proxy.URL()}, {"no_proxy", ".invalid"}}, remote, false},
      {{{"HTTPS_PROXY", proxy.URL()}}, remote, false},
      {{{"HTTP_PROXY", proxy.URL()}, {"REQUEST_METHOD", "GET"}}, remote, false},
      {{{"HTTP_PROXY", proxy.URL()}}, origin.URL() + "/direct", false},
  };
  for (const auto& c : cases) {
    fakes::ScopedEnvironment env(c.env);
    proxied.clear();
    int hitsBefore = originHits;
    auto response = get(c.url);
    SCOPED_TRACE(c.url + " " + c.env.rbegin()->first);
    if (c.viaProxy) {
      ASSERT_TRUE(response.ok()) << response.error().Text();
      EXPECT_EQ(proxied, "cs-proxy-test.invalidhttp://cs-proxy-test.invalid/p");
    } else {
      EXPECT_EQ(proxied, "");
      // Direct: the invented host does not resolve, the loopback origin answers.
      EXPECT_EQ(response.ok(), originHits == hitsBefore + 1);
    }
  }
}

std::string gzip(const std::string& text) {
  z_stream stream{};
  EXPECT_EQ(
      deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Compression pays off across a network only: a loopback service is asked
// for identity, any other for gzip, and a body that comes compressed all
// the same is decoded either way.
TEST(CurlTransportTest, GzipIsAskedForBeyondLoopbackOnlyAndAlwaysDecoded) {
  const std::string body = R"({"name":"c1"})";
  fakes::LocalHTTPServer server;
  std::string asked;
  server.server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    asked = req.get_header_value("Accept-Encoding");
    res.set_header("Content-Encoding", "gzip");
    res.set_content(gzip(body), "application/json");
  });
  // One request per connection: the server stops without waiting for idle ones.
  server.server().set_keep_alive_max_count(1);
  server.Start();
  const std::pair<std::string, std::string> cases[] = {
      {server.URL() + "/c", "identity"},
      {"http://localhost:" + std::to_string(server.port()) + "/c", "identity"},
      // Through the local server as a proxy: the service itself is remote.
      {"http://cs-remote-test.invalid/c", "gzip"},
  };
  fakes::ScopedEnvironment env({{"HTTP_PROXY", server.URL()}});
  for (const auto& [url, encoding] : cases) {
    asked.clear();
    auto response = get(url);
    ASSERT_TRUE(response.ok()) << url << ": " << response.error().Text();
    EXPECT_EQ(asked, encoding) << url;
    EXPECT_EQ(response->body, body) << url;
  }
}

// A streamed answer asked for uncompressed is read in big pieces. One that
// comes compressed all the same still arrives decoded, read in small
// pieces: a GET is asked for again for that, other methods never are.
TEST(CurlTransportTest, AStreamedBodyCompressedAgainstTheAskIsStillDecoded) {
  std::string body;
  for (size_t i = 0; body.size() < (size_t{1} << 20); ++i) body += std::to_string(i) + ",";
  const std::string coded = gzip(body);
  fakes::LocalHTTPServer server;
  std::vector<std::string> asked;
  const auto answer = [&](const httplib::Request& req, httplib::Response& res) {
    asked.push_back(req.method + " " + req.get_header_value("Accept-Encoding"));
    res.set_header("Content-Encoding", "gzip");
    res.set_content(coded, "application/json");
  };
  server.server().Get("/c", answer);
  server.server().Post("/c", answer);
  server.Start();
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"GET", {"GET identity", "GET identity"}},
      {"POST", {"POST identity"}},
  };
  for (const auto& [method, expected] : cases) {
    asked.clear();
    CurlTransport transport(DefaultTransportOptions());
    HTTPRequest request{method, server.URL() + "/c", {}, "", 5s, {}};
    request.streamSuccessBody = true;
    auto response = transport.RoundTrip(request);
    ASSERT_TRUE(response.ok()) << method << ": " << response.error().Text();
    std::string whole = response->body;
    while (response->bodyStream) {
      auto piece = response->bodyStream->Next();
      ASSERT_TRUE(piece.ok()) << method << ": " << piece.error().Text();
      if (piece->empty()) break;
      whole += *piece;
    }
    EXPECT_EQ(whole, body) << method;
    EXPECT_EQ(asked, expected) << method;
  }
}

}  // namespace
}  // namespace sdk::rest
