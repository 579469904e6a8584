// End-to-end fixture: a real cs-emulator on a free loopback port, a
// temporary VELMORA_HOME, and helpers to run the built binaries (vk, the
// plug-in, the emulator) as child processes with their output captured.
//
//   e2e::Emulator emulator;                 // https on 127.0.0.1:<free port>
//   e2e::Workspace home(emulator);          // temp VELMORA_HOME, env for children
//   home.Login();                           // vk login --apikey ... -a
//   https://api.localhost:<port> home.InstallPlugin();                   // vk plugin install
//   <build>/container-service auto result = home.Cs({"clusters"});    // vk cs clusters
//   EXPECT_EQ(result.exitStatus, 0) << result.err;
//   auto journal = emulator.Requests();     // what reached the service
//
// Everything is torn down in the destructors: the emulator gets SIGTERM and
// is waited for, temporary directories are removed. Children never see the
// caller's VELMORA_* variables, only the workspace's.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

// Where the build put the programs under test.
inline std::string BinaryDir() { return CS_BINARY_DIR; }
inline std::string EmulatorBinary() { return BinaryDir() + "/tools/cs-emulator"; }
inline std::string VkBinary() { return BinaryDir() + "/tools/vk"; }
inline std::string PluginBinary() { return BinaryDir() + "/container-service"; }

// The API key of the emulator's built-in seed.
inline constexpr const char* kDemoAPIKey = "cs-emulator-demo-key";

struct RunResult {
  int exitStatus = -1;  // exit status, or 128+signal when killed
  std::string out;
  std::string err;
};

using EnvMap = std::map<std::string, std::string>;

// A fresh directory below the system's temporary directory, removed on
// destruction.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The parent's environment without any VELMORA_ variable, with `overrides`.
inline std::vector<std::string> ChildEnvironment(const EnvMap& overrides) {
  EnvMap merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    std::string name = text.substr(0, equals);
    if (name.rfind("VELMORA_", 0) == 0 || name == "SSL_CERT_FILE") continue;
    merged[name] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : overrides) merged[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : merged) out.push_back(name + "=" + value);
  return out;
}

