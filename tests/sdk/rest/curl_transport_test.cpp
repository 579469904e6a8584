#include "sdk/rest/curl_transport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace sdk::rest
