// How the plug-in fits a user's shell: colour on a terminal with and
// without NO_COLOR or TERM=dumb, the suggestion for a mistyped command word,
// and output sent to a full device or a closed descriptor.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "e2e/commands_e2e.h"

namespace {

class CommandsShellFit : public e2e::SharedEmulatorTest<CommandsShellFit> {};

// Runs the plug-in with its standard streams on a new pseudo-terminal and
// returns everything it wrote there.
std::string runOnTerminal(const std::vector<std::string>& args, const e2e::EnvMap& env) {
  std::vector<std::string> argvText = {e2e::PluginBinary()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<std::string> envText = e2e::ChildEnvironment(env);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return "<forkpty failed>";
  if (pid == 0) {
    std::vector<char*> argv, envp;
    for (auto& text : argvText) argv.push_back(text.data());
    for (auto& text : envText) envp.push_back(text.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  std::string output;
  char buffer[4096];
  while (true) {
    const ssize_t count = ::read(master, buffer, sizeof buffer);
    if (count > 0) {
      output.append(buffer, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed the terminal
    }
  }
  ::close(master);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return output;
}

TEST_F(CommandsShellFit, NoColorTurnsColourOffOnATerminalUnlessVelmoraColorAsks) {
  // A terminal that can show colour, whatever the one running the tests is.
  const auto env = [&](e2e::EnvMap extra) {
    extra.emplace("TERM", "xterm-256color");
    extra.emplace("NO_COLOR", "");
    return home_->workspace().Environment(extra);
  };
  const std::string green = "\x1b[1;32mOK\x1b[0m";

  EXPECT_NE(runOnTerminal({"clusters"}, env({})).find(green), std::string::npos);
  const std::string plain = runOnTerminal({"clusters"}, env({{"NO_COLOR", "1"}}));
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_NE(plain.find("OK\r\n"), std::string::npos) << plain;
  EXPECT_NE(runOnTerminal({"clusters"}, env({{"NO_COLOR", ""}})).find(green), std::string::npos);
  EXPECT_NE(
      runOnTerminal({"clusters"}, env({{"NO_COLOR", "1"}, {"VELMORA_COLOR", "true"}})).find(green),
      std::string::npos);

  const std::string dumb = runOnTerminal({"clusters"}, env({{"TERM", "dumb"}}));
  EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << dumb;
  EXPECT_NE(
      runOnTerminal({"clusters"}, env({{"TERM", "dumb"}, {"VELMORA_COLOR", "true"}})).find(green),
      std::string::npos);
}

TEST_F(CommandsShellFit, UnknownCommandNamesTheClosestCommandWordsBeforeTheHelp) {
  struct Case {
    const char* word;
    const char* suggestion;  // "" for none
  };
  const Case cases[] = {
      {"cluster-gte", "Did you mean 'cluster-get'?\n"},     // swapped letters
      {"clusterz", "Did you mean 'clusters'?\n"},           // one letter wrong
      {"worker-rebot", "Did you mean 'worker-reboot'?\n"},  // one letter missing
      {"alb", "Did you mean 'albs'?\n"},
      {"work", ""},  // too far from every word
      {"frobnicate", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto result = home_->Cs({c.word});
    EXPECT_EQ(result.exitStatus, 1);
    const std::string first =
        "'" + std::string(c.word) + "' is not a registered command. See 'vk cs help'.\n";
    const std::string expected = first + c.suggestion + "\nNAME:\n";
    EXPECT_EQ(result.out.substr(0, expected.size()), expected) << result.out.substr(0, 300);
  }
}

// Output that cannot arrive fails the command with one line on standard
// error, whether standard output is full or was closed by the shell. A
// closed one must also not pass its number on to a file the run opens.
TEST_F(CommandsShellFit, OutputThatCannotBeWrittenFailsTheCommand) {
  home_->workspace().InstallPlugin();
  const std::string lost =
      "The output could not be written: standard output is closed, full or failing.\n";
  for (const std::string redirect : {"> /dev/full", ">&-"}) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"clusters"}, {"cluster-config", "prod-east", "--export"}}) {
      SCOPED_TRACE(command[0] + " " + redirect);
      std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" " + redirect, e2e::VkBinary(),
                                       "cs"};
      args.insert(args.end(), command.begin(), command.end());
      const auto run = e2e::Run("/bin/sh", args, home_->workspace().Environment());
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, lost);
      EXPECT_FALSE(home_->PluginConfig().is_discarded());
    }
  }
}

}  // namespace
