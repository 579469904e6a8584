// vk login: obtains identity and UAA tokens from the identity service of
// the API endpoint and writes them, the account of the token and the region
// into the host configuration files.
//
//   vk login --apikey KEY -a API_ENDPOINT [-r REGION]
//   vk login -u USER -p PASSWORD -a API_ENDPOINT [-r REGION]
//   vk logout
#pragma once

#include <string>
#include <vector>

namespace vk {

// The identity token host for an API endpoint: the first label of the host
// becomes "iam" (any other first label for `label`), the scheme https.
std::string ServiceURLFor(const std::string& apiEndpoint, const std::string& label);

int Login(const std::vector<std::string>& args);
int Logout();

}  // namespace vk
