// The generated manual pages and completion scripts, as the build wrote
// them below <build>/docs/share. The completion tests run each shell
// against a fake host completion of "vk" and a home whose plug-in is the
// build's container-service with a cache of cluster names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docgen/completion_arguments.h"
#include "docgen/man_page.h"
#include "plugin/models/command_table.h"

namespace cs::docgen {
namespace {

const std::string kShare = std::string(CS_BINARY_DIR) + "/docs/share";

// Standard output and standard error of `command` run by the shell.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::array<char, 4096> buffer{};
  std::size_t count = 0;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    output.append(buffer.data(), count);
  }
  ::pclose(pipe);
  return output;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

TEST(RoffEscapeTest, TableTextCannotStartRequestsOrEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {"--json", "\\-\\-json"},
      {".hidden request", "\\&.hidden request"},
      {"'quoted", "\\&'quoted"},
      {"back\\slash \"q\"", "back\\eslash \\(dqq\\(dq"},
      {"two\nlines\tand tab", "two lines and tab"},
      {"\xe2\x80\x98x\xe2\x80\x99 \xe6\x97\xa5", "\\[u2018]x\\[u2019] \\[u65E5]"},
      {"bad \xff byte", "bad ? byte"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RoffEscape(text), expected) << text;
}

TEST(ManPagesTest, OnePagePerCommandAndTheProgramEachRenderingWithoutWarnings) {
  std::vector<std::string> pages = {NamespacePageName(), ProgramPageName()};
  for (const auto& command : models::BuildCLICommands()) {
    pages.push_back(CommandPageName(command.Name));
  }
  ASSERT_EQ(pages.size(), models::kCommandCount + 2);
  for (const auto& page : pages) {
    const std::string path = kShare + "/man/man1/" + page;
    ASSERT_FALSE(readFile(path).empty()) << path;
    EXPECT_EQ(run("groff -man -ww -Tutf8 -z '" + path + "'"), "") << page;
    // At 80 columns no word is broken at a line end: a flag or page name
    // copied from the page works.
    const std::string shown = run("MANWIDTH=80 MAN_KEEP_FORMATTING= man -l '" + path + "'");
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
      const bool broken = line.size() >= 2 &&
                          std::isalpha(static_cast<unsigned char>(line[line.size() - 2])) &&
                          line.back() == '-';
      EXPECT_FALSE(broken || line.ends_with("\xe2\x80\x90")) << page << ": " << line;
    }
  }
}

TEST(ManPagesTest, CommandPageShowsUsageDescriptionAndFlagsAsTheHelpDoes) {
  const std::string page =
      run("MANWIDTH=200 man -l '" + kShare + "/man/man1/vk-cs-cluster-services.1'");
  EXPECT_NE(page.find("vk-cs-cluster-services - List services bound to a Kubernetes namespace."),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("vk cs cluster-services"), std::string::npos) << page;
  EXPECT_NE(page.find("--namespace value, -n value"), std::string::npos) << page;
  EXPECT_NE(page.find("--all-namespaces"), std::string::npos) << page;

  const std::string index = readFile(kShare + "/man/man1/vk-cs.1");
  for (const auto& command : models::BuildCLICommands()) {
    EXPECT_NE(index.find("\\fB" + RoffEscape(command.Name) + "\\fR\n"), std::string::npos)
        << command.Name;
  }
  const std::string program =
      run("MANWIDTH=200 man -l '" + kShare + "/man/man1/container-service.1'");
  EXPECT_NE(program.find("vk plugin install /usr/bin/container-service"), std::string::npos)
      << program;
}

// The --file format: every key the command reads, with its type and
// default, and an example; workerNum is set apart from --workers.
TEST(ManPagesTest, FileFormatSectionListsEveryKeyOfTheCommandsFile) {
  struct Case {
    const char* command;
    std::vector<const char*> keys;
    std::vector<const char*> absent;
  };
  const Case cases[] = {
      {"cluster-create",
       {"name", "kube-version", "location", "public-vlan", "private-vlan", "workerNum",
        "machine-type", "hardware", "no-subnet"},
       {"cluster (text"}},
      {"worker-add",
       {"cluster", "name", "public-vlan", "private-vlan", "workerNum", "machine-type", "hardware"},
       {"location (text", "no-subnet (boolean"}},
  };
  for (const auto& c : cases) {
    const std::string page =
        run("MANWIDTH=200 man -l '" + kShare + "/man/man1/vk-cs-" + c.command + ".1'");
    ASSERT_NE(page.find("FILE FORMAT"), std::string::npos) << page;
    for (const char* key : c.keys) {
      EXPECT_NE(page.find(std::string("       ") + key + " ("), std::string::npos)
          << c.command << " " << key;
      // The example shows every key but worker-add's fallback for cluster.
      if (std::string_view(c.command) == "worker-add" && std::string_view(key) == "name") continue;
      EXPECT_NE(page.find(std::string(key) + ": "), std::string::npos) << "example " << key;
    }
    for (const char* key : c.absent) EXPECT_EQ(page.find(key), std::string::npos) << key;
    EXPECT_NE(page.find("not workers as the flag"), std::string::npos) << page;
    EXPECT_NE(page.find("Default: 1."), std::string::npos);
  }
  EXPECT_EQ(readFile(kShare + "/man/man1/vk-cs-clusters.1").find("FILE FORMAT"), std::string::npos);
}

