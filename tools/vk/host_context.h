// What every command of the stand-in host CLI shares: the host
// configuration store over VELMORA_HOME, output helpers, and the small
// encoders the commands need.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/configuration/core_config.h"

namespace vk {

// The host configuration; a load or save failure ends the process with
// "FAILED" and the error (exit status 1), as the host CLI does.
std::shared_ptr<sdk::configuration::ReadWriter> HostConfig();

// Prints "FAILED" and `message` to standard output and returns 1.
int Fail(const std::string& message);

// The claims of a stored token ("Bearer <jwt>" or a bare JWT); an empty
// object when they cannot be decoded.
nlohmann::json TokenClaims(const std::string& token);

// The name the host shows for the logged-in user.
std::string UserName();

}  // namespace vk
