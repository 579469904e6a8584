// The export line of cluster-config: the path is cleaned and quoted so that
// evaluating the line in a shell sets KUBECONFIG to exactly that path.
#include "plugin/commands/handlers/kube_config_export.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace cs::commands {
namespace {

// Cleaning comes first: // and /./ collapse, and cs/../cs becomes cs. The quotes depend on the
// content: none for a plain path, double ones for a space, single ones for $ or a backtick, which
// a shell would expand inside double quotes.
TEST(KubeConfigExportLine, CleansAndQuotesThePathForTheShell) {
  struct Case {
    std::string path;
    std::string line;
  };
  // A single quote cannot stand inside single quotes, so it's becomes it'\''s: close, an escaped
  // quote, open again.
  const std::vector<Case> cases = {
      {"/home/me/.vk/plugins/cs/clusters/prod/kube-config-dal10-prod.yml",
       "export KUBECONFIG=/home/me/.vk/plugins/cs/clusters/prod/kube-config-dal10-prod.yml"},
      {"/home/me//plugins/./cs/../cs/clusters/p/k.yml",
       "export KUBECONFIG=/home/me/plugins/cs/clusters/p/k.yml"},
      {"/home/my user/clusters/p/k.yml", "export KUBECONFIG=\"/home/my user/clusters/p/k.yml\""},
      {"/home/me/clusters/p/x$(touch pwned).yml",
       "export KUBECONFIG='/home/me/clusters/p/x$(touch pwned).yml'"},
      {"/home/me/clusters/it's/`id`.yml",
       "export KUBECONFIG='/home/me/clusters/it'\\''s/`id`.yml'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KubeConfigExportLine(c.path, "/bin/bash"), c.line) << c.path;
    EXPECT_EQ(KubeConfigExportLine(c.path, std::nullopt), c.line) << c.path;
  }
}

TEST(KubeConfigExportLine, WindowsFormsForTheCommandInterpreterAndAPosixShell) {
  struct Case {
    std::string path;
    std::optional<std::string> shell;
    std::string line;
  };
  // In the last case the leading slash stays outside the quotes; a shell joins both pieces into
  // one word.
  const std::vector<Case> cases = {
      {"C:\\Users\\me\\clusters\\p\\k.yml", std::nullopt,
       "SET KUBECONFIG=C:\\Users\\me\\clusters\\p\\k.yml"},
      {"C:\\Users\\my user\\k.yml", std::nullopt, "SET KUBECONFIG=\"C:\\Users\\my user\\k.yml\""},
      {"C:\\Users\\me\\k.yml", "", "export KUBECONFIG=/C/Users/me/k.yml"},
      {"C:\\Users\\me\\k.yml", "/usr/bin/bash", "export KUBECONFIG=/C/Users/me/k.yml"},
      {"C:\\Users\\my user\\k.yml", "/usr/bin/bash",
       "export KUBECONFIG=/\"C/Users/my user/k.yml\""},
  };
  for (const auto& c : cases) EXPECT_EQ(WindowsExportLine(c.path, c.shell), c.line) << c.path;
}

TEST(KubeConfigExportLine, TheShellReadsBackExactlyThePath) {
  for (const std::string path : {"/tmp/a b/c.yml", "/tmp/x$(echo no)'q\"`id`.yml"}) {
    std::string command = KubeConfigExportLine(path, "/bin/sh") + "; printf %s \"$KUBECONFIG\"";
    // popen starts a shell of its own around this one. The single quotes keep that outer shell
    // from expanding the command.
    std::string quoted = "'";
    for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    FILE* pipe = popen(("/bin/sh -c " + quoted + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    // printf %s adds no line break, so the output must match exactly.
    EXPECT_EQ(out, path);
  }
}

}  // namespace
}  // namespace cs::commands
