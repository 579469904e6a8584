// Real peers on loopback that fail the plug-in's exchanges: TLS servers
// with an expired, a not-yet-valid, a wrong-host or an untrusted
// certificate, one that refuses the TLS version and one that demands a
// client certificate; an HTTP proxy that answers 407 and one that is not
// there; a name that does not resolve, a port nothing listens on and a
// server that never answers. Each fault is met where a user meets it:
// `init`, `api`, the endpoint check before a command and the command's own
// request, as far as the fault can reach that step. Every run goes through
// the host stand-in and must print the plug-in's own failure text, then the
// line that names the cause, and end with status 1 within its bound.
//
// The steps after an endpoint check that passed reach the fault through a
// peer that lets the first exchanges through: a forwarder (or the proxy)
// hands the first connections to a good server, which closes each one after
// its answer, and the next connection to the faulty one.
#include <openssl/ssl.h>

#include <atomic>
#include <functional>
#include <regex>

#include "e2e/commands_e2e.h"
#include "fakes/hostile_server.h"
#include "fakes/local_http_server.h"
#include "fakes/peer_certificates.h"
#include "fakes/relay_peer.h"

namespace {

using namespace std::chrono_literals;
using fakes::PeerCertificates;
using fakes::RelayPeer;

const std::string kUnreachable = "The endpoint could not be accessed. Try again later.";

// A peer to point the plug-in at: its URL, what the runs need in their
// environment, and the servers behind it.
struct Peer {
  std::string url;
  bool plainHTTP = false;
  e2e::EnvMap env;
  std::vector<std::shared_ptr<void>> servers;
};

// Makes a peer whose first `goodExchanges` exchanges succeed and whose
// next one meets the fault.
class Peers;
using PeerMaker = std::function<Peer(Peers&, int goodExchanges)>;

// The steps a fault is met in: every one, or all but the command's own
// request (a fault in the way of every exchange fails the check before it).
enum Reach { kAllButTheRequest, kEveryStep };

struct Fault {
  const char* name;
  PeerMaker peer;
  // The cause line; "{host}" and "{proxy}" stand for the peer's host and
  // proxy.
  std::string cause;
  Reach reach;
};

// Every run has VELMORA_CS_TIMEOUT=1 and must end well within kBound, also
// on a loaded machine.
constexpr auto kBound = 8s;

// What every fault shares: the test authority and a good server that
// closes each connection after one answer.
class Peers {
 public:
  Peers() : good_(certificates_.File(PeerCertificates::kValid), certificates_.ServerKey()) {
    Serve(good_);
  }
  const PeerCertificates& certificates() const { return certificates_; }
  const fakes::LocalHTTPServer& good() const { return good_; }

  // Answers the endpoint check and the command of these tests, one
  // exchange per connection.
  static void Serve(fakes::LocalHTTPServer& server) {
    server.server().Get("/v1/config", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{}", "application/json");
    });
    server.server().Get("/v1/kube-versions", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[]", "application/json");
    });
    server.server().set_keep_alive_max_count(1);
    server.Start();
  }

  // `goodExchanges` connections to the good server, then `bad`.
  std::vector<RelayPeer::Step> Plan(int goodExchanges, RelayPeer::Step bad) const {
    std::vector<RelayPeer::Step> plan(static_cast<size_t>(goodExchanges),
                                      RelayPeer::To(good_.port()));
    plan.push_back(bad);
    return plan;
  }

 private:
  PeerCertificates certificates_;
  fakes::LocalHTTPServer good_;
};

// A TLS server with the certificate `kind`, its context changed by `tune`,
// reached as https://localhost:<port>.
PeerMaker TLSPeer(PeerCertificates::Kind kind, std::function<void(SSL_CTX*)> tune = {}) {
  return [kind, tune](Peers& peers, int goodExchanges) {
    auto bad = std::make_shared<fakes::LocalHTTPServer>(peers.certificates().File(kind),
                                                        peers.certificates().ServerKey());
    if (tune) tune(dynamic_cast<httplib::SSLServer&>(bad->server()).ssl_context());
    Peers::Serve(*bad);
    Peer peer;
    peer.servers.push_back(bad);
    int port = bad->port();
    if (goodExchanges > 0) {
      auto relay = std::make_shared<RelayPeer>(
          RelayPeer::kForward, peers.Plan(goodExchanges, RelayPeer::To(bad->port())));
      relay->Start();
      port = relay->port();
      peer.servers.push_back(relay);
    }
    peer.url = "https://localhost:" + std::to_string(port);
    return peer;
  };
}

