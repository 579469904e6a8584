// The housekeeping before a command against the emulator: the message of the
// day and the update reminder shown once before the command's output, the
// next command showing neither and asking nobody, the quiet switches, a
// repository and service that accept connections but never answer, and
// answers without end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>

#include "e2e/commands_e2e.h"
#include "fakes/hostile_server.h"

namespace {

using nlohmann::json;
using std::chrono::steady_clock;

constexpr const char* kListing = "/vk/list/container-service";
const std::string kMessageOfTheDay = "Scheduled maintenance of dal10 tonight.";
const std::string kReminder =
    "\nPlugin version 0.1.404 is now available. To update run: "
    "vk plugin update container-service -r Velmora\n\n";

class Housekeeping : public e2e::SharedEmulatorTest<Housekeeping> {
 protected:
  void SetUp() override {
    SharedEmulatorTest::SetUp();
    emulator_->Hook("PUT", "/_emulator/messages",
                    json::array({{{"id", "motd"}, {"message", kMessageOfTheDay}}}));
    emulator_->Hook("PUT", "/_emulator/plugin-versions",
                    json::array({{{"version", "0.1.397"}, {"updated", "2026-11-20T10:00:00Z"}},
                                 {{"version", "0.1.404"}, {"updated", "2026-12-18T10:00:00Z"}}}));
  }

  static size_t HousekeepingRequests() {
    return emulator_->RequestsTo("GET", kListing).size() +
           emulator_->RequestsTo("GET", "/v1/messages").size();
  }
};

TEST_F(Housekeeping, FirstCommandShowsTheMessageAndTheReminderThenTheNextShowsNeither) {
  const auto quiet = home_->Cs({"kube-versions"});
  ASSERT_EQ(quiet.exitStatus, 0) << quiet.err;
  ASSERT_EQ(HousekeepingRequests(), 0u);

  const auto first = home_->Cs({"kube-versions"}, "", e2e::LiveHousekeeping());
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.out, kMessageOfTheDay + "\n\n" + kReminder + quiet.out);
  EXPECT_EQ(emulator_->RequestsTo("GET", kListing).size(), 1u);
  EXPECT_EQ(emulator_->RequestsTo("GET", "/v1/messages").size(), 1u);
  const auto config = home_->PluginConfig();
  EXPECT_EQ(config["latest-prod-version"], "0.1.404");
  EXPECT_NE(config["latest-prod-version-checked"], "");
  EXPECT_NE(config["latest-prod-version-informed"], "");
  EXPECT_EQ(config["user-messages"], R"([{"id":"motd","message":")" + kMessageOfTheDay + "\"}]");
  EXPECT_NE(config["user-messages-expires-at"], "");
  EXPECT_NE(config["user-messages-printed-at"], "");

  const auto second = home_->Cs({"kube-versions"}, "", e2e::LiveHousekeeping());
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(second.out, quiet.out);
  EXPECT_EQ(HousekeepingRequests(), 2u);
}

TEST_F(Housekeeping, QuietAndExportSwitchesSuppressBoth) {
  const std::vector<std::vector<std::string>> commands = {
      {"clusters", "-s"}, {"kube-versions", "--s"}, {"cluster-config", "prod-east", "--export"}};
  for (const auto& command : commands) {
    const auto quiet = home_->Cs(command);
    const auto live = home_->Cs(command, "", e2e::LiveHousekeeping());
    EXPECT_EQ(live.exitStatus, 0) << live.err;
    EXPECT_EQ(live.out, quiet.out) << command[0];
  }
  EXPECT_EQ(HousekeepingRequests(), 0u);
  EXPECT_FALSE(home_->PluginConfig().contains("user-messages"));
}

// With --json the message and the reminder go to standard error: standard
// output is the document alone.
TEST_F(Housekeeping, JsonOutputIsTheDocumentAloneWhenMessagesAreDue) {
  const auto quiet = home_->Cs({"clusters", "--json"});
  ASSERT_EQ(quiet.exitStatus, 0) << quiet.err;
  const auto live = home_->Cs({"clusters", "--json"}, "", e2e::LiveHousekeeping());
  EXPECT_EQ(live.exitStatus, 0) << live.err;
  EXPECT_EQ(live.out, quiet.out);
  EXPECT_FALSE(json::parse(live.out, nullptr, false).is_discarded());
  EXPECT_EQ(live.err, kMessageOfTheDay + "\n\n" + kReminder);
  EXPECT_EQ(HousekeepingRequests(), 2u);
}

// A loopback port whose connections are accepted and then left unanswered.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(fd_, 16) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no silent server");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] {
      while (!stop_) {
        pollfd watched{fd_, POLLIN, 0};
        if (poll(&watched, 1, 50) <= 0) continue;
        const int connection = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0) {
          connections_.push_back(connection);
          ++accepted_;
        }
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    acceptor_.join();
    for (int connection : connections_) close(connection);
    close(fd_);
  }
  std::string URL() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> connections_;
  std::thread acceptor_;
};

