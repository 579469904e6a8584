/*
 * Turns the plug-in's metadata records into the JSON answer for the host and builds the full
 * command names from their parts. ToJson walks the record once, top down, and hands each member to
 * a streaming writer, so the order of the calls is the order of the output. Each Key must be
 * followed by exactly one value, and each Begin by its End.
 */
#include "sdk/plugin/plugin_metadata.h"

#include <fmt/format.h>

#include <sstream>
#include <string_view>

#include "sdk/base/text_parsing.h"
#include "sdk/json/json_writer.h"

namespace sdk::plugin {

namespace {

// A version goes out as an object of numbers, not as its String() text: 0.1.397 becomes
// {"Major":0,"Minor":1,"Build":397}.
void writeVersion(json::JsonTextWriter& out, const VersionType& version) {
  out.BeginObject();
  out.Key("Major");
  out.Integer(version.Major);
  out.Key("Minor");
  out.Integer(version.Minor);
  out.Key("Build");
  out.Integer(version.Build);
  out.EndObject();
}

// Empty text is still written, so a command without an alias keeps its "Alias" member with the
// value "".
void writeText(json::JsonTextWriter& out, std::string_view key, std::string_view text) {
  out.Key(key);
  out.String(text);
}

}  // namespace

std::string VersionType::String() const { return fmt::format("{}.{}.{}", Major, Minor, Build); }

// Only the last part is dropped: "a b c" gives "a b", and "cs" gives "".
std::string Namespace::ParentName() const {
  const auto blank = Name.rfind(' ');
  return blank == std::string::npos ? std::string() : Name.substr(0, blank);
}

// The trim removes the joining blank when Namespace or Name is empty: "" and "list" give "list",
// not " list".
std::string Command::FullName() const {
  return std::string(sdk::Trim(Namespace + " " + Name, " "));
}

std::vector<std::string> Command::FullNames() const {
  std::vector<std::string> names{FullName()};
  if (!Alias.empty()) names.push_back(std::string(sdk::Trim(Namespace + " " + Alias, " ")));
  return names;
}

std::string ToJson(const PluginMetadata& metadata) {
  // Compact, the members in this order; invalid UTF-8 in a translation is
  // written as U+FFFD rather than aborting the answer.
  std::ostringstream text;
  {
    // The writer has its own block so that it is destroyed before the stream's text is taken
    // below.
    json::JsonTextWriter out(text, -1);
    out.BeginObject();
    writeText(out, "Name", metadata.Name);
    out.Key("Version");
    writeVersion(out, metadata.Version);
    out.Key("MinCliVersion");
    writeVersion(out, metadata.MinCliVersion);
    out.Key("Namespaces");
    out.BeginArray();
    for (const auto& ns : metadata.Namespaces) {
      out.BeginObject();
      writeText(out, "Name", ns.Name);
      writeText(out, "Description", ns.Description);
      out.EndObject();
    }
    out.EndArray();
    out.Key("Commands");
    out.BeginArray();
    for (const auto& command : metadata.Commands) {
      out.BeginObject();
      writeText(out, "Namespace", command.Namespace);
      writeText(out, "Name", command.Name);
      writeText(out, "Alias", command.Alias);
      writeText(out, "Description", command.Description);
      writeText(out, "Usage", command.Usage);
      out.Key("Flags");
      out.BeginArray();
      for (const auto& flag : command.Flags) {
        out.BeginObject();
        writeText(out, "Name", flag.Name);
        writeText(out, "Description", flag.Description);
        out.Key("HasValue");
        out.Boolean(flag.HasValue);
        out.EndObject();
      }
      out.EndArray();
      out.EndObject();
    }
    out.EndArray();
    out.EndObject();
  }
  return text.str();
}

}  // namespace sdk::plugin
