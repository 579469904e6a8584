// ServiceCalls: what the fake service interfaces share: the log of the
// operations called, one line each ("GetCluster prod summary"), and the
// failures a test scripts for them.
//
//   calls.Fail("RemoveClusterWorker c1 w2", "cannot change w2");
//   calls.Fail("", "unable to connect");  // every call
//
// A failure applies to the calls whose line is its key or starts with its
// key and a blank, so "GetCluster" fails every GetCluster call but no
// GetClusterWorkers one. The first key that applies wins.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sdk/base/result.h"

namespace fakes {

class ServiceCalls {
 public:
  void Fail(std::string key, std::string text) {
    failures_.emplace_back(std::move(key), std::move(text));
  }

  // Logs `line` and answers with the failure scripted for it, if any.
  sdk::Status Record(std::string line) {
    log.push_back(line);
    for (const auto& [key, text] : failures_) {
      const bool applies = key.empty() || line == key ||
                           (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
                            line[key.size()] == ' ');
      if (applies) return sdk::Error(text);
    }
    return sdk::Ok();
  }

  std::vector<std::string> log;

 private:
  std::vector<std::pair<std::string, std::string>> failures_;
};

// The base of the fakes of the service interfaces: the log they share.
template <typename Api>
class FakeOf : public Api {
 public:
  explicit FakeOf(ServiceCalls& calls) : calls_(calls) {}

 protected:
  ServiceCalls& calls_;
};

// The answer `value`, unless `status` is a failure.
template <typename T>
sdk::Result<T> AnswerOr(const sdk::Status& status, T value) {
  if (!status) return status.error();
  return value;
}

}  // namespace fakes
