// The kube configuration download: unpacking rules for archives made here
// with libzip (entries that would leave the destination, symbolic links,
// nested directories and the private modes), and the archive and YAML forms
// against a scripted service (request path and headers, the admin target,
// the first ".yml" entry, a service error, cluster names that are no
// directory name).
#include "plugin/resources/kube_config_download.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fakes/fixed_clock.h"
#include "plugin/resources/service_fixture.h"
#include "sdk/base/file_system.h"

namespace cs::resources {
namespace {

using testing_support::Answer;
using testing_support::ServiceTest;
namespace fs = std::filesystem;

// A member of a test archive. For a symbolic link the content is the link's target; for a
// directory it is unused.
struct Entry {
  std::string name;
  std::string content;
  unsigned mode = S_IFREG | 0644;  // file type and permission bits
};

// Builds the archive in memory and returns its bytes. The entries' contents are lent to libzip,
// not copied, and are read when the archive is closed, so they have to live until then.
std::string Archive(const std::vector<Entry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  // zip_close gives up the archive's reference to the source; this extra one keeps the bytes
  // readable afterwards and is released by zip_source_free below.
  zip_source_keep(buffer);
  for (const auto& entry : entries) {
    zip_int64_t index = S_ISDIR(entry.mode)
                            ? zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8)
                            : zip_file_add(archive, entry.name.c_str(),
                                           zip_source_buffer(archive, entry.content.data(),
                                                             entry.content.size(), 0),
                                           ZIP_FL_ENC_UTF_8);
    EXPECT_GE(index, 0) << entry.name;
    // Unix mode bits live in the upper 16 bits of the external attributes, hence the shift;
    // without them a link entry would look like a plain file.
    zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(entry.mode) << 16);
  }
  EXPECT_EQ(zip_close(archive), 0);
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  std::string bytes(static_cast<std::size_t>(zip_source_tell(buffer)), '\0');
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "kube-config-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs the writable buffer of the string.
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Permission bits of the path itself, a link not being followed; 0 if it does not exist, which
// matches no mode expected in the tests.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Relative paths of all entries below the root, sorted because directory iteration has no fixed
// order. A missing root throws.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    paths.push_back(fs::relative(entry.path(), root).string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(KubeConfigUnzip, RefusesEntriesThatWouldLeaveTheDestination) {
  ScratchDir scratch;
  const fs::path outside = scratch.path() / "outside.yml";
  // Four ways out: a parent step at the start, parent steps after a valid directory, an absolute
  // path, and a link whose target lies outside.
  const std::vector<Entry> refused = {
      {"../outside.yml", "x"},
      {"kubeConfigA/../../outside.yml", "x"},
      {outside.string(), "x"},
      {"kubeConfigA/link", outside.string(), S_IFLNK | 0777},
  };
  for (const auto& entry : refused) {
    SCOPED_TRACE(entry.name);
    const fs::path destination = scratch.path() / "clusters" / "stage";
    const fs::path archive = scratch.path() / "archive.zip";
    // The refused entry sits between two good ones, so the tree check tells stopping from
    // skipping: ok.yml is there, after.pem is not. The temporary stream closes at the end of the
    // statement, before unzip opens the file.
    std::ofstream(archive) << Archive({{"kubeConfigA/", "", S_IFDIR | 0755},
                                       {"kubeConfigA/ok.yml", "ok"},
                                       entry,
                                       {"kubeConfigA/after.pem", "late"}});
    auto status = unzip(archive.string(), destination.string());
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().Text().find(entry.name), std::string::npos) << status.error().Text();
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside)));
    // Extraction stops at the refused entry.
    EXPECT_EQ(Tree(destination), (std::vector<std::string>{"kubeConfigA", "kubeConfigA/ok.yml"}));
    // Every case starts without a destination directory.
    fs::remove_all(scratch.path() / "clusters");
  }
}

