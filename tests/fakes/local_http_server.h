// LocalHTTPServer: a cpp-httplib server on 127.0.0.1 with a free port,
// served from a background thread for the lifetime of the object.
//
//   LocalHTTPServer server;
//   server.server().Get("/x", [](const httplib::Request&, httplib::Response& res) {...});
//   server.Start();
//   ... requests to server.URL() + "/x" ...
//
// Register handlers before Start(); the server stops and joins on
// destruction. With a certificate and key it serves HTTPS.
//
// Connections stay open between requests while the server runs (tests see
// a client reuse one), but the stop closes the idle ones at once: the
// library's worker would otherwise wait out its keep-alive period (5 s)
// for a next request that the process-wide connection cache never sends.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace fakes {

class LocalHTTPServer {
 public:
  LocalHTTPServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}
  LocalHTTPServer(const std::string& certificatePath, const std::string& keyPath)
      : server_(std::make_unique<httplib::SSLServer>(certificatePath.c_str(), keyPath.c_str())),
        scheme_("https") {}
  ~LocalHTTPServer() {
    server_->stop();
    ShutDownAcceptedConnections();
    if (thread_.joinable()) thread_.join();
  }
  LocalHTTPServer(const LocalHTTPServer&) = delete;
  LocalHTTPServer& operator=(const LocalHTTPServer&) = delete;

  httplib::Server& server() { return *server_; }

  // Binds a free port (the socket listens from here on) and serves.
  void Start() {
    // The server writes head and body separately; without this the body
    // waits for the client's delayed acknowledgement (~40 ms per answer).
    server_->set_tcp_nodelay(true);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() before the accept loop runs would be lost and the join hang.
    while (!server_->is_running()) std::this_thread::yield();
  }

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https).
  std::string URL() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

 private:
  // Shuts down this process's sockets that were accepted on our port: a
  // worker waiting for a next request on one sees its end and returns.
  void ShutDownAcceptedConnections() const {
    if (port_ <= 0) return;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) return;
    const int own = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end == entry->d_name || *end != '\0' || fd == own) continue;
      sockaddr_in local{};
      sockaddr_in peer{};
      socklen_t length = sizeof local;
      if (::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
          local.sin_family != AF_INET || ntohs(local.sin_port) != port_) {
        continue;
      }
      length = sizeof peer;
      // The listening socket has no peer; only accepted connections do.
      if (::getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        continue;
      }
      ::shutdown(static_cast<int>(fd), SHUT_RDWR);
    }
    ::closedir(fds);
  }

  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace fakes
