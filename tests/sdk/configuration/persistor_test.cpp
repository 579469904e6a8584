/*
 * Tests the layer that keeps one record in one file: loading it, saving it, and updating it while
 * other processes may write the same file. Load creates a missing file from the record it is
 * given, and replaces an undecodable one after setting a copy aside. Update reads the file again
 * under a lock, runs the caller's change on the fresh record, and writes only if the bytes differ.
 * Several tests put their own file system in place of the disk to count calls, record arguments or
 * refuse a read. Such a file system is active from its construction to its destruction, so it is
 * created before the calls it should see.
 */
#include "sdk/configuration/persistor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "fakes/capturing_logger.h"
#include "fakes/counting_file_system.h"
#include "fakes/temp_velmora_home.h"
#include "sdk/base/file_system.h"
#include "sdk/configuration/vk_config_data.h"

namespace sdk::configuration {
namespace {

using fakes::TempVelmoraHome;

nlohmann::json readJson(const std::string& path) {
  return nlohmann::json::parse(TempVelmoraHome::Read(path));
}

// The disk, except that reading one path is refused as the system would
// refuse it for a file without read permission (tests run as any user,
// root included, so the mode bits alone cannot provoke this).
class UnreadableFile : public DiskFileSystem {
 public:
  // Installs itself for the whole process, and the destructor puts the default back. It does not
  // remember a replacement that was active before, so two of these must not be nested.
  explicit UnreadableFile(std::string path) : path_(std::move(path)) { SetFiles(this); }
  ~UnreadableFile() override { SetFiles(nullptr); }
  Result<std::string> ReadFile(const std::string& path) const override {
    // The kind matters as well as the text: a refused read must be told apart from a missing file,
    // which Load would create anew.
    if (path == path_) return Error("open " + path + ": Permission denied", ErrorKind::Permission);
    return DiskFileSystem::ReadFile(path);
  }