// The service behind an HTTPS_PROXY that tunnels to the good server and
// then answers CONNECT with `status`.
PeerMaker RefusingProxy(int status) {
  return [status](Peers& peers, int goodExchanges) {
    auto proxy = std::make_shared<RelayPeer>(RelayPeer::kProxy,
                                             peers.Plan(goodExchanges, RelayPeer::Refuse(status)));
    proxy->Start();
    Peer peer;
    peer.url = std::string("https://") + PeerCertificates::kProxiedHost;
    peer.env = {{"HTTPS_PROXY", proxy->URL()}};
    peer.servers.push_back(proxy);
    return peer;
  };
}

Peer DeadProxy(Peers&, int) {
  Peer peer;
  peer.url = std::string("https://") + PeerCertificates::kProxiedHost;
  peer.env = {{"https_proxy", "http://127.0.0.1:" + std::to_string(RelayPeer::ClosedPort())}};
  return peer;
}

Peer At(std::string url) {
  Peer peer;
  peer.url = std::move(url);
  return peer;
}

Peer UnresolvableHost(Peers&, int) { return At("https://containers.nowhere.invalid"); }

Peer ClosedPort(Peers&, int) {
  return At("https://127.0.0.1:" + std::to_string(RelayPeer::ClosedPort()));
}

// A plain-HTTP server that answers `goodExchanges` requests and then reads
// the next one and says nothing.
Peer SilentServer(Peers&, int goodExchanges) {
  auto server = std::make_shared<fakes::HostileServer>();
  auto answered = std::make_shared<std::atomic<int>>(0);
  for (const auto& route : {std::pair{"/v1/config", "{}"}, {"/v1/kube-versions", "[]"}}) {
    server->Route(route.first,
                  [answered, goodExchanges, answer = fakes::HostileServer::Fixed(200, route.second),
                   silence = fakes::HostileServer::Silent()](auto& connection) {
                    (answered->fetch_add(1) < goodExchanges ? answer : silence)(connection);
                  });
  }
  server->Start();
  Peer peer;
  peer.url = server->URL();
  peer.plainHTTP = true;
  peer.servers = {server, answered};
  return peer;
}

const Fault kFaults[] = {
    {"Expired", TLSPeer(PeerCertificates::kExpired), "The certificate of {host} has expired.",
     kEveryStep},
    {"NotYetValid", TLSPeer(PeerCertificates::kNotYetValid),
     "The certificate of {host} is not valid yet. Check the date and time of this computer.",
     kEveryStep},
    {"OtherHost", TLSPeer(PeerCertificates::kOtherHost),
     "The certificate that answered is not valid for the host name {host}.", kEveryStep},
    {"UnknownAuthority", TLSPeer(PeerCertificates::kSelfSigned),
     "The certificate of {host} is signed by an unknown certificate authority. To trust a "
     "private authority, set SSL_CERT_FILE to its certificate file.",
     kEveryStep},
    {"TLSVersionRefused",
     TLSPeer(PeerCertificates::kValid,
             [](SSL_CTX* context) {
               SSL_CTX_set_security_level(context, 0);
               SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
             }),
     "The TLS handshake with {host} failed: the server refused the TLS version or the "
     "connection offered.",
     kEveryStep},
    {"ClientCertificateRequired",
     TLSPeer(PeerCertificates::kValid,
             [](SSL_CTX* context) {
               SSL_CTX_set_verify(context, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                                  nullptr);
             }),
     "{host} requires a client certificate, which the plug-in does not send.", kEveryStep},
    {"ProxyRefuses", RefusingProxy(407),
     "The proxy refused the connection with status 407. Check the proxy settings (HTTPS_PROXY, "
     "HTTP_PROXY) and the proxy's credentials.",
     kEveryStep},
    {"ProxyUnreachable", DeadProxy,
     "The proxy {proxy} cannot be reached. Check HTTPS_PROXY and HTTP_PROXY.", kAllButTheRequest},
    {"HostNotResolved", UnresolvableHost,
     "The host name {host} cannot be resolved. Check the name and the network connection.",
     kAllButTheRequest},
    {"ConnectionRefused", ClosedPort,
     "{host} refused the connection. Check the address and the port; the service may not be "
     "running.",
     kAllButTheRequest},
    {"TimedOut", SilentServer,
     "The request to {host} timed out after 1 s. Try again later, or allow more time with "
     "VELMORA_CS_TIMEOUT.",
     kEveryStep},
};

