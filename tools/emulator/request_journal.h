// RequestJournal: every request the emulator served (apart from its own
// test hooks), in arrival order, so tests can check exactly what a client
// sent. Thread-safe; bounded so a long-running emulator cannot grow
// without limit (the oldest entries go first).
#pragma once

#include <httplib.h>

#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

namespace emulator {

class RequestJournal {
 public:
  static constexpr size_t kCapacity = 10000;

  // Appends {"method","path","target","query":{name:value},"headers":
  // {Name:value},"body","remotePort"}; for repeated names the first value
  // is kept. The client's port tells the connections apart.
  void Record(const httplib::Request& request);
  // All entries as a JSON array.
  nlohmann::json Entries() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<nlohmann::json> entries_;
};

}  // namespace emulator
