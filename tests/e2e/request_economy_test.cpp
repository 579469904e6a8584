// What a command costs outside its own work: help runs offline and leaves
// every file alone, a command with warm caches writes no file and sends its
// requests and the endpoint check over one connection.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "e2e/commands_e2e.h"

namespace {

// Every file below the host configuration directory with its bytes and its
// modification time: a rewrite with the same bytes shows in the time.
std::map<std::string, std::pair<std::string, long long>> snapshot(const std::string& root) {
  std::map<std::string, std::pair<std::string, long long>> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    struct stat info {};
    ::stat(entry.path().c_str(), &info);
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    files[entry.path()] = {bytes, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
  }
  return files;
}

class RequestEconomy : public e2e::SharedEmulatorTest<RequestEconomy> {};

TEST_F(RequestEconomy, HelpSendsNothingAndWritesNothing) {
  const std::string root = home_->workspace().ConfigDir();
  const auto before = snapshot(root);
  for (std::vector<std::string> line : std::vector<std::vector<std::string>>{
           {"help"}, {"-h"}, {"--help"}, {"help", "clusters"}, {"clusters", "--help"}}) {
    auto result = home_->Cs(line);
    EXPECT_EQ(result.exitStatus, 0) << line[0];
    EXPECT_NE(result.out.find("USAGE:"), std::string::npos) << line[0];
  }
  EXPECT_TRUE(emulator_->Requests().empty());
  EXPECT_EQ(snapshot(root), before);
}

TEST_F(RequestEconomy, WarmCommandWritesNothingAndUsesOneConnection) {
  ASSERT_EQ(home_->Cs({"clusters"}).exitStatus, 0);  // warms every cache
  emulator_->ClearRequests();
  const std::string root = home_->workspace().ConfigDir();
  const auto before = snapshot(root);

  auto result = home_->Cs({"clusters"});
  ASSERT_EQ(result.exitStatus, 0) << result.out;

  EXPECT_EQ(snapshot(root), before);
  auto requests = emulator_->Requests();
  std::vector<std::string> paths;
  std::set<int> ports;
  for (const auto& request : requests) {
    paths.push_back(request["method"].get<std::string>() + " " +
                    request["path"].get<std::string>());
    ports.insert(request["remotePort"].get<int>());
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"GET /v1/config", "GET /v1/clusters"}));
  EXPECT_EQ(ports.size(), 1u);
}

}  // namespace
