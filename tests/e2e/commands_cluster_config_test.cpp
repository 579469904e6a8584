// cluster-config against the emulator: the archive and YAML forms with and
// without the admin switch (bytes printed with colour off, the files written
// and their modes, the request the service received), the export-only form
// under different shells, an unknown cluster and a missing argument.
#include <sys/stat.h>

#include "e2e/commands_e2e.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class CommandsClusterConfig : public e2e::SharedEmulatorTest<CommandsClusterConfig> {
 protected:
  // Each cluster has its own directory below this one, and the admin form uses a second one with
  // "-admin" appended.
  std::string Clusters() const { return home_->workspace().PluginDir() + "/clusters"; }
};

// lstat looks at the entry itself, so a symbolic link is not followed to its target. The mask
// drops the file type, turning 0100600 into 0600, and a failed lookup gives 0, which no expected
// mode equals.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// directory_iterator has no defined order, so the names are sorted before they are compared. Names
// beginning with a dot are included, which lets the tests see staging folders.
std::vector<std::string> Names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// kubectl reads the file and the files it names, when kubectl is there.
void ExpectKubectlReads(const std::string& file, const std::string& cluster) {
  if (std::system("command -v kubectl >/dev/null 2>&1") != 0) return;
  // Standard error is merged into the output, so a complaint from kubectl shows up in the failure
  // message and also spoils the comparison with the cluster name.
  std::string command =
      "kubectl config view --raw -o jsonpath='{.clusters[0].name}' --kubeconfig '" + file +
      "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // An ASSERT in a helper returns from the helper only; the calling test goes on.
  ASSERT_NE(pipe, nullptr);
  std::string out;
  // fread returns 0 at the end of the output, which ends the loop. The pipe is drained before
  // pclose waits for the command, whose status is 0 only if kubectl succeeded.
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(pclose(pipe), 0) << out;
  EXPECT_EQ(out, cluster);
}

