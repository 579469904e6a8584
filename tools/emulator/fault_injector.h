// FaultInjector: canned failures for the next requests that match a method
// and a path pattern, so tests can see how a client copes with error
// statuses, odd bodies, slow answers and dropped connections.
//
// A fault is described in JSON:
//   {"method": "GET" | "*" (default "*"),
//    "path": ECMAScript regular expression matched against the whole path,
//    "count": how many matching requests it answers (default 1),
//    "status": HTTP status (default 500),
//    "body": response text (default ""),
//    "contentType": (default "application/json"),
//    "delayMs": wait before answering (default 0; with a status of 0 the
//               request is then served normally, only later),
//    "drop": true to send the head and close the connection before the
//            body is complete (default false)}
// Faults are consulted in the order they were added; each matching request
// uses up one count of the first fault that matches.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace emulator {

struct Fault {
  std::string method = "*";
  std::string path;
  int count = 1;
  int status = 500;
  std::string body;
  std::string contentType = "application/json";
  int delayMs = 0;
  bool drop = false;

  nlohmann::json ToJSON() const;
};

class FaultInjector {
 public:
  // Adds a fault from its JSON description; an invalid one is refused.
  sdk::Status Add(const nlohmann::json& description);
  // The fault that answers this request, if any (its count is used up).
  std::optional<Fault> Take(const std::string& method, const std::string& path);
  nlohmann::json List() const;
  void Clear();

 private:
  struct Entry {
    Fault fault;
    std::regex pattern;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace emulator
