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

// A sibling service of an API endpoint (login, uaa, console): the first
// label of the host becomes `label` and the scheme https, the way the
// identity client finds its token host.
std::string ServiceURLFor(const std::string& apiEndpoint, const std::string& label);

int Login(const std::vector<std::string>& args);
int Logout();

}  // namespace vk
