// EmulatorServer: the HTTP(S) front of the emulator on 127.0.0.1.
//
// It serves, on one port and whatever the Host header says:
//   /v1/...                       the container service API (ContainerService),
//                                 every request but /v1/config needing a valid,
//                                 unexpired bearer token of this emulator
//   /{version}/config             the endpoint probe
//   /oidc/token                   identity token endpoint (refresh_token,
//                                 apikey and password grants)
//   /oauth/token                  UAA token endpoint
//   /vk/list/container-service    plug-in repository listing
//   /_emulator/...                test hooks (journal, faults, settings,
//                                 service keys), described in the README of
//                                 the e2e tests and in emulator_server.cpp
// Requests outside /_emulator/ are journaled and pass the fault injector
// first. TCP_NODELAY is on: without it every reused connection waits
// for the peer's delayed ACK (40 ms) on each small response.
#pragma once

#include <httplib.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "emulator/container_service.h"
#include "emulator/emulator_options.h"
#include "emulator/fault_injector.h"
#include "emulator/request_journal.h"
#include "emulator/token_issuer.h"

namespace emulator {

// Names the generated server certificate is valid for: localhost,
// 127.0.0.1 and the *.localhost names clients use (api., iam., login.,
// uaa., containers., plugins.).
std::vector<std::string> ServerNames();

class EmulatorServer {
 public:
  // Loads the state (state file, seed file or the built-in seed), prepares
  // TLS and binds the port; nothing is served before Run.
  static sdk::Result<std::unique_ptr<EmulatorServer>> Create(const EmulatorOptions& options);
  ~EmulatorServer();

  int Port() const { return port_; }
  // Base URL on the loopback address, e.g. "https://127.0.0.1:41234".
  std::string URL() const;

  // Serves until Stop; returns false when the server failed.
  bool Run();
  // Stops serving (any thread, also while Run has not started yet).
  void Stop();
  // Writes the state file, when one was given.
  sdk::Status SaveState() const;

 private:
  EmulatorServer() = default;
  // The service's routes, by area.
  void installRoutes();
  void routeLogins();
  void routeClusters();
  void routeWorkers();
  void routeInfrastructure();
  void routeSubnets();
  void routeServiceBindings();
  void routeLogging();
  void routeALBs();
  void routeAccount();
  void routeEndpointProbe();
  void routeNotFound();
  // The test hooks under /_emulator/, by area.
  void installHooks();
  void hookHealth();
  void hookJournal();
  void hookFaults();
  void hookDedicated();
  void hookPluginVersions();
  void hookMessages();
  void hookTokens();
  void hookState();
  void hookServiceInstances();
  void hookServiceKeys();

  enum class Access { Public, Token };
  using ServiceHandler =
      std::function<Reply(const httplib::Request&, const nlohmann::json& claims)>;
  void serve(const std::string& method, const std::string& pattern, Access access,
             ServiceHandler handler);
  // Journal and faults; true when a fault answered the request already.
  bool intercept(const httplib::Request& request, httplib::Response& response);
  std::optional<Reply> authorize(const httplib::Request& request, nlohmann::json& claims) const;

  nlohmann::json issueTokens(const Identity& identity, bool withUAA);
  void identityToken(const httplib::Request& request, httplib::Response& response);
  void uaaToken(const httplib::Request& request, httplib::Response& response);

  EmulatorOptions options_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::unique_ptr<ContainerService> service_;
  TokenIssuer issuer_;
  RequestJournal journal_;
  FaultInjector faults_;
  std::atomic<std::int64_t> tokenLifetime_{3600};
  mutable std::mutex tokensMutex_;
  std::map<std::string, std::string> refreshTokens_;     // identity refresh token → iam_id
  std::map<std::string, std::string> uaaRefreshTokens_;  // UAA refresh token → iam_id
  mutable std::mutex saveMutex_;
};

}  // namespace emulator