TEST(KubeConfigUnzip, NestedEntriesGetPrivateModesWhateverTheArchiveSays) {
  ScratchDir scratch;
  const fs::path archive = scratch.path() / "archive.zip";
  // certs and certs/ca have no entries of their own, so unzip has to make them on the way to
  // ca.pem, with the same private mode as kubeConfigB.
  std::ofstream(archive) << Archive({{"kubeConfigB/", "", S_IFDIR | 0777},
                                     {"kubeConfigB/config.yml", "apiVersion: v1\n", S_IFREG | 0666},
                                     {"kubeConfigB/certs/ca/ca.pem", "CA", S_IFREG | 0644}});
  const fs::path destination = scratch.path() / "stage";
  ASSERT_TRUE(unzip(archive.string(), destination.string()).ok());
  EXPECT_EQ(Tree(destination),
            (std::vector<std::string>{"kubeConfigB", "kubeConfigB/certs", "kubeConfigB/certs/ca",
                                      "kubeConfigB/certs/ca/ca.pem", "kubeConfigB/config.yml"}));
  EXPECT_EQ(Read(destination / "kubeConfigB/certs/ca/ca.pem"), "CA");
  for (const char* directory : {"", "kubeConfigB", "kubeConfigB/certs", "kubeConfigB/certs/ca"})
    EXPECT_EQ(ModeOf(destination / directory), 0700u) << directory;
  for (const char* file : {"kubeConfigB/config.yml", "kubeConfigB/certs/ca/ca.pem"})
    EXPECT_EQ(ModeOf(destination / file), 0600u) << file;

  // Given the destination, kubeConfigDir returns the full path of the directory inside it, not its
  // bare name.
  auto found = kubeConfigDir(destination.string());
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, (destination / "kubeConfigB").string());
}

class KubeConfigDownloadTest : public ServiceTest {
 protected:
  ZorvanEndpoint Endpoint() { return GetZorvanEndpoint(context_); }
  // The fixture only names this directory and does not create it, so a download may have to.
  std::string Base() const { return (scratch_.path() / "clusters").string(); }

  ScratchDir scratch_;
};

TEST_F(KubeConfigDownloadTest, AdminArchiveGoesToTheAdminDirectoryWithTheFirstYamlFile) {
  // The archive holds b before a, and the expected path names a: the first file is found by name,
  // not by its position in the archive.
  const std::string zip = Archive({{"kubeConfig1a2b-admin/", "", S_IFDIR | 0755},
                                   {"kubeConfig1a2b-admin/kube-config-b.yml", "b"},
                                   {"kubeConfig1a2b-admin/kube-config-a.yml", "a"},
                                   {"kubeConfig1a2b-admin/admin.pem", "cert"}});
  service_.answer = [&](const auto&) { return Answer{200, zip}; };
  // A file of an earlier run that the new archive lacks disappears.
  fs::create_directories(Base() + "/prod-admin");
  std::ofstream(Base() + "/prod-admin/stale.pem") << "old";

  auto endpoint = Endpoint();
  auto path = StoreKubeConfig(endpoint, "prod", Base(), KubeConfigAccess::kAdmin);
  ASSERT_TRUE(path.ok()) << path.error().Text();
  EXPECT_EQ(*path, Base() + "/prod-admin/kube-config-a.yml");
  EXPECT_EQ(Tree(Base()), (std::vector<std::string>{"prod-admin", "prod-admin/admin.pem",
                                                    "prod-admin/kube-config-a.yml",
                                                    "prod-admin/kube-config-b.yml"}));
  EXPECT_EQ(ModeOf(Base() + "/prod-admin"), 0700u);

  auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/v1/clusters/prod/config/admin");
  // The header equals the identity's token exactly; nothing is put in front of it.
  EXPECT_EQ(requests[0].Header("Authorization"), endpoint.Identity().AccessToken);
  EXPECT_EQ(requests[0].Header("X-Auth-Refresh-Token"), "refresh-canary-4711");
  EXPECT_EQ(requests[0].Header("X-Auth-Resource-Account"), "account-guid");
  EXPECT_EQ(requests[0].Header("X-Region"), "us-south");
  // The fixture does target a space, yet this request names none.
  for (const char* absent : {"X-Auth-Resource-Space", "Accept", "Content-Type"})
    EXPECT_EQ(requests[0].Header(absent), "<absent>") << absent;
}

TEST_F(KubeConfigDownloadTest, FailuresLeaveNothingButTheBaseDirectory) {
  struct Case {
    std::string name;
    Answer answer;
    std::string error;
  };
  const std::string notFound = R"({"code":"E0006","incidentID":"i-1"})";
  // The service's body comes back unchanged as the error text. The other two are successful
  // answers whose archives lack a ".yml" file or a directory to look in.
  const std::vector<Case> cases = {
      {"service error", {404, notFound}, notFound},
      {"no yml", {200, Archive({{"kubeConfigC/ca.pem", "CA"}})}, kKubeConfigNotInArchive},
      {"no directory", {200, Archive({{"config.yml", "x"}})}, kKubeConfigDirNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Tree throws on a missing directory, so the check below also needs the failed download to
    // have created the base again.
    fs::remove_all(Base());
    service_.answer = [&](const auto&) { return c.answer; };
    auto endpoint = Endpoint();
    auto path = StoreKubeConfig(endpoint, "prod", Base(), KubeConfigAccess::kUser);
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error().Text(), c.error);
    // Without a ".yml" the moved directory stays; nothing else is left over.
    for (const auto& entry : Tree(Base()))
      EXPECT_TRUE(c.name == "no yml" && entry.rfind("prod", 0) == 0) << entry;
  }
}