TEST_F(Housekeeping, SilentRepositoryOrServiceCostsOneCommandTheCapOncePerPeriod) {
  SilentServer silent;
  // The housekeeping asks the silent port; the command itself talks to the
  // emulator ("init" names its endpoint and skips the endpoint check).
  const std::vector<std::string> init = {"init", "--host", emulator_->HostURL("containers")};
  const auto expected = home_->Cs(init);
  struct Case {
    const char* name;
    e2e::EnvMap variables;
  };
  const Case cases[] = {
      {"repository",
       {{"latest-prod-version", ""},
        {"latest-prod-version-checked", ""},
        {"VELMORA_CS_PLUGIN_REPO_URL", silent.URL() + kListing}}},
      {"service",
       {{"user-messages", ""},
        {"user-messages-expires-at", ""},
        {"api-cs-endpoint", silent.URL()}}},
  };
  int connections = 0;
  for (const auto& c : cases) {
    double elapsed[2] = {0, 0};
    for (double& seconds : elapsed) {
      const auto start = steady_clock::now();
      const auto run = home_->Cs(init, "", c.variables);
      seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
      EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
      EXPECT_EQ(run.out, expected.out) << c.name;
    }
    // One connection and at most the 3-second cap (with room for a loaded
    // machine) in the first run; the second run does not try again.
    EXPECT_EQ(silent.Accepted(), ++connections) << c.name;
    EXPECT_LT(elapsed[0], 5.0) << c.name;
    EXPECT_LT(elapsed[1], 1.5) << c.name;
    RecordProperty(std::string(c.name) + "_first_run_seconds", std::to_string(elapsed[0]));
    RecordProperty(std::string(c.name) + "_second_run_seconds", std::to_string(elapsed[1]));
    std::printf("silent %s: first run %.2f s, second run %.2f s\n", c.name, elapsed[0], elapsed[1]);
  }
}

// The repository and the service answering a list without end: each
// transfer stops at its bound (1 MiB, 64 KiB) instead of reading up to the
// 256 MiB of a success body, the command goes on, and nothing is stored.
TEST_F(Housekeeping, EndlessAnswersStopAtTheirBoundAndNothingIsStored) {
  const std::vector<std::string> init = {"init", "--host", emulator_->HostURL("containers")};
  const auto expected = home_->Cs(init);
  fakes::HostileServer endless;
  std::atomic<size_t> sent[2] = {0, 0};
  const std::pair<const char*, std::string> lists[2] = {
      {kListing, R"({"version":"0.1.404","updated":"2026-12-18T10:00:00Z"},)"},
      {"/v1/messages", R"({"id":"motd","message":"Scheduled maintenance."},)"}};
  for (int i = 0; i < 2; ++i) {
    std::string chunk;
    while (chunk.size() < 65536) chunk += lists[i].second;
    endless.Route(lists[i].first, [&count = sent[i], chunk](auto& connection) {
      if (!connection.Write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                            "Connection: close\r\n\r\n[")) {
        return;
      }
      while (connection.Write(chunk)) count += chunk.size();
    });
  }
  endless.Start();

  const auto start = steady_clock::now();
  const auto run = home_->Cs(init, "",
                             {{"latest-prod-version", ""},
                              {"latest-prod-version-checked", ""},
                              {"VELMORA_CS_PLUGIN_REPO_URL", endless.URL() + kListing},
                              {"user-messages", ""},
                              {"user-messages-expires-at", ""},
                              {"api-cs-endpoint", endless.URL()}});
  const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, expected.out);
  EXPECT_LT(seconds, 5.0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(endless.Requests(lists[i].first), 1) << lists[i].first;
    // What left the server is the bound and the sockets' buffers.
    EXPECT_LT(sent[i].load(), size_t{32} << 20) << lists[i].first;
  }
  const auto config = home_->PluginConfig();
  EXPECT_EQ(config.value("latest-prod-version", ""), "");
  EXPECT_EQ(config.value("user-messages", ""), "");
  EXPECT_NE(config.value("latest-prod-version-failed", ""), "");
  EXPECT_NE(config.value("user-messages-failed-at", ""), "");
  std::printf("endless listing: %zu bytes sent, messages: %zu bytes sent, run %.2f s\n",
              sent[0].load(), sent[1].load(), seconds);
}

// A repository that holds the update check to its 3 s and an endpoint that
// answers its check after 3.5 s: the check keeps its own limit
// (VELMORA_CS_TIMEOUT), so init succeeds and stores the endpoint.
TEST_F(Housekeeping, TheUpdateChecksLimitIsNotTheEndpointChecks) {
  SilentServer silent;
  emulator_->AddFault(
      {{"method", "GET"}, {"path", "/v1/config"}, {"status", 0}, {"delayMs", 3500}});
  const std::string endpoint = emulator_->HostURL("containers");
  const auto start = steady_clock::now();
  const auto run = home_->Cs({"init", "--host", endpoint}, "",
                             {{"latest-prod-version", ""},
                              {"latest-prod-version-checked", ""},
                              {"VELMORA_CS_PLUGIN_REPO_URL", silent.URL() + kListing}});
  const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "Using user provided API endpoint: " + endpoint + "\nOK\n");
  EXPECT_EQ(home_->PluginConfig().value("api-cs-endpoint", ""), endpoint);
  EXPECT_GT(seconds, 6.0);
  EXPECT_EQ(silent.Accepted(), 1);
}

}  // namespace
