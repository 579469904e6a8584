/*
 * Turns each request handed to it into one JSON object and keeps the objects in a queue behind a
 * mutex. Readers get a copy, so no caller holds a reference into the queue.
 */
#include "emulator/request_journal.h"

namespace emulator {

void RequestJournal::Record(const httplib::Request& request) {
  nlohmann::json query = nlohmann::json::object();
  for (const auto& [name, value] : request.params) {
    if (!query.contains(name)) query[name] = value;
  }
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) {
    // httplib adds these itself; they were never sent by the client.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT")
      continue;
    if (!headers.contains(name)) headers[name] = value;
  }
  nlohmann::json entry = {{"method", request.method},
                          {"path", request.path},
                          {"target", request.target},
                          {"query", std::move(query)},
                          {"headers", std::move(headers)},
                          {"body", request.body},
                          // Requests over one connection share the client port.
                          {"remotePort", request.remote_port}};
  // The entry is built before the lock is taken, so copying a large body does not hold up other
  // threads.
  std::lock_guard lock(mutex_);
  // Appending before trimming leaves at most kCapacity entries once the lock is released: the
  // 10001st request pushes out the first.
  entries_.push_back(std::move(entry));
  while (entries_.size() > kCapacity) entries_.pop_front();
}

nlohmann::json RequestJournal::Entries() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& entry : entries_) out.push_back(entry);
  return out;
}

void RequestJournal::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace emulator
