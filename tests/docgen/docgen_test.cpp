// The generated manual pages and completion scripts, as the build wrote
// them below <build>/docs/share.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

TEST(ManPagesTest, OnePagePerCommandEachRenderingWithoutWarnings) {
  std::vector<std::string> pages = {NamespacePageName()};
  for (const auto& command : models::BuildCLICommands()) {
    pages.push_back(CommandPageName(command.Name));
  }
  ASSERT_EQ(pages.size(), 41u);
  for (const auto& page : pages) {
    const std::string path = kShare + "/man/man1/" + page;
    ASSERT_FALSE(readFile(path).empty()) << path;
    EXPECT_EQ(run("groff -man -ww -Tutf8 -z '" + path + "'"), "") << page;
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
}

TEST(BashCompletionTest, CompletesCommandWordsAndEachCommandsFlags) {
  struct Case {
    const char* words;
    int current;
    const char* expected;
  };
  const Case cases[] = {
      {"vk c", 1, "cs"},
      {"vk cs cluster-g", 2, "cluster-get"},
      {"vk cs cluster-get --sh", 3, "--showResources"},
      {"vk cs cluster-get c1 --j", 4, "--json"},
      {"vk cs cluster-services -", 3, "--namespace -n --all-namespaces -s --json"},
      {"vk cs help worker-r", 3, "worker-reboot worker-reload worker-rm"},
      {"vk cs cluster-get c", 3, ""},  // arguments are not completed
      {"vk other cluster-g", 2, ""},   // only the cs namespace is ours
      {"vk cs no-such --j", 3, ""},
  };
  const std::string script = kShare + "/bash-completion/completions/vk";
  for (const auto& c : cases) {
    const std::string output =
        run("bash --norc --noprofile -c 'source \"$0\"; COMP_WORDS=(" + std::string(c.words) +
            "); COMP_CWORD=" + std::to_string(c.current) +
            "; _vk; printf \"%s\\n\" \"${COMPREPLY[*]}\"' '" + script + "'");
    EXPECT_EQ(output, std::string(c.expected) + "\n") << c.words;
  }
}

// fish completes from the script itself (`complete -C`); the word and its
// description come back one per line.
TEST(FishCompletionTest, CompletesCommandWordsAndFlagsWithDescriptions) {
  if (run("command -v fish").empty()) GTEST_SKIP() << "fish is not installed";
  const std::string script = kShare + "/fish/vendor_completions.d/vk.fish";
  const auto complete = [&](const std::string& line) {
    return run("HOME=/nonexistent fish --no-config -c 'source \"$argv[1]\"; complete -C \"" + line +
               "\"' '" + script + "'");
  };
  EXPECT_EQ(complete("vk cs cluster-g"), "cluster-get\tView details for a cluster.\n");
  EXPECT_EQ(complete("vk cs cluster-get --sh"), "--showResources\tShow more resources.\n");
  EXPECT_EQ(complete("vk cs cluster-services --na"), "--namespace\tThe Kubernetes namespace\n");
}

// zsh's completion system needs a terminal; with compadd and _describe
// replaced by functions that print what they were given, the script's own
// choices show: which words are offered for which position.
TEST(ZshCompletionTest, OffersCommandWordsThenTheCommandsFlags) {
  if (run("command -v zsh").empty()) GTEST_SKIP() << "zsh is not installed";
  const std::string script = kShare + "/zsh/site-functions/_vk";
  const auto offered = [&](const std::string& words, int current, const std::string& prefix) {
    return run(
        "zsh -f -c 'compadd() { print -r -- \"$@\"; }; "
        "_describe() { print -rl -- \"${(@P)2%%:*}\"; }; words=(" +
        words + "); CURRENT=" + std::to_string(current) + "; PREFIX=" + prefix +
        "; source \"$0\"' '" + script + "'");
  };
  EXPECT_EQ(offered("vk c", 2, "c"), "cs\n");
  EXPECT_EQ(offered("vk cs cluster-get --sh", 4, "--sh"), "--showResources\n-s\n--json\n");
  const std::string commands = offered("vk cs clus", 3, "clus");
  EXPECT_NE(commands.find("\ncluster-get\n"), std::string::npos) << commands;
  EXPECT_NE(commands.find("\nworkers\n"), std::string::npos) << commands;
  EXPECT_EQ(offered("vk cs cluster-get c1", 4, "c1"), "");  // arguments are not completed
}

}  // namespace
}  // namespace cs::docgen