// Sets the modification time of `path` itself (a link is not followed).
void SetModified(const fs::path& path, std::chrono::system_clock::time_point when) {
  // timespec wants whole seconds and the remainder in nanoseconds. The ASSERT below leaves this
  // helper only; the calling test goes on.
  const auto since = when.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  const timespec time{
      seconds.count(),
      static_cast<long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
  const timespec times[2] = {time, time};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(KubeConfigDownloadTest, LeftoversOfAKilledRunGoOnceAnHourOld) {
  const auto now = std::chrono::system_clock::now();
  // Ages are measured from this fixed time, so the 59 and 61 minute cases stay on their sides of
  // the hour however slowly the test runs.
  fakes::FixedClock clock(now);
  using std::chrono::minutes;
  const fs::path outside = scratch_.path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.pem") << "k";
  // Old enough to go itself: a sweep that followed the link would take it.
  SetModified(outside, now - minutes(120));
  struct Case {
    std::string name;
    enum { kDirectory, kFile, kLink, kStrangers } kind;
    minutes age;
    bool removed;
  };
  // A leftover goes only if it has the prefix ".unpack-" or ".old-", is a real directory, is over
  // an hour old and belongs to the user running the test. Each entry marked false breaks just one
  // of these: fresh1 and fresh2 the age, the link and the file the kind, prod-old the name,
  // strangers the owner.
  std::vector<Case> cases = {
      {".unpack-aB3dE5", Case::kDirectory, minutes(61), true},
      {".old-Zy9xW8", Case::kDirectory, minutes(24 * 60), true},
      {".unpack-fresh1", Case::kDirectory, minutes(59), false},
      {".old-fresh2", Case::kDirectory, minutes(1), false},
      {".unpack-link", Case::kLink, minutes(120), false},
      {".old-file", Case::kFile, minutes(120), false},
      {"prod-old", Case::kDirectory, minutes(120), false},
      // Another user's (here nobody's) leftover in a shared base folder.
      {".unpack-strangers", Case::kStrangers, minutes(120), false},
  };
  // Only root can give a folder away.
  if (::geteuid() != 0) {
    std::printf("[skipped] a leftover of another user: needs root to chown\n");
    // Removes the strangers case, which therefore has to stay last in the list.
    cases.pop_back();
  }
  fs::create_directories(Base());
  for (const auto& c : cases) {
    const fs::path path = fs::path(Base()) / c.name;
    if (c.kind == Case::kDirectory || c.kind == Case::kStrangers) {
      fs::create_directories(path / "kubeConfigX");
      std::ofstream(path / "kubeConfigX" / "admin-key.pem") << "key";
      if (c.kind == Case::kStrangers) {
        constexpr uid_t kNobody = 65534;
        for (const fs::path& owned :
             {path / "kubeConfigX" / "admin-key.pem", path / "kubeConfigX", path}) {
          ASSERT_EQ(::lchown(owned.c_str(), kNobody, kNobody), 0) << owned;
        }
      }
    } else if (c.kind == Case::kFile) {
      std::ofstream(path) << "x";
    } else {
      fs::create_directory_symlink(outside, path);
    }
    // Comes last because creating entries in a directory updates its modification time; set
    // earlier, the age would be lost.
    SetModified(path, now - c.age);
  }
  service_.answer = [](const auto&) {
    return Answer{200, Archive({{"kubeConfigP/kube-config-p.yml", "p"}})};
  };
  auto endpoint = Endpoint();
  // The sweep is part of this call; nothing else in the test starts it.
  auto path = StoreKubeConfig(endpoint, "prod", Base(), KubeConfigAccess::kUser);
  ASSERT_TRUE(path.ok()) << path.error().Text();
  for (const auto& c : cases) {
    // symlink_status looks at the link itself, so a removed link shows even while its target
    // remains.
    EXPECT_EQ(fs::exists(fs::symlink_status(fs::path(Base()) / c.name)), !c.removed) << c.name;
  }
  // What the link points at and what another user left are never touched.
  EXPECT_EQ(Read(outside / "keep.pem"), "k");
  if (::geteuid() == 0) {
    EXPECT_EQ(Read(fs::path(Base()) / ".unpack-strangers" / "kubeConfigX" / "admin-key.pem"),
              "key");
  }
}

// The disk, recording the durability each streamed write asked for.
class DurabilityRecorder : public ::sdk::DiskFileSystem {
 public:
  // Installs itself as the process's file access for its lifetime. Since that pointer refers to
  // this very object, copying is deleted below.
  DurabilityRecorder() { ::sdk::SetFiles(this); }
  ~DurabilityRecorder() override { ::sdk::SetFiles(nullptr); }
  DurabilityRecorder(const DurabilityRecorder&) = delete;
  DurabilityRecorder& operator=(const DurabilityRecorder&) = delete;
  ::sdk::Status WriteFileAtomicFrom(const std::string& path, const ::sdk::ChunkReader& next,
                                    unsigned mode, ::sdk::Durability durability) override {
    // Only the file name is kept, so the comparison does not depend on the directory a file is
    // first written to.
    writes.emplace_back(fs::path(path).filename().string(), durability);
    // The write still happens, so the test can read the files back.
    return DiskFileSystem::WriteFileAtomicFrom(path, next, mode, durability);
  }
  std::vector<std::pair<std::string, ::sdk::Durability>> writes;
};

TEST_F(KubeConfigDownloadTest, DownloadedFilesAreReplacedWithoutASyncEach) {
  using enum ::sdk::Durability;
  const std::string zip =
      Archive({{"kubeConfigQ/kube-config-q.yml", "q"}, {"kubeConfigQ/ca.pem", "CA"}});
  service_.answer = [&](const auto& request) {
    // One service plays both forms: only the YAML request has "yaml" in its target, from the query
    // format=yaml.
    return Answer{200, request.target.find("yaml") != std::string::npos ? "yaml: 1" : zip};
  };
  DurabilityRecorder files;
  auto endpoint = Endpoint();
  auto archived = StoreKubeConfig(endpoint, "q", Base(), KubeConfigAccess::kUser);
  ASSERT_TRUE(archived.ok()) << archived.error().Text();
  // Admin access puts this file into q-admin, so the archive's file in q is still there to be read
  // below.
  auto yaml = StoreKubeConfigYAML(endpoint, "q", Base(), KubeConfigAccess::kAdmin);
  ASSERT_TRUE(yaml.ok()) << yaml.error().Text();
  EXPECT_EQ(Read(*archived), "q");
  EXPECT_EQ(Read(*yaml), "yaml: 1");
  EXPECT_EQ(ModeOf(*yaml), 0600u);
  // Archive entries come in archive order, then the YAML file; none asks for a sync.
  EXPECT_EQ(files.writes, (std::vector<std::pair<std::string, ::sdk::Durability>>{
                              {"kube-config-q.yml", kUnsynced},
                              {"ca.pem", kUnsynced},
                              {"kube-config-q.yml", kUnsynced}}));
}

TEST_F(KubeConfigDownloadTest, YamlFormReplacesItsFile) {
  int run = 0;
  // The counter makes the two answers differ, so "run 2" in the file proves the replacement.
  service_.answer = [&](const auto&) { return Answer{200, "run " + std::to_string(++run)}; };
  auto endpoint = Endpoint();
  for (int i = 0; i < 2; ++i) {
    auto path = StoreKubeConfigYAML(endpoint, "prod", Base(), KubeConfigAccess::kAdmin);
    ASSERT_TRUE(path.ok()) << path.error().Text();
    EXPECT_EQ(*path, Base() + "/prod-admin/kube-config-prod.yml");
    EXPECT_EQ(ModeOf(*path), 0600u);
  }
  EXPECT_EQ(Read(Base() + "/prod-admin/kube-config-prod.yml"), "run 2");
  EXPECT_EQ(service_.Requests().back().target, "/v1/clusters/prod/config/admin?format=yaml");
}

TEST_F(KubeConfigDownloadTest, ClusterNamesThatAreNoDirectoryNameAreRefusedBeforeAnyRequest) {
  auto endpoint = Endpoint();
  // The backslash is refused too, although POSIX allows it in a file name.
  for (const std::string name : {"", ".", "..", "../prod", "a/b", "a\\b"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(StoreKubeConfig(endpoint, name, Base(), KubeConfigAccess::kUser).ok());
    EXPECT_FALSE(StoreKubeConfigYAML(endpoint, name, Base(), KubeConfigAccess::kUser).ok());
  }
  EXPECT_TRUE(service_.Requests().empty());
  // "../prod" taken from the base directory would have ended up here.
  EXPECT_FALSE(fs::exists(scratch_.path() / "prod"));
}

}  // namespace
}  // namespace cs::resources
