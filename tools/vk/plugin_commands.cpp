/*
 * Installs, lists, removes and starts plug-ins, with installed.json in the plug-in directory as
 * the record they all share. Install asks a binary to describe itself, copies it into its own
 * directory and records its version, namespaces, commands and path. RunPlugin later looks a
 * namespace up in that record and replaces the current process with the recorded binary. Each
 * operation reads the record afresh, and those that change it write the whole of it back.
 */
#include "vk/plugin_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include "sdk/base/environment.h"
#include "sdk/base/file_system.h"
#include "sdk/base/process_runner.h"
#include "sdk/configuration/paths.h"
#include "vk/host_context.h"

namespace vk {
namespace {

using sdk::configuration::JoinPath;

std::string RegistryPath() {
  return JoinPath(sdk::configuration::PluginRepoDir(), "installed.json");
}

// A file that is absent, unparsable or without a "plugins" array reads as an empty registry, so
// callers can index "plugins" and loop over it without a check.
nlohmann::json Registry() {
  auto text = sdk::Files().ReadFile(RegistryPath());
  nlohmann::json registry =
      text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json::object();
  if (!registry.is_object() || !registry.contains("plugins") || !registry["plugins"].is_array())
    registry = {{"plugins", nlohmann::json::array()}};
  return registry;
}

sdk::Status SaveRegistry(const nlohmann::json& registry) {
  // The directory may not exist before the first install, so it is made ahead of the write. Modes
  // 0700 and 0600 keep both to the owner.
  if (auto made = sdk::Files().MakeDirectories(sdk::configuration::PluginRepoDir(), 0700); !made)
    return made;
  return sdk::Files().WriteFileAtomic(RegistryPath(), registry.dump(2) + "\n", 0600);
}

// Absent parts count as zero: a Major of 1 and a Minor of 2 alone give "1.2.0".
std::string VersionText(const nlohmann::json& version) {
  if (!version.is_object()) return "0.0.0";
  return std::to_string(version.value("Major", 0)) + "." +
         std::to_string(version.value("Minor", 0)) + "." +
         std::to_string(version.value("Build", 0));
}

int Install(const std::vector<std::string>& args) {
  if (args.empty()) return Fail("Incorrect Usage: vk plugin install PATH");
  const std::string& source = args[0];
  if (!sdk::Files().Exists(source)) return Fail("File " + source + " does not exist.");
  std::cout << "Installing plugin " << source << "...\n";
  // The plug-in is run from its source path and must print its metadata as JSON and exit with 0.
  // Nothing has been copied or recorded yet, so a refusal here leaves the installation as it was.
  auto metadata = sdk::Processes().Run(source, {"SendMetadata"});
  if (!metadata || metadata->exitStatus != 0)
    return Fail("File " + source + " is not a valid plug-in: it did not answer SendMetadata.");
  auto description = nlohmann::json::parse(metadata->standardOutput, nullptr, false);
  if (!description.is_object() || !description.contains("Name") || !description["Name"].is_string())
    return Fail("File " + source + " is not a valid plug-in: its metadata is not readable.");
  std::string name = description["Name"];
  // The name becomes both a directory and a file name below, so a slash, "." or ".." would lead
  // out of the plug-in's own directory.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return Fail("The plug-in name '" + name + "' is not valid.");
  nlohmann::json namespaces = nlohmann::json::array();
  for (const auto& entry : description.value("Namespaces", nlohmann::json::array()))
    if (entry.is_object() && entry.contains("Name")) namespaces.push_back(entry["Name"]);
  nlohmann::json commands = nlohmann::json::array();
  for (const auto& entry : description.value("Commands", nlohmann::json::array()))
    if (entry.is_object() && entry.contains("Name")) commands.push_back(entry["Name"]);

  std::string directory = sdk::configuration::PluginDir(name);
  std::string target = JoinPath(directory, name);
  // The binary is copied whole and given mode 0755, because execv in RunPlugin needs the execute
  // permission.
  auto bytes = sdk::Files().ReadFile(source);
  if (!bytes) return Fail(bytes.error().message);
  if (auto made = sdk::Files().MakeDirectories(directory, 0700); !made)
    return Fail(made.error().message);
  if (auto written = sdk::Files().WriteFileAtomic(target, *bytes, 0755); !written)
    return Fail(written.error().message);

  // The registry is touched only after the binary is in place, so a failed copy adds no entry.
  nlohmann::json registry = Registry();
  auto& plugins = registry["plugins"];
  // Drops an earlier entry of the same name, so a reinstall replaces it and moves the plug-in to
  // the end of the list. erase returns the next position, which is why the loop header does not
  // advance.
  for (auto entry = plugins.begin(); entry != plugins.end();) {
    entry = (*entry).value("name", std::string()) == name ? plugins.erase(entry) : entry + 1;
  }
  plugins.push_back({{"name", name},
                     {"version", VersionText(description.value("Version", nlohmann::json()))},
                     {"namespaces", namespaces},
                     {"commands", commands},
                     {"path", target}});
  if (auto saved = SaveRegistry(registry); !saved) return Fail(saved.error().message);
  std::cout << "OK\nPlug-in " << name << " " << plugins.back()["version"].get<std::string>()
            << " was successfully installed into " << directory << ".\n";
  return 0;
}

int List() {
  std::cout << "Listing installed plug-ins...\n\nPlugin Name         Version   Namespaces\n";
  nlohmann::json registry = Registry();
  for (const auto& plugin : registry["plugins"]) {
    std::string line = plugin.value("name", std::string());
    // Pads to the column width but leaves at least one space: a name of 5 characters fills 20
    // columns, one of 25 takes 26.
    line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
    std::string version = plugin.value("version", std::string());
    version.resize(std::max<size_t>(version.size() + 1, 10), ' ');
    std::string spaces;
    for (const auto& space : plugin.value("namespaces", nlohmann::json::array()))
      spaces += (spaces.empty() ? "" : ",") + space.get<std::string>();
    std::cout << line << version << spaces << "\n";
  }
  return 0;
}

// The result of removing the binary is ignored, so an entry whose file is already gone can still
// be uninstalled. Erasing invalidates the iterator, and the loop is left right after it.
int Uninstall(const std::vector<std::string>& args) {
  if (args.empty()) return Fail("Incorrect Usage: vk plugin uninstall NAME");
  nlohmann::json registry = Registry();
  auto& plugins = registry["plugins"];
  for (auto entry = plugins.begin(); entry != plugins.end(); ++entry) {
    if (entry->value("name", std::string()) != args[0]) continue;
    (void)sdk::Files().Remove(entry->value("path", std::string()));
    plugins.erase(entry);
    if (auto saved = SaveRegistry(registry); !saved) return Fail(saved.error().message);
    std::cout << "Uninstalling plug-in " << args[0] << "...\nOK\n";
    return 0;
  }
  return Fail("Plug-in " + args[0] + " is not installed.");
}

// The first match in registry order wins when two plug-ins claim the same namespace. No match
// gives nullopt, which RunPlugin reports as an unknown command.
std::optional<std::string> PluginFor(const std::string& name_space) {
  nlohmann::json registry = Registry();
  for (const auto& plugin : registry["plugins"])
    for (const auto& space : plugin.value("namespaces", nlohmann::json::array()))
      if (space == name_space) return plugin.value("path", std::string());
  return std::nullopt;
}

}  // namespace

int PluginCommand(const std::vector<std::string>& args) {
  std::string sub = args.empty() ? "" : args[0];
  // With no arguments the offset must be 0, since begin() + 1 would step past the end of an empty
  // vector.
  std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (sub == "install") return Install(rest);
  if (sub == "list") return List();
  if (sub == "uninstall") return Uninstall(rest);
  return Fail("Incorrect Usage: vk plugin install|list|uninstall");
}

int RunPlugin(const std::string& name_space, const std::vector<std::string>& args) {
  auto path = PluginFor(name_space);
  if (!path) return Fail("'" + name_space + "' is not a registered command. See 'vk help'.");
  // Set before execv, which hands the current process environment on to the plug-in.
  sdk::Env().Set("VELMORA_PLUGIN_NAMESPACE", name_space);
  std::vector<std::string> argvText{*path};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of `argvText`, which must stay unchanged until execv. The
  // path comes first as argv[0], and a null pointer must end the list.
  for (auto& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);
  // execv discards whatever is still buffered in this process, so pending output is written out
  // first.
  std::cout.flush();
  // On success this does not return, and the plug-in's exit status becomes that of vk; the line
  // below is reached only on failure, while errno still holds the cause.
  execv(path->c_str(), argv.data());
  return Fail("Cannot start the plug-in " + *path + ": " + std::strerror(errno));
}

}  // namespace vk