// Where the table's usage lines put a cluster, and which flags take values.
TEST(CompletionArgumentsTest, ClusterPlacesComeFromTheUsageLines) {
  struct Case {
    const char* command;
    int clusterPosition;
    std::vector<std::string> clusterFlags;
    std::vector<std::string> fileFlags;
  };
  const Case cases[] = {
      {"cluster-get", 1, {}, {}},
      {"workers", 1, {}, {}},
      {"worker-reload", 1, {}, {}},
      {"logging-config-get", 1, {}, {}},
      {"albs", 0, {"--cluster"}, {}},
      {"webhook-create", 0, {"--cluster"}, {}},
      {"cluster-create", 0, {}, {"--file"}},
      {"worker-add", 0, {}, {"--file"}},
      {"worker-get", 0, {}, {}},
      {"locations", 0, {}, {}},
      {"machine-types", 0, {}, {}},
  };
  const auto table = models::BuildCLICommands();
  for (const auto& c : cases) {
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& command) { return command.Name == c.command; });
    ASSERT_NE(found, table.end()) << c.command;
    const auto arguments = ArgumentsOf(*found);
    EXPECT_EQ(arguments.clusterPosition, c.clusterPosition) << c.command;
    EXPECT_EQ(arguments.clusterFlags, c.clusterFlags) << c.command;
    EXPECT_EQ(arguments.fileFlags, c.fileFlags) << c.command;
  }
}

// A home as a user has it after `vk login`, `vk plugin install` and
// `vk cs clusters`: the host's account and region, the build's plug-in in
// its directory, cached names (one of them hostile); a folder with files
// for --file; a fake host completion for each shell.
class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-complete-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    const std::string velmora = root_ + "/home/.velmora";
    const std::string plugin = velmora + "/plugins/container-service";
    std::filesystem::create_directories(plugin + "/cluster-names");
    std::ofstream(velmora + "/config.json")
        << R"({"Account":{"GUID":"acc1","Name":"A","Owner":"o"},"Region":"us-south"})";
    std::filesystem::create_symlink(std::string(CS_BINARY_DIR) + "/container-service",
                                    plugin + "/container-service");
    std::ofstream(plugin + "/cluster-names/acc1@us-south")
        << "prod-east\nprod-west\n$(touch pwned)\n`touch pwned2`\n";
    std::ofstream(plugin + "/cluster-names/acc2@us-south") << "other-account\n";
    std::filesystem::create_directories(root_ + "/work/configs");
    std::ofstream(root_ + "/work/cluster.yml") << "name: x\n";
    std::ofstream(root_ + "/work/configs/workers.yml") << "cluster: x\n";
    // Host completions: a `vk` with words of its own.
    std::filesystem::create_directories(root_ + "/host/bash-completion/completions");
    std::ofstream(root_ + "/host/bash-completion/completions/vk")
        << "_fake_host_vk() { COMPREPLY=($(compgen -W 'login logout plugin' -- "
           "\"${COMP_WORDS[COMP_CWORD]}\")); }\ncomplete -F _fake_host_vk vk\n";
    std::filesystem::create_directories(root_ + "/host/zsh");
    std::ofstream(root_ + "/host/zsh/_vk") << "#compdef vk\nprint -r -- host-words\n";
    std::filesystem::create_directories(root_ + "/host/fish");
    std::ofstream(root_ + "/host/fish/vk.fish")
        << "complete -c vk -f -n __fish_use_subcommand -a login -d 'Log in'\n";
  }
  void TearDown() override {
    EXPECT_FALSE(std::filesystem::exists(root_ + "/work/pwned")) << "a cached name was run";
    EXPECT_FALSE(std::filesystem::exists(root_ + "/work/pwned2")) << "a cached name was run";
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // `script` run by `shell` in the work folder with the home above.
  std::string inShell(const std::string& shell, const std::string& script) const {
    const std::string file = root_ + "/script";
    std::ofstream(file) << script;
    return run("cd '" + root_ + "/work' && env -i PATH=\"$PATH\" HOME='" + root_ +
               "/home' VELMORA_HOME= " + shell + " '" + file + "'");
  }

  std::string root_;
};

