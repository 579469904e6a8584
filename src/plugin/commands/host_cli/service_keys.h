// Service keys of Dedicated accounts, made, read and deleted through the
// host CLI (HostCommand, program "vk"), one child process per step:
//
//   vk service keys INSTANCE                 lines: the wanted key name, or a
//                                            "name" header before the first key,
//                                            or "FAILED"
//   vk service key-create INSTANCE KEY       success or failure
//   vk service key-show INSTANCE KEY         the key's JSON: from the last "{"
//                                            of the output lines joined
//   vk service key-delete -f INSTANCE KEY    success or failure
//   vk service show SERVICE_ID               "Service: <service name>"
//
// The key a binding creates is named "kube-" and the instance exactly as the
// user typed it; unbinding deletes only a key of that name. Every value is
// passed as one argument of its own; a value that begins with "-" is never
// passed, since the host would read it as an option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/service_binding.h"
#include "plugin/commands/host_cli/host_cli_runner.h"
#include "sdk/base/result.h"

namespace cs::commands {

inline constexpr std::string_view kBindKeyPrefix = "kube-";

// Whether `value` may be handed to the host CLI as an operand.
bool IsHostOperand(std::string_view value);

// The result of a key step: on success `value` is its result (a key name or
// the key's JSON); on failure `status` holds the error and `value` the text
// that came with it (the host's standard error or output lines).
struct KeyAnswer {
  std::string value;
  sdk::Status status;
  HostReached reached = HostReached::Yes;
};

// The key of `instance` to bind with: `wanted` when the host lists it, else
// the first key under the "name" header, else "" (no key yet).
KeyAnswer getDedicatedServiceKey(const std::string& instance, const std::string& wanted);

// The JSON of key `name` of `instance`.
KeyAnswer getDedicatedServiceKeyDetails(const std::string& instance, const std::string& name);

struct KeyCreation {
  std::string failure;  // empty on success
  std::string keyName;  // the key used: an existing one, or `wanted` once made
  std::string keyJSON;
};

// Finds or makes the key to bind `instance` with and reads its JSON.
KeyCreation dedicatedVelmoraCliKeyCreate(const std::string& instance, const std::string& wanted);

struct KeyDeletion {
  std::string note;     // for the user, possibly empty
  std::string failure;  // empty on success
};

// After an unbinding: deletes the key `keyName` (the one the service
// recorded at bind time; "" when none) of `instance`, when it is the key
// a binding made. A host CLI that cannot be started is a failure, not a
// sign that the key is absent.
KeyDeletion dedicatedVelmoraCliKeyDelete(const std::string& keyName, const std::string& instance);

// The records with the service names the host shows for their instances; an
// instance the host cannot show is marked " Service Has Been Deleted" with
// its instance GUID and key cleared. When the host CLI cannot be started at
// all, the records stay as the service sent them.
std::vector<model::BoundService> dedicatedVelmoraCliKeyShow(
    std::vector<model::BoundService> services);

}  // namespace cs::commands
