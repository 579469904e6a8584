/*
 * Keeps an ordered list of canned faults and hands out a copy of the first one that matches a
 * request. Add validates a JSON description and compiles its path pattern up front, so Take only
 * has to match. One mutex guards the list in each method that touches it.
 */
#include "emulator/fault_injector.h"

namespace emulator {

nlohmann::json Fault::ToJSON() const {
  // A braced list of pairs that each start with a string becomes a JSON object, not an array.
  return {{"method", method},   {"path", path}, {"count", count},
          {"status", status},   {"body", body}, {"contentType", contentType},
          {"delayMs", delayMs}, {"drop", drop}};
}

sdk::Status FaultInjector::Add(const nlohmann::json& description) {
  if (!description.is_object()) return sdk::Error("a fault is a JSON object");
  Fault fault;
  try {
    // value() uses the default only for an absent key; a value of an incompatible type throws and
    // is reported below.
    fault.method = description.value("method", std::string("*"));
    fault.path = description.value("path", std::string(".*"));
    fault.count = description.value("count", 1);
    fault.status = description.value("status", 500);
    fault.body = description.value("body", std::string());
    fault.contentType = description.value("contentType", std::string("application/json"));
    fault.delayMs = description.value("delayMs", 0);
    fault.drop = description.value("drop", false);
  } catch (const nlohmann::json::exception& error) {
    return sdk::Error(std::string("invalid fault: ") + error.what());
  }
  // Take erases an entry when its count drops to exactly 0, so a starting count of 0 would go to
  // -1 and keep matching.
  if (fault.count < 1) return sdk::Error("invalid fault: count must be at least 1");
  if (fault.delayMs < 0 || fault.delayMs > 60000)
    return sdk::Error("invalid fault: delayMs must be between 0 and 60000");
  if (fault.status != 0 && (fault.status < 100 || fault.status > 599))
    return sdk::Error("invalid fault: status must be 0 or between 100 and 599");
  std::regex pattern;
  try {
    pattern = std::regex(fault.path, std::regex::ECMAScript);
  } catch (const std::regex_error&) {
    return sdk::Error("invalid fault: path is not a regular expression");
  }
  std::lock_guard lock(mutex_);
  entries_.push_back({std::move(fault), std::move(pattern)});
  return sdk::Ok();
}

std::optional<Fault> FaultInjector::Take(const std::string& method, const std::string& path) {
  std::lock_guard lock(mutex_);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    if (entry->fault.method != "*" && entry->fault.method != method) continue;
    if (!std::regex_match(path, entry->pattern)) continue;
    // Copied before the erase, which destroys the entry. With a count of 2, the first match leaves
    // 1 and the second removes it.
    Fault fault = entry->fault;
    if (--entry->fault.count == 0) entries_.erase(entry);
    return fault;
  }
  return std::nullopt;
}

nlohmann::json FaultInjector::List() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::array();
  for (const auto& entry : entries_) out.push_back(entry.fault.ToJSON());
  return out;
}

void FaultInjector::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace emulator
