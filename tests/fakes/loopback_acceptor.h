// LoopbackAcceptor: a listening socket on 127.0.0.1 with a free port, and a
// thread that accepts connections and serves each on a thread of its own;
// the ground the misbehaving servers of the tests stand on.
//
//   fakes::LoopbackAcceptor acceptor;
//   acceptor.Start([](int fd, int index) { ... });  // index: 0, 1, ... in accept order
//   ... connections to acceptor.port() ...
//
// A connection is shut down and closed once its handler returns. Stop (and
// the destructor) makes StopFd() readable, which every waiting handler
// watches, and joins all threads; an owner whose handlers use its members
// stops the acceptor in its own destructor.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fakes {

class LoopbackAcceptor {
 public:
  using Serve = std::function<void(int fd, int index)>;

  LoopbackAcceptor() {
    if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
  }
  ~LoopbackAcceptor() {
    Stop();
    for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
      if (fd >= 0) ::close(fd);
  }
  LoopbackAcceptor(const LoopbackAcceptor&) = delete;
  LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

  void Start(Serve serve) {
    serve_ = std::move(serve);
    listenFd_ = ListenOnLoopback(port_);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  void Stop() {
    if (stopped_) return;
    stopped_ = true;
    if (::write(stopPipe_[1], "x", 1) < 0) {
      // Nothing else wakes the handlers; they will see the closed socket.
    }
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& thread : connections_) thread.join();
  }

  int port() const { return port_; }
  // Readable once the acceptor stops.
  int StopFd() const { return stopPipe_[0]; }

  // A socket listening on 127.0.0.1 at a free port, which goes to `port`.
  static int ListenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return fd;
  }

 private:
  void acceptLoop() {
    for (int index = 0;;) {
      pollfd watched[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      if (::poll(watched, 2, -1) < 0) continue;
      if (watched[1].revents != 0) return;
      const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd, index] {
        serve_(fd, index);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
      });
      ++index;
    }
  }

  Serve serve_;
  int stopPipe_[2] = {-1, -1};
  int listenFd_ = -1;
  int port_ = 0;
  bool stopped_ = false;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // only touched by the acceptor
};

}  // namespace fakes
