// HostileServer: a plain-HTTP loopback server that misbehaves on purpose.
//
// Each route (exact path, query ignored) gets the raw connection after the
// request head has been read, and may do anything a broken or malicious
// server does: answer a bomb, never answer, drip one byte at a time, send
// forever. Helpers cover the common forms:
//
//   fakes::HostileServer server;
//   server.Route("/v1/config", fakes::HostileServer::Fixed(200, "{}"));
//   server.Route("/v1/clusters", fakes::HostileServer::Silent());
//   server.Start();               // listens on 127.0.0.1:<free port>
//   ... requests to server.URL() ...
//
// Every connection is closed after one answer. The destructor wakes every
// handler (Connection::Stopping, Connection::Wait) and joins all threads.
// Unknown paths get 404. Requests are counted per path.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fakes/loopback_acceptor.h"

namespace fakes {

class HostileServer {
 public:
  class Connection {
   public:
    Connection(int fd, int stopFd) : fd_(fd), stopFd_(stopFd) {}
    // Writes all of `bytes`; false once the peer is gone or the server stops.
    bool Write(std::string_view bytes) {
      while (!bytes.empty()) {
        if (Stopping()) return false;
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
      }
      return true;
    }
    // Waits up to `limit` for the server to stop or the peer to hang up;
    // true when either happened.
    bool Wait(std::chrono::milliseconds limit) {
      pollfd watched[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
      if (::poll(watched, 2, static_cast<int>(limit.count())) <= 0) return false;
      if (watched[1].revents != 0) return true;
      char byte;
      return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
    bool Stopping() {
      pollfd watched{stopFd_, POLLIN, 0};
      return ::poll(&watched, 1, 0) > 0;
    }

   private:
    int fd_;
    int stopFd_;
  };
  using Handler = std::function<void(Connection&)>;

  HostileServer() = default;
  // Stops before the routes the handlers read go away.
  ~HostileServer() { acceptor_.Stop(); }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // May be called while serving; the next request of that path sees it.
  void Route(const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
  }

  void Start() {
    acceptor_.Start([this](int fd, int) { serve(fd); });
  }

  std::string URL() const { return "http://127.0.0.1:" + std::to_string(acceptor_.port()); }
  int Requests(const std::string& path) {
    std::lock_guard lock(mutex_);
    return counts_[path];
  }

  // A complete answer with Content-Length.
  static Handler Fixed(int status, std::string body, std::string headers = "") {
    return [=](Connection& c) {
      c.Write("HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
              std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n");
      c.Write(body);
    };
  }
  // Accepts, reads the request, never answers.
  static Handler Silent() {
    return [](Connection& c) {
      while (!c.Wait(std::chrono::milliseconds(100))) {
      }
    };
  }
  // The head, then one byte of `body` per `every` until the peer gives up.
  static Handler Drip(int status, std::string body, std::chrono::milliseconds every) {
    return [=](Connection& c) {
      if (!c.Write("HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n\r\n"))
        return;
      for (size_t i = 0;; i = (i + 1) % body.size()) {
        if (!c.Write(body.substr(i, 1)) || c.Wait(every)) return;
      }
    };
  }
  // The head, then `chunk` again and again until the peer gives up.
  static Handler Endless(int status, std::string chunk, std::string headers = "") {
    return [=](Connection& c) {
      if (!c.Write("HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n" + headers +
                   "\r\n"))
        return;
      while (c.Write(chunk)) {
      }
    };
  }

 private:
  void serve(int fd) {
    std::string head;
    char buffer[4096];
    Connection connection(fd, acceptor_.StopFd());
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      if (connection.Stopping()) break;
      pollfd watched{fd, POLLIN, 0};
      if (::poll(&watched, 1, 100) <= 0) continue;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, static_cast<size_t>(n));
    }
    size_t start = head.find(' ');
    size_t end = start == std::string::npos ? start : head.find_first_of(" ?", start + 1);
    std::string path = end == std::string::npos ? "" : head.substr(start + 1, end - start - 1);
    Handler handler;
    {
      std::lock_guard lock(mutex_);
      ++counts_[path];
      if (auto route = routes_.find(path); route != routes_.end()) handler = route->second;
    }
    if (handler) {
      handler(connection);
    } else if (!path.empty()) {
      Fixed(404, "not here")(connection);
    }
  }

  std::map<std::string, Handler> routes_;
  std::mutex mutex_;
  std::map<std::string, int> counts_;
  LoopbackAcceptor acceptor_;
};

}  // namespace fakes
