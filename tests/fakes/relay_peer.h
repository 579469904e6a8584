// RelayPeer: a loopback TCP peer that hands every connection it accepts on
// to an upstream server, either at once (a forwarder: one address in front
// of servers that differ, as behind a load balancer) or after an HTTP
// CONNECT head (a proxy, which may instead refuse with a status). The n-th
// connection (from 0) follows plan[min(n, plan.size() - 1)], so the first
// exchanges can go to a good server and the later ones to a bad one:
//
//   fakes::RelayPeer peer(fakes::RelayPeer::kForward,
//                         {fakes::RelayPeer::To(good.port()), fakes::RelayPeer::To(bad.port())});
//   peer.Start();  // listens on 127.0.0.1:<free port>
//
// A relayed connection lasts until either side closes it; a refusal is
// answered and closed. The destructor wakes every relay and joins all
// threads.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "fakes/loopback_acceptor.h"

namespace fakes {

class RelayPeer {
 public:
  enum Mode { kForward, kProxy };
  struct Step {
    int port = 0;          // upstream port on 127.0.0.1
    int refuseStatus = 0;  // kProxy: answer CONNECT with this status instead
  };
  static Step To(int port) { return {port, 0}; }
  static Step Refuse(int status) { return {0, status}; }

  RelayPeer(Mode mode, std::vector<Step> plan) : mode_(mode), plan_(std::move(plan)) {
    if (plan_.empty()) throw std::runtime_error("a relay needs a plan");
  }
  // Stops before the plan the relays read goes away.
  ~RelayPeer() { acceptor_.Stop(); }
  RelayPeer(const RelayPeer&) = delete;
  RelayPeer& operator=(const RelayPeer&) = delete;

  void Start() {
    acceptor_.Start([this](int fd, int index) {
      accepted_ = index + 1;
      serve(fd, plan_[std::min(static_cast<size_t>(index), plan_.size() - 1)]);
    });
  }
  int port() const { return acceptor_.port(); }
  // "http://127.0.0.1:<port>", the form HTTPS_PROXY takes.
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port()); }
  // Connections accepted so far.
  int Connections() const { return accepted_; }

  // A loopback port nothing listens on (bound, then closed again).
  static int ClosedPort() {
    int port = 0;
    ::close(LoopbackAcceptor::ListenOnLoopback(port));
    return port;
  }

 private:
  // False when the server stops or the peer goes before `fd` is readable.
  bool readable(int fd) const {
    pollfd watched[2] = {{fd, POLLIN, 0}, {acceptor_.StopFd(), POLLIN, 0}};
    return ::poll(watched, 2, -1) > 0 && watched[1].revents == 0;
  }

  void serve(int client, const Step& step) {
    if (mode_ == kProxy) {
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        if (!readable(client)) return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
      }
      if (step.refuseStatus != 0) {
        send(client, "HTTP/1.1 " + std::to_string(step.refuseStatus) +
                         (step.refuseStatus == 407 ? " Proxy Authentication Required\r\n"
                                                     "Proxy-Authenticate: Basic realm=\"corp\"\r\n"
                                                   : " Refused\r\n") +
                         "Content-Length: 0\r\n\r\n");
        return;
      }
    }
    if (step.port == 0) return;
    const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(step.port));
    if (upstream < 0 ||
        ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (upstream >= 0) ::close(upstream);
      if (mode_ == kProxy) send(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    if (mode_ == kProxy) send(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    relay(client, upstream);
    ::shutdown(upstream, SHUT_RDWR);
    ::close(upstream);
  }

  // Copies both ways until either side closes or the server stops.
  void relay(int a, int b) const {
    char buffer[16384];
    for (;;) {
      pollfd watched[3] = {{a, POLLIN, 0}, {b, POLLIN, 0}, {acceptor_.StopFd(), POLLIN, 0}};
      if (::poll(watched, 3, -1) < 0) continue;
      if (watched[2].revents != 0) return;
      for (int i = 0; i < 2; ++i) {
        if (watched[i].revents == 0) continue;
        const ssize_t n = ::recv(watched[i].fd, buffer, sizeof buffer, 0);
        if (n <= 0 || !send(watched[1 - i].fd, std::string(buffer, static_cast<size_t>(n)))) {
          return;
        }
      }
    }
  }

  static bool send(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  Mode mode_;
  std::vector<Step> plan_;
  std::atomic<int> accepted_{0};
  LoopbackAcceptor acceptor_;
};

}  // namespace fakes