// A started child process with pipes to its standard streams.
class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, const EnvMap& env,
        bool captureOutput = true) {
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (captureOutput) {
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
      posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    }
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& text : argvText) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = ChildEnvironment(env);
    std::vector<char*> envp;
    for (auto& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + program + ": " + std::strerror(spawned));
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    for (int fd : {stdin_, stdout_, stderr_})
      if (fd >= 0) close(fd);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  void WriteInput(const std::string& text) {
    if (!text.empty() && write(stdin_, text.data(), text.size()) < 0) {
      // The child may have exited already; its exit status tells the story.
    }
    close(stdin_);
    stdin_ = -1;
  }

  // Reads standard output up to the first line end (without it).
  std::optional<std::string> ReadLine(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd watched{stdout_, POLLIN, 0};
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      if (poll(&watched, 1, std::max(left, 1)) <= 0) continue;
      char c = 0;
      if (read(stdout_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  // Collects both streams until the child exits (killed after `limit`).
  RunResult Finish(std::chrono::milliseconds limit) {
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + limit;
    bool outOpen = true, errOpen = true, killed = false;
    while (outOpen || errOpen) {
      auto now = std::chrono::steady_clock::now();
      if (now >= deadline && !killed) {
        kill(pid_, SIGKILL);
        killed = true;
      }
      pollfd watched[2] = {{outOpen ? stdout_ : -1, POLLIN, 0},
                           {errOpen ? stderr_ : -1, POLLIN, 0}};
      if (poll(watched, 2, 200) <= 0) continue;
      char buffer[4096];
      for (int i = 0; i < 2; ++i) {
        if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(watched[i].fd, buffer, sizeof buffer);
        if (n <= 0) {
          (i == 0 ? outOpen : errOpen) = false;
        } else {
          (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
        }
      }
    }
    result.exitStatus = Wait();
    return result;
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1, stderr_ = -1;
};

// Runs a program to its end with the given environment and standard input.
inline RunResult Run(const std::string& program, const std::vector<std::string>& args,
                     const EnvMap& env = {}, const std::string& input = "",
                     std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  Child child(program, args, env);
  child.WriteInput(input);
  return child.Finish(limit);
}

// A running cs-emulator (HTTPS with a generated authority unless `tls` is
// false), stopped with SIGTERM on destruction.
class Emulator {
 public:
  explicit Emulator(std::vector<std::string> extraArgs = {}, bool tls = true) : tls_(tls) {
    std::vector<std::string> args = {"--port", "0", "--url-file", dir_ / "url"};
    if (tls) {
      args.insert(args.end(), {"--tls", "auto", "--ca-file", CAFile()});
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    child_ = std::make_unique<Child>(EmulatorBinary(), args, EnvMap{});
    auto line = child_->ReadLine(std::chrono::seconds(20));
    if (!line) throw std::runtime_error("cs-emulator did not start");
    url_ = *line;
    port_ = std::stoi(url_.substr(url_.rfind(':') + 1));
  }
  ~Emulator() { Stop(); }

  // Sends SIGTERM and waits; the exit status (0 after a clean shutdown).
  int Stop() {
    if (!child_) return stoppedStatus_;
    kill(child_->pid(), SIGTERM);
    stoppedStatus_ = child_->Wait();
    child_.reset();
    return stoppedStatus_;
  }

  // "https://127.0.0.1:<port>".
  const std::string& URL() const { return url_; }
  int Port() const { return port_; }
  // The same server under a *.localhost name, e.g. HostURL("api").
  std::string HostURL(const std::string& label) const {
    return std::string(tls_ ? "https" : "http") + "://" + label +
           ".localhost:" + std::to_string(port_);
  }
  std::string CAFile() const { return dir_ / "ca.pem"; }
  bool TLS() const { return tls_; }

  // A client for direct requests (CA trusted, loopback address).
  std::unique_ptr<httplib::Client> Client() const {
    auto client = std::make_unique<httplib::Client>(url_);
    if (tls_) client->set_ca_cert_path(CAFile().c_str());
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    return client;
  }

  // Fresh identity tokens for the seed's login, from the token endpoint.
  nlohmann::json Tokens(const std::string& apiKey = kDemoAPIKey) const {
    auto response = Client()->Post("/_emulator/tokens", nlohmann::json{{"apikey", apiKey}}.dump(),
                                   "application/json");
    if (!response || response->status != 200) throw std::runtime_error("no tokens");
    return nlohmann::json::parse(response->body);
  }
  std::string BearerToken() const {
    return "Bearer " + Tokens()["access_token"].get<std::string>();
  }

  // Hook helpers.
  nlohmann::json Hook(const std::string& method, const std::string& path,
                      const nlohmann::json& body = nullptr) const {
    auto client = Client();
    std::string text = body.is_null() ? "" : body.dump();
    httplib::Result response =
        method == "GET"    ? client->Get(path.c_str())
        : method == "POST" ? client->Post(path.c_str(), text, "application/json")
        : method == "PUT"  ? client->Put(path.c_str(), text, "application/json")
                           : client->Delete(path.c_str());
    if (!response) throw std::runtime_error("hook " + path + " unreachable");
    return nlohmann::json::parse(response->body, nullptr, false);
  }
  nlohmann::json Requests() const { return Hook("GET", "/_emulator/requests"); }
  void ClearRequests() const { Hook("DELETE", "/_emulator/requests"); }
  void AddFault(const nlohmann::json& fault) const { Hook("POST", "/_emulator/faults", fault); }
  // Journal entries whose path matches exactly.
  std::vector<nlohmann::json> RequestsTo(const std::string& method, const std::string& path) const {
    std::vector<nlohmann::json> out;
    for (const auto& entry : Requests())
      if (entry["method"] == method && entry["path"] == path) out.push_back(entry);
    return out;
  }

 private:
  TempDir dir_;
  bool tls_;
  std::unique_ptr<Child> child_;
  std::string url_;
  int port_ = 0;
  int stoppedStatus_ = 0;
};

// Now as 2006-01-02T15:04:05Z.
inline std::string UTCStampNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// The housekeeping before every command (message of the day, update
// reminder) kept warm and silent: variables named like the plug-in's cache
// entries hold an empty message list that is still fresh and a latest
// version of 0.0.0 looked up just now, so commands neither show anything
// nor ask the service or the repository. Tests of the housekeeping itself
// blank them again with LiveHousekeeping().
inline EnvMap QuietHousekeeping() {
  const std::string now = UTCStampNow();
  return {{"user-messages", "[]"},           {"user-messages-expires-at", "2999-12-31T00:00:00Z"},
          {"latest-prod-version", "0.0.0"},  {"latest-prod-version-checked", now},
          {"latest-stage-version", "0.0.0"}, {"latest-stage-version-checked", now}};
}
inline EnvMap LiveHousekeeping() {
  EnvMap blank;
  for (const auto& [name, value] : QuietHousekeeping()) blank[name] = "";
  return blank;
}

// A temporary VELMORA_HOME tied to an emulator, and the environment the
// stand-in host CLI and the plug-in run with.
class Workspace {
 public:
  explicit Workspace(const Emulator& emulator) : emulator_(emulator) {}

  const std::string& Home() const { return home_.path(); }
  std::string ConfigDir() const { return home_.path() + "/.velmora"; }
  std::string PluginDir() const { return ConfigDir() + "/plugins/container-service"; }

  // VELMORA_HOME, SSL_CERT_FILE, PATH with the build's vk first, the plug-in
  // repository listings on the emulator, QuietHousekeeping(), no retries
  // (a fault injected once fails its request, and a failing run waits for
  // nothing; the retry tests turn them on again), plus `extra`.
  EnvMap Environment(const EnvMap& extra = {}) const {
    EnvMap env = QuietHousekeeping();
    env["VELMORA_CS_RETRIES"] = "0";
    const std::string listing = "/vk/list/container-service";
    env.insert(
        {{"VELMORA_HOME", home_.path()},
         {"HOME", home_.path()},
         {"PATH", BinaryDir() + "/tools:" +
                      std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")},
         {"VELMORA_CS_PLUGIN_REPO_URL", emulator_.HostURL("plugins") + listing},
         {"VELMORA_CS_PLUGIN_STAGE_REPO_URL", emulator_.HostURL("plugins-stage") + listing}});
    if (emulator_.TLS()) env["SSL_CERT_FILE"] = emulator_.CAFile();
    for (const auto& [name, value] : env_) env[name] = value;
    for (const auto& [name, value] : extra) env[name] = value;
    return env;
  }
  // Variables every later run gets.
  void SetEnv(const std::string& name, const std::string& value) { env_[name] = value; }

  RunResult Run(const std::string& program, const std::vector<std::string>& args,
                const std::string& input = "", const EnvMap& extra = {}) const {
    return e2e::Run(program, args, Environment(extra), input);
  }
  RunResult Vk(const std::vector<std::string>& args, const std::string& input = "",
               const EnvMap& extra = {}) const {
    return Run(VkBinary(), args, input, extra);
  }
  // vk cs ARGS...
  RunResult Cs(std::vector<std::string> args, const std::string& input = "",
               const EnvMap& extra = {}) const {
    args.insert(args.begin(), "cs");
    return Vk(args, input, extra);
  }

  // vk login with the seed's API key against https://api.localhost:<port>.
  void Login(const std::string& apiKey = kDemoAPIKey) const {
    auto result = Vk({"login", "--apikey", apiKey, "-a", emulator_.HostURL("api")});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  }
  // vk plugin install <build>/container-service (or `binary`).
  void InstallPlugin(const std::string& binary = PluginBinary()) const {
    auto result = Vk({"plugin", "install", binary});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  }
  // Login, install, and point the plug-in at the emulator with `init`.
  void Prepare() const {
    Login();
    InstallPlugin();
    auto result = Cs({"init", "--host", emulator_.HostURL("containers")});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
  }

  nlohmann::json ReadJSON(const std::string& path) const {
    return nlohmann::json::parse(ReadFile(path), nullptr, false);
  }
  nlohmann::json HostConfig() const { return ReadJSON(ConfigDir() + "/config.json"); }
  nlohmann::json CFConfig() const { return ReadJSON(ConfigDir() + "/.cf/config.json"); }

 private:
  const Emulator& emulator_;
  TempDir home_;
  EnvMap env_;
};

}  // namespace e2e
