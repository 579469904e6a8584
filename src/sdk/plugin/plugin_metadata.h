// The records a plug-in reports to the host CLI when asked for its metadata.
//
// The JSON form keeps the member names and order of these records exactly:
// the host reads them by name, and a stable order keeps the answer
// byte-for-byte reproducible. `ToJson` writes compact JSON with no trailing
// line break.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sdk::plugin {

// A three-part version; its text form is "Major.Minor.Build", e.g. "0.1.397".
struct VersionType {
  std::int64_t Major = 0;
  std::int64_t Minor = 0;
  std::int64_t Build = 0;

  std::string String() const;
  bool operator==(const VersionType&) const = default;
};

// A command namespace of the host, such as "cs".
struct Namespace {
  std::string Name;
  std::string Description;

  // The text of Name before its last blank, or "" when Name holds none.
  std::string ParentName() const;
  bool operator==(const Namespace&) const = default;
};

struct Flag {
  std::string Name;  // as written in the command table, e.g. "namespace, n"
  std::string Description;
  bool HasValue = false;  // false for switches, true for flags taking a value

  bool operator==(const Flag&) const = default;
};

struct Command {
  std::string Namespace;
  std::string Name;
  std::string Alias;
  std::string Description;
  std::string Usage;
  std::vector<Flag> Flags;

  // Namespace + " " + Name with surrounding blanks trimmed.
  std::string FullName() const;
  // FullName, then the aliased full name when Alias is not empty.
  std::vector<std::string> FullNames() const;
  bool operator==(const Command&) const = default;
};

struct PluginMetadata {
  std::string Name;
  VersionType Version;
  VersionType MinCliVersion;
  std::vector<Namespace> Namespaces;
  std::vector<Command> Commands;
};

// Compact JSON of the record, members in declaration order, no line break.
std::string ToJson(const PluginMetadata& metadata);

}  // namespace sdk::plugin
