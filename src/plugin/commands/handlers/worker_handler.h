// WorkerHandler: the handler of "worker-add", "workers", "worker-get", "worker-reboot",
// "worker-reload", "worker-rm" and "worker-update".
//
// Every command first runs the service prologue (prologue.h), with the
// account kind, which worker-add needs.
//
// Version rules: a worker's version is current when its target version is a
// substring of its Kubernetes version (an empty target always is). The
// listing marks an outdated version with an advisory-coloured version and
// "*" and, after the table, one hint names the target of the last such
// worker; a worker with an error message shows a red "error*" status and
// one note after the table points at worker-get.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/worker.h"
#include "plugin/commands/handlers/handler.h"
#include "sdk/terminal/styled_text.h"

namespace cs::commands {

class WorkerHandler : public ServiceHandler {
 public:
  static constexpr AccountCheck kAccountCheck = AccountCheck::kAsk;
  using ServiceHandler::ServiceHandler;

  void listWorkers(const ParseContext& parseContext);
  void getWorker(const ParseContext& parseContext);
  void rebootWorkers(const ParseContext& parseContext);
  void reloadWorkers(const ParseContext& parseContext);
  void removeWorkers(const ParseContext& parseContext);
  void updateWorkers(const ParseContext& parseContext);
  void addWorkers(const ParseContext& parseContext);

 private:
  struct Change;

  void changeWorkers(const ParseContext& parseContext, const Change& change);
};

// The `--workers` value of worker-add: decimal, hexadecimal after "0x" or
// octal after a leading "0"; anything that does not parse counts as 0.
std::int64_t ParseWorkerCount(const std::string& text);
// Whether `worker` runs its target Kubernetes version (or has none).
bool IsVersionCurrent(const model::Worker& worker);
// The version cell of the worker listing.
sdk::terminal::StyledText WorkerListVersionCell(const model::Worker& worker);
// The version value of the worker details.
sdk::terminal::StyledText WorkerDetailVersionValue(const model::Worker& worker);
// "* Run worker-update to update to version <target>. ...", the text
// advisory-coloured.
sdk::terminal::StyledText WorkerUpdateHint(const std::string& targetVersion);

}  // namespace cs::commands