// bash: COMP_WORDS as the line, COMPREPLY printed one per line, sorted.
class BashCompletionTest : public CompletionTest {
 protected:
  std::string complete(const std::string& words, int current, const std::string& setup = "") {
    return inShell("bash --norc --noprofile",
                   setup + "\nsource '" + kShare +
                       "/bash-completion/completions/container-service'\nCOMP_WORDS=(" + words +
                       "); COMP_CWORD=" + std::to_string(current) +
                       "\n_container_service_vk vk \"${COMP_WORDS[COMP_CWORD]}\" "
                       "\"${COMP_WORDS[COMP_CWORD-1]}\"\nprintf '%s\\n' \"${COMPREPLY[@]}\" | "
                       "LC_ALL=C sort\n");
  }
};

TEST_F(BashCompletionTest, CompletesCommandsFlagsClusterNamesAndFiles) {
  struct Case {
    const char* words;
    int current;
    const char* expected;
  };
  const Case cases[] = {
      {"vk c", 1, "cs\n"},
      {"vk cs cluster-g", 2, "cluster-get\n"},
      {"vk cs cluster-get --sh", 3, "--showResources\n"},
      {"vk cs cluster-get c1 --j", 4, "--json\n"},
      {"vk cs cluster-services -", 3, "--all-namespaces\n--json\n--namespace\n-n\n-s\n"},
      {"vk cs help worker-r", 3, "worker-reboot\nworker-reload\nworker-rm\n"},
      {"vk cs cluster-get prod", 3, "prod-east\nprod-west\n"},
      {"vk cs workers -s prod-e", 4, "prod-east\n"},
      {"vk cs worker-reload prod-east w", 4, "\n"},  // the second argument is a worker
      {"vk cs albs --cluster prod-w", 4, "prod-west\n"},
      {"vk cs logging-config-get --logsource x prod-e", 5, "prod-east\n"},
      {"vk cs logging-config-get prod-east --logsource prod", 5, "\n"},  // a flag's value
      {"vk cs cluster-get '$'", 3, "\\$\\(touch\\ pwned\\)\n"},
      {"vk cs cluster-get '`'", 3, "\\`touch\\ pwned2\\`\n"},
      {"vk cs cluster-create --file c", 4, "cluster.yml\nconfigs\n"},
      {"vk cs worker-add --file configs/", 4, "configs/workers.yml\n"},
      {"vk cs locations x", 3, "\n"},  // no argument of a kind we know
      {"vk other cluster-g", 2, "\n"},
      {"vk cs no-such --j", 3, "\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(complete(c.words, c.current), c.expected) << c.words;
  }
}

// The host's completion keeps its words; ours adds cs and owns vk cs.
TEST_F(BashCompletionTest, WorksNextToTheHostsCompletionLoadedBeforeOrLater) {
  const std::string before = "source '" + root_ + "/host/bash-completion/completions/vk'";
  EXPECT_EQ(complete("vk lo", 1, before), "login\nlogout\n");
  EXPECT_EQ(complete("vk ''", 1, before), "cs\nlogin\nlogout\nplugin\n");
  EXPECT_EQ(complete("vk cs clusters", 2, before), "clusters\n");
  if (!std::filesystem::exists("/usr/share/bash-completion/bash_completion")) {
    GTEST_SKIP() << "bash-completion is not installed";
  }
  // Found by bash-completion's loader only when vk is first completed.
  const std::string later = "XDG_DATA_DIRS='" + root_ +
                            "/host' BASH_COMPLETION_USER_DIR=/nonexistent\n"
                            "source /usr/share/bash-completion/bash_completion";
  EXPECT_EQ(complete("vk pl", 1, later), "plugin\n");
  EXPECT_EQ(complete("vk cs cluster-get prod-w", 3, later), "prod-west\n");
}

// zsh's completion system needs a terminal; with compadd and _describe
// replaced by functions that print what they were given, the script's own
// choices show: which words are offered for which position.
class ZshCompletionTest : public CompletionTest {
 protected:
  void SetUp() override {
    if (run("command -v zsh").empty()) GTEST_SKIP() << "zsh is not installed";
    CompletionTest::SetUp();
  }
  std::string offered(const std::string& words, int current, const std::string& prefix,
                      const std::string& setup = "") {
    return inShell("zsh -f",
                   "compadd() { if [[ $1 == -a ]]; then print -rl -- \"${(@P)2}\"; "
                   "else print -r -- \"$@\"; fi }\n"
                   "_describe() { print -rl -- \"${(@P)2%%:*}\"; }\n"
                   "_files() { print -r -- files; }\n" +
                       setup + "\nwords=(" + words + "); CURRENT=" + std::to_string(current) +
                       "; PREFIX=" + prefix + "\nsource '" + kShare +
                       "/zsh/vendor-completions/_container_service'\n");
  }
};

TEST_F(ZshCompletionTest, OffersCommandsFlagsClusterNamesAndFiles) {
  EXPECT_EQ(offered("vk c", 2, "c"), "cs\n");
  EXPECT_EQ(offered("vk cs cluster-get --sh", 4, "--sh"), "--showResources\n-s\n--json\n");
  const std::string commands = offered("vk cs clus", 3, "clus");
  EXPECT_NE(commands.find("\ncluster-get\n"), std::string::npos) << commands;
  EXPECT_NE(commands.find("\nworkers\n"), std::string::npos) << commands;
  // Every cached name, hostile ones as plain words; compadd quotes them.
  EXPECT_EQ(offered("vk cs cluster-get p", 4, "p"),
            "$(touch pwned)\n`touch pwned2`\nprod-east\nprod-west\n");
  EXPECT_EQ(offered("vk cs albs --cluster p", 5, "p"),
            "$(touch pwned)\n`touch pwned2`\nprod-east\nprod-west\n");
  EXPECT_EQ(offered("vk cs worker-reload prod-east w", 5, "w"), "");
  EXPECT_EQ(offered("vk cs cluster-create --file c", 5, "c"), "files\n");
  EXPECT_EQ(offered("vk cs locations x", 4, "x"), "");
}

TEST_F(ZshCompletionTest, HandsOtherWordsToTheHostsCompletionAndBindsFirst) {
  const std::string host = "fpath=('" + root_ + "/host/zsh' $fpath)";
  EXPECT_EQ(offered("vk lo", 2, "lo", host), "host-words\ncs\n");
  EXPECT_EQ(offered("vk cs cluster-get prod-w", 4, "prod-w"),
            "$(touch pwned)\n`touch pwned2`\nprod-east\nprod-west\n");
  // Both files in one folder: compinit binds ours, which sorts first.
  std::filesystem::copy_file(kShare + "/zsh/vendor-completions/_container_service",
                             root_ + "/host/zsh/_container_service");
  EXPECT_EQ(inShell("zsh -f", "fpath=('" + root_ +
                                  "/host/zsh' $fpath)\nautoload -Uz compinit\ncompinit -D -u\n"
                                  "print -r -- $_comps[vk]\n"),
            "_container_service\n");
}

// fish completes from the scripts themselves (`complete -C`); the word and
// its description come back one per line.
class FishCompletionTest : public CompletionTest {
 protected:
  void SetUp() override {
    if (run("command -v fish").empty()) GTEST_SKIP() << "fish is not installed";
    CompletionTest::SetUp();
  }
  std::string complete(const std::string& line, bool withHost = false) {
    return inShell("fish --no-config",
                   std::string(withHost ? "source '" + root_ + "/host/fish/vk.fish'\n" : "") +
                       "source '" + kShare + "/fish/vendor_conf.d/container-service.fish'\n" +
                       "complete -C '" + line + "'\n");
  }
};

TEST_F(FishCompletionTest, CompletesCommandsFlagsClusterNamesAndFiles) {
  EXPECT_EQ(complete("vk cs cluster-g"), "cluster-get\tView details for a cluster.\n");
  EXPECT_EQ(complete("vk cs cluster-get --sh"), "--showResources\tShow more resources.\n");
  EXPECT_EQ(complete("vk cs cluster-services --na"), "--namespace\tThe Kubernetes namespace\n");
  EXPECT_EQ(complete("vk cs cluster-get prod"), "prod-east\nprod-west\n");
  EXPECT_EQ(complete("vk cs cluster-get "),
            "$(touch pwned)\nprod-east\nprod-west\n`touch pwned2`\n");  // fish's order
  EXPECT_EQ(complete("vk cs albs --cluster prod-w"), "prod-west\tCluster ID or Name\n");
  EXPECT_EQ(complete("vk cs worker-reload prod-east "), "");
  EXPECT_EQ(complete("vk cs cluster-create --file c"), "cluster.yml\nconfigs/\n");
}

TEST_F(FishCompletionTest, AddsToTheHostsCompletion) {
  EXPECT_EQ(complete("vk ", true), "cs\tKubernetes clusters\nlogin\tLog in\n");
  EXPECT_EQ(complete("vk cs cluster-g", true), "cluster-get\tView details for a cluster.\n");
}

}  // namespace
}  // namespace cs::docgen