TEST_F(CommandsClusterConfig, ArchiveAndYamlFormsWriteTheFilesAndPrintTheExportLine) {
  // The files must be listed in sorted order, as Names returns them: admin-key.pem comes before
  // admin.pem because '-' sorts before '.'. The field called file is the one the export line
  // names.
  struct Case {
    std::vector<std::string> flags;
    std::string directory;
    std::vector<std::string> files;
    std::string file;
    std::string requestPath;
  };
  // The order of the rows matters: the two YAML rows expect the files left by the two archive rows
  // plus one new file, kube-config-prod-east.yml, whose name has no dal10 part.
  const std::vector<Case> cases = {
      {{},
       "prod-east",
       {"ca-dal10-prod-east.pem", "kube-config-dal10-prod-east.yml", "prod-east-user-key.pem",
        "prod-east-user.pem"},
       "kube-config-dal10-prod-east.yml",
       "/v1/clusters/prod-east/config"},
      {{"--admin"},
       "prod-east-admin",
       {"admin-key.pem", "admin.pem", "ca-dal10-prod-east.pem", "kube-config-dal10-prod-east.yml"},
       "kube-config-dal10-prod-east.yml",
       "/v1/clusters/prod-east/config/admin"},
      // The YAML form reuses the directory the archive form filled.
      {{"--yaml"},
       "prod-east",
       {"ca-dal10-prod-east.pem", "kube-config-dal10-prod-east.yml", "kube-config-prod-east.yml",
        "prod-east-user-key.pem", "prod-east-user.pem"},
       "kube-config-prod-east.yml",
       "/v1/clusters/prod-east/config?format=yaml"},
      {{"--yaml", "--admin"},
       "prod-east-admin",
       {"admin-key.pem", "admin.pem", "ca-dal10-prod-east.pem", "kube-config-dal10-prod-east.yml",
        "kube-config-prod-east.yml"},
       "kube-config-prod-east.yml",
       "/v1/clusters/prod-east/config/admin?format=yaml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requestPath);
    // An extra positional argument is accepted without complaint here, unlike in cluster-services,
    // where it brings up the usage text.
    std::vector<std::string> args = {"cluster-config", "prod-east", "ignored"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    emulator_->ClearRequests();
    auto result = home_->Cs(args, "", {{"SHELL", "/bin/bash"}});
    const std::string file = Clusters() + "/" + c.directory + "/" + c.file;
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(result.out,
              "OK\n"
              "The configuration for prod-east was downloaded successfully. Export environment "
              "variables to start using Kubernetes.\n"
              "\n"
              "export KUBECONFIG=" +
                  file + "\n");

    EXPECT_EQ(Names(Clusters() + "/" + c.directory), c.files);
    // The directory holds private keys, so the modes are checked exactly: nobody but the owner
    // gets access.
    EXPECT_EQ(ModeOf(Clusters() + "/" + c.directory), 0700u);
    for (const auto& name : c.files)
      EXPECT_EQ(ModeOf(Clusters() + "/" + c.directory + "/" + name), 0600u) << name;
    // No archive or unpacking directory outlives the download.
    for (const auto& name : Names(Clusters()))
      EXPECT_TRUE(name == "prod-east" || name == "prod-east-admin") << name;
    ExpectKubectlReads(file, "prod-east");

    // Other requests may come before the download, so only the last one is checked. Its target
    // includes the query, which is what tells ?format=yaml from the archive form.
    auto requests = emulator_->Requests();
    ASSERT_FALSE(requests.empty());
    const json& last = requests.back();
    EXPECT_EQ(last["method"], "GET");
    EXPECT_EQ(last["target"], c.requestPath);
    // value() with an empty default lets a missing header fail the check instead of throwing.
    const json& headers = last["headers"];
    EXPECT_EQ(headers.value("Authorization", "").rfind("Bearer ", 0), 0u);
    EXPECT_EQ(headers.value("X-Auth-Resource-Account", ""), home_->Account());
    EXPECT_EQ(headers.value("X-Region", ""), "us-south");
    EXPECT_FALSE(headers.value("X-Auth-Refresh-Token", "").empty());
    EXPECT_FALSE(headers.contains("Content-Type"));
  }
}

TEST_F(CommandsClusterConfig, ReplacesTheWholeDirectoryOnTheNextRun) {
  ASSERT_EQ(home_->Cs({"cluster-config", "prod-east"}).exitStatus, 0);
  // No archive contains this name, so its absence later shows that the directory was replaced;
  // merely writing over the old files would leave it behind.
  const std::string stale = Clusters() + "/prod-east/left-over.txt";
  std::ofstream(stale) << "old";
  ASSERT_EQ(home_->Cs({"cluster-config", "prod-east"}).exitStatus, 0);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(Clusters() + "/prod-east/kube-config-dal10-prod-east.yml"));
}

// A run killed mid-download leaves its staging folders, keys in them; the
// next run removes those an hour old and keeps a fresh one, which may be a
// live run's.
TEST_F(CommandsClusterConfig, TheNextRunRemovesTheStagingFoldersOfAKilledOne) {
  // This first run creates the clusters directory in which the folders are planted.
  ASSERT_EQ(home_->Cs({"cluster-config", "prod-east"}).exitStatus, 0);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  // The ages are in seconds on either side of the 3600 limit: 7200 and 3700 are past it, 60 is
  // not. Both prefixes, .unpack- and .old-, have to be cleaned up.
  for (const auto& [name, age] :
       {std::pair{".unpack-Ab12Cd", 7200}, {".old-Ef34Gh", 3700}, {".unpack-Fresh1", 60}}) {
    const fs::path folder = fs::path(Clusters()) / name;
    fs::create_directories(folder / "kubeConfig-prod-east");
    std::ofstream(folder / "kubeConfig-prod-east" / "admin-key.pem") << "key";
    // The time is set last because creating an entry in a folder updates the folder's own
    // modification time, which would make it look fresh again.
    const timespec when{seconds - age, 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0) << name;
  }
  ASSERT_EQ(home_->Cs({"cluster-config", "prod-east"}).exitStatus, 0);
  EXPECT_EQ(Names(Clusters()), (std::vector<std::string>{".unpack-Fresh1", "prod-east"}));
}

TEST_F(CommandsClusterConfig, ExportPrintsOnlyTheLineWhateverTheShell) {
  // The shell makes no difference: fish and an empty SHELL get the same export line as bash,
  // without the OK and the sentence of the normal form.
  for (const std::string shell : {"/bin/bash", "/usr/bin/fish", ""}) {
    SCOPED_TRACE(shell);
    auto result = home_->Cs({"cluster-config", "prod-east", "--export"}, "", {{"SHELL", shell}});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "export KUBECONFIG=" + Clusters() + "/prod-east/kube-config-dal10-prod-east.yml\n");
  }
}

TEST_F(CommandsClusterConfig, FailuresPrintTheReasonAndNoExportLine) {
  auto unknown = home_->Cs({"cluster-config", "no-such-cluster"});
  EXPECT_EQ(unknown.exitStatus, 1);
  // Only the text up to the incident ID is compared, since what follows it is not fixed by the
  // test.
  const std::string reason =
      "FAILED\n\nThe specified cluster could not be found: no-such-cluster.  To list the clusters "
      "you have access to, run 'vk cs clusters'. (E0006)\nIncident ID: ";
  EXPECT_EQ(unknown.out.substr(0, reason.size()), reason);
  EXPECT_EQ(unknown.out.find("KUBECONFIG"), std::string::npos);
  // A failed download must not leave an empty directory that looks like a configured cluster.
  EXPECT_FALSE(fs::exists(Clusters() + "/no-such-cluster"));

  auto missing = home_->Cs({"cluster-config"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out, "FAILED\nCluster name or id is required.\n\n\n");
}

}  // namespace
