// The FILE FORMAT section of the manual pages of the commands that read a
// YAML file with --file (cluster-create, worker-add): every key the command
// reads, its type, the flag it stands in for and the value used when both
// are absent, and an example file. The keys are those of the plug-in's
// YamlConfig (plugin/commands/handlers/yaml_config.h); a flag given on the
// command line wins over the file.
#pragma once

#include <string>
#include <string_view>

namespace cs::docgen {

// The section in roff, "" for a command that reads no file.
std::string FileFormatSection(std::string_view command);

}  // namespace cs::docgen
