// The YAML file of cluster-create and worker-add: its bounds against hostile
// documents (each refused quickly and without building a large tree) and the
// file-level size limit, read through the file system seam.
#include "plugin/commands/handlers/yaml_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "plugin/commands/handlers/yaml_bounds.h"

namespace cs::commands {
namespace {

// Builds YAML texts that are small as written but deep, wide or huge once read, and checks that
// the parser accepts those at a limit and refuses those beyond it. The generators feed tables of
// cases to ParseYamlConfig, which works on text in memory. The YamlFile fixture writes texts to a
// scratch directory for LoadYamlConfig, so the size, file type and encoding checks run on real
// paths. Messages are mostly compared whole, so a change of wording or of a limit has to be made
// here too.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// "l0: &l0 [x, x, ...]" then each level a list of `fan` aliases to the one
// before: fan^levels nodes once resolved, a few hundred bytes as written.
std::string aliasBomb(int levels, int fan) {
  // Level 0 holds `fan` scalars and every later level multiplies by `fan`: aliasBomb(9, 10) writes
  // ten short lines, yet l9 resolves to 10^10 scalars.
  std::string text = "l0: &l0 [" + repeat("lol, ", fan - 1) + "lol]\n";
  for (int level = 1; level <= levels; ++level) {
    const std::string previous = "*l" + std::to_string(level - 1);
    text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
    for (int i = 0; i < fan; ++i) text += (i ? ", " : "") + previous;
    text += "]\n";
  }
  return text;
}

// Each level costs two indicators, one bracket to open and one to close, so a depth can breach the
// indicator limit before the nesting limit is looked at.
std::string nestedFlow(std::size_t depth) { return repeat("[", depth) + repeat("]", depth); }

// Every key is indented one blank more than its parent, which makes each map the value of the one
// before. The indentation makes the text grow with the square of the depth.
std::string nestedBlock(std::size_t depth) {
  std::string text;
  for (std::size_t level = 0; level < depth; ++level)
    text += std::string(level, ' ') + "k" + std::to_string(level) + ":\n";
  return text + std::string(depth, ' ') + "leaf\n";
}

// A list of `count` scalars: count + 1 nodes with the list itself.
std::string flatList(std::size_t count) { return "[" + repeat("1,", count - 1) + "1]"; }

// The value is the peak of the whole process and never falls. A difference of two readings
// therefore shows only how far a call raised the peak, and is 0 for a call that stays below an
// earlier one. Linux reports it in KiB.
long maxResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Each row is parsed under the same time and memory budget, accepted documents included, so a
// limit that is enforced only after the tree has been built fails here even when its message is
// right.
TEST(YamlBounds, HostileDocumentsFailQuicklyWithTheBreachedLimit) {
  struct Case {
    const char* what;
    std::string text;
    std::string error;  // empty: within bounds
  };
  const std::string deeper = "The YAML document nests deeper than 64 levels.";
  const std::string larger =
      "The YAML document holds more than 10000 nodes once its aliases are resolved.";
  const std::string indicators =
      "The YAML document holds more than 80000 of the YAML indicators []{},?:&*!'\"#.";
  // 40 levels here plus 30 around the alias: 70 once resolved.
  const std::string deepAlias =
      "a: &a " + nestedFlow(40) + "\nb: " + repeat("[", 30) + "*a" + repeat("]", 30) + "\n";
  // The order of the checks shows in the rows. 40000 scalars bring 39999 commas and 2 brackets,
  // 40001 indicators, so the node limit answers; 200000 scalars bring 200001 and the indicator
  // limit answers first. aliasBomb(3, 1000) writes only about 4000 scalars and aliases, so it is
  // refused only because aliases count as what they resolve to.
  const std::vector<Case> cases = {
      // The map, its key and the lists: 64 levels, 10000 nodes.
      {"64 levels", "k: " + nestedFlow(63), ""},
      {"10000 nodes", "k: " + flatList(9997), ""},
      {"aliases within bounds", "a: &a [1, 2]\nb: [*a, *a, *a]\n", ""},
      {"65 nested lists", nestedFlow(65), deeper},
      // The scanner holds all of a flow collection before the first event:
      // the most indicators allowed, then a whole file of them.
      {"79999 open lists", std::string(79999, '['), deeper},
      {"1 MiB of nested lists", nestedFlow(MaxYamlBytes / 2), indicators},
      {"70 nested maps", nestedBlock(70), deeper},
      {"depth reached through an alias", deepAlias, deeper},
      {"10001 nodes", "k: " + flatList(9998), larger},
      {"40000 nodes", flatList(40000), larger},
      {"200000 nodes", flatList(200000), indicators},
      {"billion laughs", aliasBomb(9, 10), larger},
      {"wide alias bomb", aliasBomb(3, 1000), larger},
      {"self-referencing alias", "a: &a [1, *a]\n",
       "The YAML document holds an alias to a node that contains the alias itself."},
      {"self-referencing map", "&m {k: *m}\n",
       "The YAML document holds an alias to a node that contains the alias itself."},
  };
  for (const auto& c : cases) {
    // Both readings are taken before the parse, and the clock last, so that only ParseYamlConfig
    // is timed.
    const long residentBefore = maxResidentKiB();
    const auto started = std::chrono::steady_clock::now();
    auto parsed = ParseYamlConfig(c.text);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_LT(elapsed, std::chrono::seconds(1)) << c.what;
    // The bound is 100 MiB, as the readings are in KiB.
    EXPECT_LT(maxResidentKiB() - residentBefore, 100 * 1024) << c.what;
    if (c.error.empty()) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on a successful result.
      EXPECT_TRUE(parsed.ok()) << c.what << ": " << parsed.error().Text();
    } else {
      // A failed ASSERT leaves the whole test, which keeps error() from being called on a success
      // but also skips the remaining rows.
      ASSERT_FALSE(parsed.ok()) << c.what;
      EXPECT_EQ(parsed.error().Text(), c.error) << c.what;
    }
  }
}

// The rows are an unclosed list, a word for a number, a list in place of the map, and an alias
// without an anchor. None breaches a bound, so the message must not have the wording of the bounds
// check.
TEST(YamlBounds, MalformedYamlKeepsTheReadersMessage) {
  for (const char* text : {"name: [c1\n", "workerNum: many\n", "- a\n- b\n", "name: *nowhere\n"}) {
    auto parsed = ParseYamlConfig(text);
    ASSERT_FALSE(parsed.ok()) << text;
    EXPECT_THAT(parsed.error().Text(), testing::Not(testing::HasSubstr("The YAML document")))
        << text;
  }
  // A hexadecimal number converts, and an unknown key is ignored even when its value is nested.
  auto parsed = ParseYamlConfig("name: c1\nworkerNum: 0x3\nno-subnet: true\nextra: {a: [1]}\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Text();
  EXPECT_EQ(parsed->Name, "c1");
  EXPECT_EQ(parsed->WorkerNum, 3);
  EXPECT_TRUE(parsed->NoSubnet);
}

// The reported column is where the value starts, counted from 1: "workerNum: " and "no-subnet: "
// are both 11 characters long, which gives column 12. With an explicit tag it is the position of
// the tag.
TEST(YamlConfigTypes, QuotedNumbersAndTruthValuesAreTheWrongType) {
  struct Case {
    std::string text, error;  // error empty: reads
  };
  for (const auto& c : std::vector<Case>{
           {"workerNum: \"3\"\n", "yaml-cpp: error at line 1, column 12: bad conversion"},
           {"workerNum: '3'\n", "yaml-cpp: error at line 1, column 12: bad conversion"},
           {"workerNum: !!str 3\n", "yaml-cpp: error at line 1, column 12: bad conversion"},
           {"no-subnet: \"true\"\n", "yaml-cpp: error at line 1, column 12: bad conversion"},
           {"name: c1\nno-subnet: 'false'\n",
            "yaml-cpp: error at line 2, column 12: bad conversion"},
           // Plain scalars convert; text keys take quoted and plain values alike.
           {"workerNum: 3\nno-subnet: true\n", ""},
           {"name: \"c1\"\nmachine-type: '3'\nkube-version: 1.10\n", ""},
       }) {
    auto parsed = ParseYamlConfig(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(parsed.ok()) << c.text << parsed.error().Text();
    } else {
      ASSERT_FALSE(parsed.ok()) << c.text;
      EXPECT_EQ(parsed.error().Text(), c.error) << c.text;
    }
  }
}

// Gives each test an empty directory of its own and removes it with its contents afterwards.
class YamlFile : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = testing::TempDir() + "/yaml-config-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that is closed at the end of its statement, so the content is on
  // file before the path is returned. Binary mode and the std::string keep the byte count exact
  // and let NUL bytes through.
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

TEST_F(YamlFile, ErrorsNameTheFileAndTheSizeLimitIsExact) {
  // Exactly 1 MiB is read; one byte more is refused.
  std::string fits = "name: c1\n#";
  // The prefix has 10 bytes, so 1048565 fillers and the newline make 1048576. The '#' turns the
  // filler into a YAML comment, which leaves `name` as the only key.
  fits += std::string(MaxYamlBytes - fits.size() - 1, 'x') + "\n";
  ASSERT_EQ(fits.size(), MaxYamlBytes);
  auto loaded = LoadYamlConfig(write("fits.yml", fits));
  ASSERT_TRUE(loaded.ok()) << loaded.error().Text();
  EXPECT_EQ(loaded->Name, "c1");

  // One more newline gives 1048577 bytes without changing what the YAML means, so only the size
  // can be the reason for the refusal.
  const std::string large = write("large.yml", fits + "\n");
  loaded = LoadYamlConfig(large);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error().Text(), "The file " + large + " is larger than 1 MiB (1048576 bytes).");

  const std::string bomb = write("bomb.yml", aliasBomb(9, 10));
  loaded = LoadYamlConfig(bomb);
  ASSERT_FALSE(loaded.ok());
  // The same breach reads "The YAML document holds more than ..." from ParseYamlConfig; the loader
  // names the file instead.
  EXPECT_EQ(loaded.error().Text(),
            "The file " + bomb + " holds more than 10000 nodes once its aliases are resolved.");

  loaded = LoadYamlConfig(dir_ + "/missing.yml");
  ASSERT_FALSE(loaded.ok());
  EXPECT_THAT(loaded.error().Text(), testing::HasSubstr("missing.yml"));
}

TEST_F(YamlFile, OnlyRegularFilesOfUTF8TextWithoutNULAreRead) {
  // Opening a FIFO for reading normally blocks until a writer comes, so a loader that opened it
  // that way would hang this test rather than fail it.
  const std::string fifo = dir_ + "/fifo.yml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string notRegular = " is not a regular file. Give the path of a YAML file.";
  struct Case {
    std::string path, error;
  };
  // The write() calls run while the table is built, so the files exist before the loop. The byte
  // e9 starts a longer sequence that the newline breaks off, and c0 af is an overlong form of '/'.
  // The NUL text needs its length of 11, or the string would end at the NUL.
  for (const auto& c : std::vector<Case>{
           // A FIFO nobody writes to is refused at once, not waited on.
           {fifo, "The file " + fifo + notRegular},
           {dir_, "The file " + dir_ + notRegular},
           {"/dev/null", "The file /dev/null" + notRegular},
           {write("latin1.yml", "name: caf\xe9\n"),
            "The file " + dir_ + "/latin1.yml is not UTF-8 text."},
           {write("overlong.yml", "name: \xc0\xaf\n"),
            "The file " + dir_ + "/overlong.yml is not UTF-8 text."},
           {write("nul.yml", std::string("name: c1\0x\n", 11)),
            "The file " + dir_ + "/nul.yml holds a NUL byte, which YAML text may not hold."},
       }) {
    auto loaded = LoadYamlConfig(c.path);
    ASSERT_FALSE(loaded.ok()) << c.path;
    EXPECT_EQ(loaded.error().Text(), c.error);
  }
  // Well-formed UTF-8 beyond ASCII is text like any other.
  auto loaded = LoadYamlConfig(write("utf8.yml", "name: caf\xc3\xa9\n"));
  ASSERT_TRUE(loaded.ok()) << loaded.error().Text();
  EXPECT_EQ(loaded->Name, "caf\xc3\xa9");
}

}  // namespace
}  // namespace cs::commands
