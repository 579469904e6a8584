// vk: a small stand-in for the Velmora host CLI, enough to log in against
// the emulator, install the plug-in, run it under its namespace and answer
// the service-key sub-commands the plug-in runs on Dedicated accounts.
#include <iostream>
#include <string>
#include <vector>

#include "vk/login_command.h"
#include "vk/plugin_commands.h"
#include "vk/service_commands.h"

namespace {

constexpr const char* kUsage =
    "usage: vk login --apikey KEY -a API_ENDPOINT [-r REGION]\n"
    "       vk login -u USER -p PASSWORD -a API_ENDPOINT [-r REGION]\n"
    "       vk logout\n"
    "       vk plugin install PATH | list | uninstall NAME\n"
    "       vk service keys|key-create|key-show|key-delete [-f]|show INSTANCE [KEY]\n"
    "       vk NAMESPACE [COMMAND ARGS...]   (an installed plug-in, e.g. vk cs clusters)\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "help" || args[0] == "-h" || args[0] == "--help") {
    std::cout << kUsage;
    return args.empty() ? 1 : 0;
  }
  std::string command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "login") return vk::Login(rest);
  if (command == "logout") return vk::Logout();
  if (command == "plugin") return vk::PluginCommand(rest);
  if (command == "service") return vk::ServiceCommand(rest);
  return vk::RunPlugin(command, rest);
}