 private:
  std::string path_;
};

TEST(DiskPersistorTest, MissingFileIsCreatedWithDefaultsAndPrivateModes) {
  TempVelmoraHome home;
  std::string path = home.Path("a/b/config.json");
  // Neither "a" nor "a/b" exists yet, so Load has to create both directories, and both must be
  // private.
  DiskPersistor persistor(path);
  EXPECT_FALSE(persistor.Exists());
  VKConfigData data = VKConfigData::NewRecord(false);

  ASSERT_TRUE(persistor.Load(data).ok());

  EXPECT_TRUE(persistor.Exists());
  EXPECT_EQ(TempVelmoraHome::Mode(home.Path("a")), 0700);
  EXPECT_EQ(TempVelmoraHome::Mode(home.Path("a/b")), 0700);
  EXPECT_EQ(TempVelmoraHome::Mode(path), 0600);
  // What is written is the record passed in, including the default repository that
  // NewRecord(false) put there.
  EXPECT_EQ(readJson(path)["PluginRepos"][0]["Name"], "Velmora");
}

// The disk, recording the durability of each atomic write.
class DurabilityRecorder : public DiskFileSystem {
 public:
  DurabilityRecorder() { SetFiles(this); }
  ~DurabilityRecorder() override { SetFiles(nullptr); }
  // Notes the argument and passes the call on, so the files are really written and later steps of
  // the test can work with them.
  Status WriteFileAtomicFrom(const std::string& path, const ChunkReader& next, unsigned mode,
                             Durability durability) override {
    durabilities.push_back(durability);
    return DiskFileSystem::WriteFileAtomicFrom(path, next, mode, durability);
  }
  std::vector<Durability> durabilities;
};

TEST(DiskPersistorTest, TheSharedConfigurationIsSyncedBeforeItIsRenamed) {
  TempVelmoraHome home;
  DurabilityRecorder files;
  DiskPersistor persistor(home.Path("config.json"));
  VKConfigData data = VKConfigData::NewRecord(false);
  // The file is missing, so this Load writes too. Both ways of writing, creation and Save, are
  // thus recorded.
  ASSERT_TRUE(persistor.Load(data).ok());
  ASSERT_TRUE(persistor.Save(data).ok());
  // Without this check the loop below would pass even if nothing had been recorded.
  ASSERT_FALSE(files.durabilities.empty());
  for (auto durability : files.durabilities) EXPECT_EQ(durability, Durability::kSynced);
}

// Covers broken JSON, an empty file, a value that is not an object, a wrong type in one field, and
// 100000 nested arrays. Each must load without an error. Only the wrong type lets the fields
// around it survive, as Trace shows; in the other cases the file is rewritten from defaults.
TEST(DiskPersistorTest, UndecodableFileIsKeptBesideAndReplaced) {
  struct Case {
    std::string content;
    std::string expectedTrace;  // what the rewritten file holds
  };
  const Case cases[] = {
      {"{", ""},
      {"", ""},
      {"[1, 2]", ""},
      // The fields around a value of the wrong type survive.
      {R"({"Trace": "true", "Locale": 5, "ColorEnabled": "false"})", "true"},
      // Too deep to walk safely: nothing of it is taken over.
      {R"({"Trace": "true", "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
       ""},
  };
  for (const Case& c : cases) {
    TempVelmoraHome home;
    fakes::CapturingLogger logger;
    std::string path = home.Path("config.json");
    TempVelmoraHome::Write(path, c.content);
    DiskPersistor persistor(path);
    VKConfigData data = VKConfigData::NewRecord(true);

    ASSERT_TRUE(persistor.Load(data).ok()) << c.content;

    nlohmann::json written = readJson(path);
    EXPECT_EQ(written["Trace"], c.expectedTrace) << c.content;
    EXPECT_EQ(written["Locale"], "") << c.content;
    // The copy must hold the original bytes exactly, so a user can still recover settings from it.
    // It is private like the original, since it may contain tokens.
    EXPECT_EQ(TempVelmoraHome::Read(persistor.CorruptCopyPath()), c.content);
    EXPECT_EQ(TempVelmoraHome::Mode(persistor.CorruptCopyPath()), 0600);
    // The log has to name the copy, as Load itself reports success and gives no other hint.
    EXPECT_NE(logger.Text().find(persistor.CorruptCopyPath()), std::string::npos) << logger.Text();
  }
}

TEST(DiskPersistorTest, WriterRemovesTemporariesAKilledWriterLeft) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  // Temporaries are named after their target: a dot, the file name, ".tmp-" and a suffix. The
  // second file belongs to another target whose writer may still be at work, so it must stay.
  TempVelmoraHome::Write(home.Path(".config.json.tmp-0123456789"), "half a fi");
  TempVelmoraHome::Write(home.Path(".other.json.tmp-0123456789"), "not ours");
  DiskPersistor persistor(path);
  VKConfigData data = VKConfigData::NewRecord(false);
  ASSERT_TRUE(persistor.Save(data).ok());
  auto names = Files().List(home.Path(""));
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(std::count(names->begin(), names->end(), ".config.json.tmp-0123456789"), 0);
  EXPECT_EQ(std::count(names->begin(), names->end(), ".other.json.tmp-0123456789"), 1);
}

TEST(DiskPersistorTest, WellFormedFileLoadsWithoutRewriting) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  const std::string content = R"({"Locale": "de_DE", "Unknown": 1})";
  TempVelmoraHome::Write(path, content);
  DiskPersistor persistor(path);
  VKConfigData data = VKConfigData::NewRecord(true);

  ASSERT_TRUE(persistor.Load(data).ok());

  EXPECT_EQ(data.Locale, "de_DE");
  // The unknown key is still on the disk. Loading alone must not remove it; only a later write
  // does.
  EXPECT_EQ(TempVelmoraHome::Read(path), content);
  EXPECT_FALSE(FileExists(persistor.CorruptCopyPath()));
}

// Writers replace the file by a rename, so a read needs no lock; the
// persistor keeps what it read and wrote, so a second record loads without
// a read, and a file that is there needs no directory query.
TEST(DiskPersistorTest, ReadTakesNoLockAndIsDoneOnce) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  TempVelmoraHome::Write(path, R"({"Locale": "de_DE"})");
  fakes::CountingFileSystem files;
  DiskPersistor persistor(path);
  VKConfigData first = VKConfigData::NewRecord(true);
  VKConfigData second = VKConfigData::NewRecord(true);

  ASSERT_TRUE(persistor.Load(first).ok());
  ASSERT_TRUE(persistor.Load(second).ok());

  EXPECT_EQ(second.Locale, "de_DE");
  EXPECT_EQ(files.Reads(path), 1);
  EXPECT_FALSE(FileExists(path + ".lock"));

  // An update re-reads under the lock; a record loaded after it sees the
  // bytes written.
  ASSERT_TRUE(persistor.Update(first, [&] { first.Locale = "fr_FR"; }).ok());
  VKConfigData third = VKConfigData::NewRecord(true);
  ASSERT_TRUE(persistor.Load(third).ok());
  EXPECT_EQ(third.Locale, "fr_FR");
  // One read for the first Load and one for the Update under the lock. The second and third
  // records were filled from the bytes that the persistor kept.
  EXPECT_EQ(files.Reads(path), 2);
  EXPECT_EQ(files.Writes(path), 1);
  EXPECT_EQ(files.AllDirectoryCalls(), 0);
}

