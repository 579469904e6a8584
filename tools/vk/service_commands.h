// Service instances and service keys of the stand-in host CLI, backed by
// the emulator's service-key hooks at the logged-in API endpoint. The
// output has the shapes the plug-in reads:
//
//   vk service keys INSTANCE          "name" header line, one key per line
//   vk service key-create INSTANCE KEY
//   vk service key-show INSTANCE KEY  the key's credentials as indented JSON
//   vk service key-delete [-f] INSTANCE KEY
//   vk service show INSTANCE          "Service: <service name>" among the details
//
// Failures print "FAILED" and the reason, with exit status 1.
#pragma once

#include <string>
#include <vector>

namespace vk {

int ServiceCommand(const std::vector<std::string>& args);

}  // namespace vk
