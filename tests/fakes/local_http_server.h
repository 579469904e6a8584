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
#pragma once

#include <httplib.h>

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
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace fakes