// A rewrite goes through a temporary file and a rename: a new inode.
ino_t inodeOf(const std::string& path) {
  // Gives 0 when the file cannot be examined, which a test can tell from the number of an existing
  // file.
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(DiskPersistorTest, UpdateThatChangesNoByteWritesNothing) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  DiskPersistor persistor(path);
  VKConfigData data = VKConfigData::NewRecord(false);
  data.Locale = "de_DE";
  ASSERT_TRUE(persistor.Save(data).ok());
  const ino_t written = inodeOf(path);

  // Sets the value that is already stored, so the record serialises to the same bytes. The
  // unchanged inode proves that no new file was renamed into place.
  ASSERT_TRUE(persistor.Update(data, [&] { data.Locale = "de_DE"; }).ok());
  EXPECT_EQ(inodeOf(path), written);

  ASSERT_TRUE(persistor.Update(data, [&] { data.Locale = "fr_FR"; }).ok());
  // The counterpart, which shows that the inode check does notice a real write.
  EXPECT_NE(inodeOf(path), written);
  EXPECT_EQ(readJson(path)["Locale"], "fr_FR");
}

// The file exists but cannot be read. Treating it as missing or corrupt would overwrite the user's
// settings with defaults, so both Load and Update must fail and leave it alone.
TEST(DiskPersistorTest, UnreadableFileReportsThePermissionErrorAndStaysUnchanged) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  TempVelmoraHome::Write(path, R"({"Locale": "fr_FR"})");
  UnreadableFile files(path);
  DiskPersistor persistor(path);
  VKConfigData data = VKConfigData::NewRecord(true);

  Status loaded = persistor.Load(data);
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().Text().find("Permission denied"), std::string::npos);

  bool changed = false;
  // The change runs only after a successful read, so the callback must not be called here.
  Status updated = persistor.Update(data, [&] { changed = true; });
  EXPECT_FALSE(updated.ok());
  EXPECT_FALSE(changed);
  EXPECT_EQ(TempVelmoraHome::Read(path), R"({"Locale": "fr_FR"})");
}

TEST(DiskPersistorTest, SaveLeavesMode0600EvenOverALooserFile) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  TempVelmoraHome::Write(path, "{}");
  // Loosens the mode on purpose. Save must give the new file its own mode and not take over that
  // of the file it replaces.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  DiskPersistor persistor(path);
  VKConfigData data;
  data.Locale = "en_US";

  ASSERT_TRUE(persistor.Save(data).ok());

  EXPECT_EQ(TempVelmoraHome::Mode(path), 0600);
  EXPECT_EQ(readJson(path)["Locale"], "en_US");
}

TEST(DiskPersistorTest, UpdateKeepsWhatAnotherWriterStoredMeanwhile) {
  TempVelmoraHome home;
  std::string path = home.Path("config.json");
  DiskPersistor persistor(path);
  VKConfigData data = VKConfigData::NewRecord(false);
  ASSERT_TRUE(persistor.Load(data).ok());
  // Another process logs in after this one loaded the file.
  nlohmann::json other = readJson(path);
  other["IAMToken"] = "Bearer other";
  // Written behind the persistor's back, so the bytes it kept from the Load are now out of date
  // and Update must not rely on them.
  TempVelmoraHome::Write(path, other.dump());

  ASSERT_TRUE(persistor.Update(data, [&] { data.Locale = "ja_JP"; }).ok());

  nlohmann::json written = readJson(path);
  EXPECT_EQ(written["IAMToken"], "Bearer other");
  EXPECT_EQ(written["Locale"], "ja_JP");
  // The caller's record takes over the other process's token too, so it matches the file after the
  // update.
  EXPECT_EQ(data.IAMToken, "Bearer other");
}

}  // namespace
}  // namespace sdk::configuration
