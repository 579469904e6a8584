/*
 * Builds the roff text that documents the YAML file of two commands, from one static table of
 * keys. The table serves both commands: FileFormatSection picks the rows for the command it is
 * given, writes one tagged paragraph per row and closes with an example file for that command. Key
 * names are stored as plain text and escaped while they are written; the other strings go into the
 * page unchanged, so they must already be valid roff. CommandManPage appends the result as it is.
 */
#include "docgen/file_format.h"

#include <vector>

namespace cs::docgen {

namespace {

struct Key {
  const char* name;
  const char* type;
  const char* flag;  // the flag it stands in for, with dashes in roff form
  const char* meaning;
  // These two choose the page that lists the key: "cluster" (false, true) shows up for worker-add
  // only, "name" (true, true) for both commands.
  bool clusterCreate;
  bool workerAdd;
};

// In the order of the flags of cluster-create. The meanings are written for
// roff: dashes escaped, no leading ".".
const std::vector<Key>& keys() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Key> table = {
      {"name", "text", "\\-\\-name",
       "The name of the cluster. Default: none. worker\\-add takes it as the cluster when "
       "\\fBcluster\\fR is absent.",
       true, true},
      {"cluster", "text", "\\-\\-cluster",
       "The cluster name or ID that gets the workers. Default: none.", false, true},
      {"kube-version", "text", "\\-\\-kube\\-version",
       "The Kubernetes version of the master, at least major.minor. Default: the service's "
       "default version.",
       true, false},
      {"location", "text", "\\-\\-location",
       "The location (data center) of a standard cluster. Default: none, which makes a lite "
       "cluster.",
       true, false},
      {"public-vlan", "text", "\\-\\-public\\-vlan",
       "The ID of the public VLAN. Default: none (the service creates one).", true, true},
      {"private-vlan", "text", "\\-\\-private\\-vlan",
       "The ID of the private VLAN. Default: none (the service creates one).", true, true},
      {"workerNum", "integer", "\\-\\-workers",
       "The number of worker nodes. Default: 1. The key is \\fBworkerNum\\fR, not "
       "\\fBworkers\\fR as the flag: a key \\fBworkers\\fR is ignored like every unknown "
       "key, and the default of 1 applies.",
       true, true},
      {"machine-type", "text", "\\-\\-machine\\-type",
       "The machine type of the worker nodes. Default: \\fBfree\\fR for a lite cluster, none "
       "otherwise.",
       true, true},
      {"hardware", "text", "\\-\\-hardware",
       "\\fBshared\\fR or \\fBdedicated\\fR, in any letter case. Default: \\fBshared\\fR "
       "(Dedicated accounts always dedicated).",
       true, true},
      {"no-subnet", "boolean (true or false)", "\\-\\-no\\-subnet",
       "Do not order portable subnets for the cluster. Default: false.", true, false},
  };
  return table;
}

}  // namespace

std::string FileFormatSection(std::string_view command) {
  const bool create = command == "cluster-create";
  // The empty result lets the caller append the section for any command without a check of its
  // own.
  if (!create && command != "worker-add") return "";
  std::string section =
      ".SH FILE FORMAT\n"
      "The file named by \\fB\\-\\-file\\fR is a YAML mapping of the keys below. A flag given "
      "on the command line wins over its key; keys not listed are ignored, and a value of "
      "the wrong type (a word for an integer) stops the command with the YAML reader's "
      "error. The file is read up to 1 MiB, 64 levels of nesting and 10,000 nodes.\n";
  for (const auto& key : keys()) {
    // A row is skipped when its switch for the current command is off; the rows that remain keep
    // the table's order.
    if (!(create ? key.clusterCreate : key.workerAdd)) continue;
    std::string name;
    // The name is escaped here, "kube-version" becoming "kube\-version". Only dashes are handled,
    // so a key name with a backslash would need more than this loop.
    for (const char* c = key.name; *c != '\0'; ++c) {
      if (*c == '-') name += '\\';
      name += *c;
    }
    // .TP takes the next line as the tag and what follows as the indented body, so the line break
    // before the meaning must stay.
    section += std::string(".TP\n\\fB") + name + "\\fR (" + key.type + ", flag \\fB" + key.flag +
               "\\fR)\n" + key.meaning + "\n";
  }
  // .nf stops roff from joining the lines that follow; without it the YAML example would run
  // together into one paragraph.
  section += ".PP\nAn example file:\n.PP\n.RS\n.nf\n";
  if (create) {
    // The version is quoted because plain 1.9 is a number in YAML, while the key is described as
    // text.
    section +=
        "name: prod\\-east\n"
        "location: dal10\n"
        "kube\\-version: \"1.9\"\n"
        "machine\\-type: u1c.2x4\n"
        "public\\-vlan: \"2234945\"\n"
        "private\\-vlan: \"2234947\"\n"
        "hardware: shared\n"
        "workerNum: 3\n"
        "no\\-subnet: false\n";
  } else {
    // Uses only keys whose workerAdd is true, so the example agrees with the list above it.
    section +=
        "cluster: prod\\-east\n"
        "machine\\-type: u1c.2x4\n"
        "public\\-vlan: \"2234945\"\n"
        "private\\-vlan: \"2234947\"\n"
        "hardware: dedicated\n"
        "workerNum: 2\n";
  }
  // Ends the .nf and .RS opened before the example, so that the next section is filled and
  // indented normally again.
  section += ".fi\n.RE\n";
  return section;
}

}  // namespace cs::docgen
