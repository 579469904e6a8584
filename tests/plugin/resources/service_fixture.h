// Test support for the service client: a loopback service whose answers a
// test scripts, a plug-in context held in memory whose token refresh can be
// scripted, a clock that records sleeps instead of sleeping, and JWTs.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "fakes/local_http_server.h"
#include "fakes/memory_persistor.h"
#include "fakes/scoped_environment.h"
#include "sdk/base/base64.h"
#include "sdk/base/clock.h"
#include "sdk/configuration/core_config.h"
#include "sdk/plugin/plugin_context.h"

namespace cs::resources::testing_support {

// A host context over in-memory files whose RefreshIAMToken can be replaced.
class ScriptedContext : public sdk::plugin::HostPluginContext {
 public:
  using HostPluginContext::HostPluginContext;

  // Counts the call first, so refreshes includes scripted failures. Without a script the refresh
  // of the base class runs.
  sdk::Result<std::string> RefreshIAMToken() override {
    ++refreshes;
    return refresh ? refresh() : HostPluginContext::RefreshIAMToken();
  }

  std::function<sdk::Result<std::string>()> refresh;
  int refreshes = 0;
};

// Now() is fixed (settable); Sleep() only records.
class RecordingClock : public sdk::Clock {
 public:
  // Replaces the process clock while this object lives; the destructor clears it again, so no
  // pointer to a dead clock stays behind.
  RecordingClock() { sdk::SetProcessClock(this); }
  ~RecordingClock() override { sdk::SetProcessClock(nullptr); }
  RecordingClock(const RecordingClock&) = delete;
  RecordingClock& operator=(const RecordingClock&) = delete;

  std::chrono::system_clock::time_point Now() const override { return now; }
  // now stays where it is, so a test that needs time to pass moves it itself.
  void Sleep(std::chrono::milliseconds duration) override { sleeps.push_back(duration); }

  // Earlier than the exp 1900000000 of ServiceTest's default token, which therefore counts as
  // unexpired.
  std::chrono::system_clock::time_point now{std::chrono::seconds(1'700'000'000)};
  std::vector<std::chrono::milliseconds> sleeps;
};

inline std::string Base64URL(const std::string& bytes) {
  return sdk::EncodeBase64(bytes, sdk::Base64Alphabet::URL, sdk::Base64Padding::Unpadded);
}

// "Bearer <jwt>" with the given claims object.
inline std::string BearerJWT(const std::string& claimsJSON) {
  // The signature segment is a constant, not computed from the other two.
  return "Bearer " + Base64URL(R"({"alg":"RS256","typ":"JWT"})") + "." + Base64URL(claimsJSON) +
         ".c2lnbmF0dXJl";
}

// A loopback port nothing listens on.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname below tells which.
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The socket is closed again, so connections to the port are refused; it is not reserved, and
  // callers should use it at once.
  return ntohs(address.sin_port);
}

struct Received {
  std::string method;
  std::string target;  // raw request target, query included
  httplib::Headers headers;
  std::string body;

  // Header names compare without regard to case. The marker tells a missing header from one sent
  // empty.
  std::string Header(const std::string& name) const {
    auto found = headers.find(name);
    return found == headers.end() ? std::string("<absent>") : found->second;
  }
};

struct Answer {
  int status = 200;
  std::string body;
};

// A loopback service answering every request with `answer(request)`.
class ScriptedService {
 public:
  ScriptedService() {
    // Runs on the server's threads, while the test reads the results from its own.
    auto handler = [this](const httplib::Request& request, httplib::Response& response) {
      Received received{request.method, request.target, request.headers, request.body};
      Answer reply;
      {
        // The lock also covers the call of answer, so scripts run one at a time and may change
        // captured variables; they must not call Requests(), which takes the same lock.
        std::lock_guard lock(mutex_);
        received_.push_back(received);
        reply = answer ? answer(received) : Answer{};
      }
      response.status = reply.status;
      if (!reply.body.empty()) response.set_content(reply.body, "application/json");
    };
    server_.server().Get(".*", handler);
    server_.server().Post(".*", handler);
    server_.server().Put(".*", handler);
    server_.server().Delete(".*", handler);
    server_.Start();
  }

  std::string URL() const { return server_.URL(); }
  // Returns a copy, so the caller can look through it without holding the lock.
  std::vector<Received> Requests() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  // Set it while no request is running, since the assignment takes no lock. Left empty, the
  // service answers 200 with no body.
  std::function<Answer(const Received&)> answer;

 private:
  fakes::LocalHTTPServer server_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

// Host files with a logged-in user, account, space and region; the
// plug-in configuration points at the loopback service.
class ServiceTest : public ::testing::Test {
 protected:
  // A derived fixture can pass another token or space; both are written into the files before the
  // context is built on them.
  explicit ServiceTest(std::string accessToken = BearerJWT(R"({"exp":1900000000})"),
                       std::string spaceGUID = "space-guid")
      : vk_(std::make_shared<fakes::MemoryPersistor>(
            nlohmann::json{{"IAMToken", accessToken},
                           {"IAMRefreshToken", "refresh-canary-4711"},
                           {"Region", "us-south"},
                           {"Account", {{"GUID", "account-guid"}, {"Name", "a"}, {"Owner", "o"}}}}
                .dump())),
        cf_(std::make_shared<fakes::MemoryPersistor>(nlohmann::json{
            {"ConfigVersion", 3},
            {"Target", "https://api.us-south.velmora.example"},
            {"AccessToken", "bearer uaa-canary"},
            {"RefreshToken", "uaa-refresh-canary"},
            {"SpaceFields",
             {{"GUID", spaceGUID}, {"Name", "dev"}}}}.dump())),
        pluginFile_(std::make_shared<fakes::MemoryPersistor>(
            nlohmann::json{{"api-cs-endpoint", service_.URL()}}.dump())),
        context_(
            sdk::configuration::NewCoreConfigFromPersistor(
                cf_, vk_, [this](const sdk::Error& error) { errors_.push_back(error.Text()); }),
            std::make_shared<sdk::plugin::PersistentPluginConfig>(pluginFile_),
            "/nonexistent/plugins/container-service") {}

  // Members are built in this order and destroyed in reverse. service_ comes before pluginFile_,
  // whose content holds its URL, and context_ comes last because it uses the files and reports
  // into errors_; the environment and clock are in place before any of them.
  fakes::ScopedEnvironment environment_;
  RecordingClock clock_;
  ScriptedService service_;
  std::shared_ptr<fakes::MemoryPersistor> vk_;
  std::shared_ptr<fakes::MemoryPersistor> cf_;
  std::shared_ptr<fakes::MemoryPersistor> pluginFile_;
  std::vector<std::string> errors_;
  ScriptedContext context_;
};

}  // namespace cs::resources::testing_support