std::string HostOf(const std::string& url) {
  std::string host = url.substr(url.find("://") + 3);
  return host.substr(0, host.find_first_of(":/"));
}

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
  if (auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

class HostilePeer : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    home_.Login();
    home_.workspace().InstallPlugin();
  }

  // `vk cs ARGS` against `peer`; checks the exit status, the time bound and
  // that the output ends with the cause line; returns standard output.
  std::string Run(const Peer& peer, std::vector<std::string> args, int expectedStatus) {
    e2e::EnvMap env = {{"VELMORA_CS_TIMEOUT", "1"},
                       {"SSL_CERT_FILE", peers_.certificates().CAFile()}};
    for (const char* proxy :
         {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "NO_PROXY", "no_proxy"}) {
      env[proxy] = "";
    }
    for (const auto& [name, value] : peer.env) env[name] = value;
    if (peer.plainHTTP && (args[0] == "init" || args[0] == "api")) args.push_back("--insecure");
    const auto start = std::chrono::steady_clock::now();
    const auto result = home_.workspace().Cs(args, "", env);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.exitStatus, expectedStatus) << args[0] << "\n" << result.out << result.err;
    EXPECT_LT(elapsed, kBound) << args[0];
    // The time a limit ran out is told as measured: a loaded machine may
    // take a second more to notice.
    static const std::regex measured("timed out after [12] s\\.");
    return std::regex_replace(result.out, measured, "timed out after 1 s.");
  }
  // `init` of a peer that lets the endpoint check through.
  void Init(const Peer& peer) {
    EXPECT_EQ(Run(peer, {"init", "--host", peer.url}, 0),
              "Using user provided API endpoint: " + peer.url + "\nOK\n");
  }
  std::string Cause(const Peer& peer) const {
    std::string proxy;
    for (const char* name : {"HTTPS_PROXY", "https_proxy"}) {
      if (auto set = peer.env.find(name); set != peer.env.end()) proxy = set->second;
    }
    return Replaced(Replaced(GetParam().cause, "{host}", HostOf(peer.url)), "{proxy}", proxy);
  }
  Peer Make(int goodExchanges) { return GetParam().peer(peers_, goodExchanges); }

  e2e::Emulator emulator_;
  e2e::CsHome home_{emulator_};
  Peers peers_;
};

TEST_P(HostilePeer, FailureNamesItsCause) {
  {
    SCOPED_TRACE("init");
    const Peer peer = Make(0);
    EXPECT_EQ(Run(peer, {"init", "--host", peer.url}, 1),
              "Using user provided API endpoint: " + peer.url + "\nFAILED\n" + kUnreachable + "\n" +
                  Cause(peer) + "\n\n\n");
  }
  {
    SCOPED_TRACE("api");
    Init(At("https://127.0.0.1:" + std::to_string(peers_.good().port())));
    const Peer peer = Make(0);
    EXPECT_EQ(Run(peer, {"api", peer.url}, 1),
              std::string(peer.plainHTTP ? "Insecure argument present...\n" : "") +
                  "Setting the API endpoint to " + peer.url + "...\nFAILED\n" + kUnreachable +
                  "\n" + Cause(peer) + "\n\n\n");
  }
  if (GetParam().reach == kAllButTheRequest) {
    // The fault stands in the way of every exchange, so the check before a
    // command meets it when the endpoint is named by its variable.
    SCOPED_TRACE("endpoint check before a command (api-cs-endpoint)");
    Init(At("https://127.0.0.1:" + std::to_string(peers_.good().port())));
    Peer peer = Make(0);
    peer.env["api-cs-endpoint"] = peer.url;
    EXPECT_EQ(Run(peer, {"kube-versions"}, 1),
              "FAILED\n" + kUnreachable + "\n" + Cause(peer) + "\n\n\n");
    return;
  }
  {
    SCOPED_TRACE("endpoint check before a command");
    const Peer peer = Make(1);
    Init(peer);
    EXPECT_EQ(Run(peer, {"kube-versions"}, 1),
              "FAILED\n" + kUnreachable + "\n" + Cause(peer) + "\n\n\n");
  }
  {
    SCOPED_TRACE("the command's request");
    const Peer peer = Make(2);
    Init(peer);
    EXPECT_EQ(Run(peer, {"kube-versions"}, 1), "FAILED\nunable to connect to " + peer.url +
                                                   "/v1/kube-versions\n" + Cause(peer) + "\n\n\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, HostilePeer, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
