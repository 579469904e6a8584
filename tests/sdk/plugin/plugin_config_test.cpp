/*
 * Tests the plug-in configuration store: typed reads with conversions and defaults, rewrites of
 * the file, batches, failures, and processes that share one file. Tests of conversions, failures
 * and exact bytes run over a MemoryPersistor, whose saves can be made to fail; those of paths,
 * modes and processes use NewPluginConfig in a temporary home. A store loads on first use, not
 * when constructed, so a test can arrange the file in between. Set, Erase and CommitBatch report
 * failure through a Status, while a failed load throws FatalError.
 */
#include "sdk/plugin/plugin_config.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "fakes/counting_file_system.h"
#include "fakes/memory_persistor.h"
#include "fakes/temp_velmora_home.h"
#include "sdk/base/file_system.h"
#include "sdk/json/value_parser.h"
#include "sdk/plugin/fatal_error.h"

namespace sdk::plugin {
namespace {

using fakes::MemoryPersistor;
using fakes::TempVelmoraHome;

// A store whose file holds `json`.
std::shared_ptr<PersistentPluginConfig> storeWith(const std::string& json) {
  // The persistor is reachable through the store alone, so this suits tests that read values;
  // those that check the saved content or make saves fail build their own persistor.
  return std::make_shared<PersistentPluginConfig>(std::make_shared<MemoryPersistor>(json));
}

// Without a precision, to_chars writes the shortest digits that read back as the same double, in
// fixed or exponent form, whichever is shorter: 1500 stays "1500" and 1e21 becomes "1e+21". Such
// text fits easily in 64 bytes.
std::string text(double number) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
  return std::string(buffer, end);
}

// Folds a value or an error into one string, so that a table column can expect either. Doubles go
// through text() for exact digits; other values use gtest's printer, which puts strings in quotes,
// hence the quotes in the expected columns.
template <typename T>
std::string describe(const Result<T>& result) {
  if (!result.ok()) return "error: " + result.error().Text();
  if constexpr (std::is_same_v<T, double>) return text(result.value());
  return ::testing::PrintToString(result.value());
}

TEST(PluginConfigTest, ScalarConversions) {
  auto config = storeWith(R"({
    "hex": "0x10", "octal": "010", "decimal": "-42", "fraction": 2.9, "negative": -2.9,
    "one": 1, "yes": true, "no": false, "big": 1e21, "small": 0.00000015, "text": "abc",
    "T": "T", "False": "False", "zero": "0", "float-text": "1.5e3", "plus": "+2.5",
    "hex-upper": "0XfF", "bad-octal": "08", "too-big": "9223372036854775808",
    "min": "-9223372036854775808", "list": [1], "object": {}, "nothing": null, "huge": 1e300})");
  struct Case {
    std::string key;
    std::string asInt, asFloat, asBool, asString;
  };
  // Errors name the kind of the stored value, and a JSON number is called float64 even when it is
  // whole, as in the row for "one".
  const std::string typeError = "error: plugin config: invalid type of value for key '";
  // GetInt reads prefixes in strings, GetFloat does not: "010" is 8 as octal but 10 as a float,
  // and "08" is no octal number yet gives 8 as a float. JSON numbers are cut toward zero, so -2.9
  // gives -2, and 1e21 fails because it exceeds 64 bits. GetBool takes booleans and strings such
  // as "T" or "0", but not the number 1. GetString writes numbers without an exponent.
  const Case cases[] = {
      {"hex", "16", typeError + "hex', expected type float, but got string",
       typeError + "hex', expected type bool, but got string", "\"0x10\""},
      {"octal", "8", "10", typeError + "octal', expected type bool, but got string", "\"010\""},
      {"decimal", "-42", "-42", typeError + "decimal', expected type bool, but got string",
       "\"-42\""},
      {"fraction", "2", "2.9", typeError + "fraction', expected type bool, but got float64",
       "\"2.9\""},
      {"negative", "-2", "-2.9", typeError + "negative', expected type bool, but got float64",
       "\"-2.9\""},
      {"one", "1", "1", typeError + "one', expected type bool, but got float64", "\"1\""},
      {"yes", typeError + "yes', expected type int, but got bool",
       typeError + "yes', expected type float, but got bool", "true", "\"true\""},
      {"no", typeError + "no', expected type int, but got bool",
       typeError + "no', expected type float, but got bool", "false", "\"false\""},
      {"big", typeError + "big', expected type int, but got float64", "1e+21",
       typeError + "big', expected type bool, but got float64", "\"1000000000000000000000\""},
      {"small", "0", "1.5e-07", typeError + "small', expected type bool, but got float64",
       "\"0.00000015\""},
      {"T", typeError + "T', expected type int, but got string",
       typeError + "T', expected type float, but got string", "true", "\"T\""},
      {"False", typeError + "False', expected type int, but got string",
       typeError + "False', expected type float, but got string", "false", "\"False\""},
      {"zero", "0", "0", "false", "\"0\""},
      {"float-text", typeError + "float-text', expected type int, but got string", "1500",
       typeError + "float-text', expected type bool, but got string", "\"1.5e3\""},
      {"plus", typeError + "plus', expected type int, but got string", "2.5",
       typeError + "plus', expected type bool, but got string", "\"+2.5\""},
      {"hex-upper", "255", typeError + "hex-upper', expected type float, but got string",
       typeError + "hex-upper', expected type bool, but got string", "\"0XfF\""},
      {"bad-octal", typeError + "bad-octal', expected type int, but got string", "8",
       typeError + "bad-octal', expected type bool, but got string", "\"08\""},
      {"too-big", typeError + "too-big', expected type int, but got string", "9223372036854775808",
       typeError + "too-big', expected type bool, but got string", "\"9223372036854775808\""},
      {"min", "-9223372036854775808", "-9223372036854775808",
       typeError + "min', expected type bool, but got string", "\"-9223372036854775808\""},
      {"list", typeError + "list', expected type int, but got []interface {}",
       typeError + "list', expected type float, but got []interface {}",
       typeError + "list', expected type bool, but got []interface {}",
       typeError + "list', expected type string, but got []interface {}"},
      {"object", typeError + "object', expected type int, but got map[string]interface {}",
       typeError + "object', expected type float, but got map[string]interface {}",
       typeError + "object', expected type bool, but got map[string]interface {}",
       typeError + "object', expected type string, but got map[string]interface {}"},
      {"huge", typeError + "huge', expected type int, but got float64", "1e+300",
       typeError + "huge', expected type bool, but got float64",
       ("\"1" + std::string(300, '0') + "\"")},
      // Missing keys and null values give the defaults without an error.
      {"nothing", "0", "0", "false", "\"\""},
      {"absent", "0", "0", "false", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(config->GetInt(c.key)), c.asInt) << c.key;
    EXPECT_EQ(describe(config->GetFloat(c.key)), c.asFloat) << c.key;
    EXPECT_EQ(describe(config->GetBool(c.key)), c.asBool) << c.key;
    EXPECT_EQ(describe(config->GetString(c.key)), c.asString) << c.key;
  }
  // The fallback 0 differs from the default 7, so an error could not pass for the default here.
  EXPECT_EQ(config->GetIntWithDefault("absent", 7).value_or(0), 7);
  EXPECT_EQ(config->GetIntWithDefault("text", 7).value_or(7), 7);
  EXPECT_EQ(config->GetStringWithDefault("nothing", "d").value_or(""), "d");
  EXPECT_TRUE(config->GetBoolWithDefault("absent", true).value_or(false));
  EXPECT_EQ(config->GetFloatWithDefault("absent", 0.5).value_or(0), 0.5);
}

TEST(PluginConfigTest, NullCountsAsAbsent) {
  auto config = storeWith(R"({"null": null, "empty": "", "zero": 0})");
  EXPECT_FALSE(config->Exists("null"));
  EXPECT_FALSE(config->Exists("absent"));
  // Empty and zero values are present values: Exists is true for them and a default does not
  // replace them, as the last check shows for "".
  EXPECT_TRUE(config->Exists("empty"));
  EXPECT_TRUE(config->Exists("zero"));
  EXPECT_EQ(config->Get("null"), std::nullopt);
  EXPECT_EQ(config->Get("zero"), ConfigValue(0));
  EXPECT_EQ(config->GetWithDefault("null", "d"), ConfigValue("d"));
  EXPECT_EQ(config->GetWithDefault("empty", "d"), ConfigValue(""));
}

TEST(PluginConfigTest, Collections) {
  auto config = storeWith(R"({
    "numbers": [1, "2", 3.5], "with-null": ["a", null, 1, true], "text": "a",
    "object": {"a": 1, "b": "x", "c": null, "d": false}, "nested": {"a": [1]}, "empty": []})");
  EXPECT_EQ(describe(config->GetFloatSlice("numbers")), "{ 1, 2, 3.5 }");
  // Elements follow the scalar rules one by one, so "2" becomes 2 and 3.5 is cut to 3.
  EXPECT_EQ(describe(config->GetIntSlice("numbers")), "{ 1, 2, 3 }");
  EXPECT_EQ(describe(config->GetStringSlice("numbers")), R"({ "1", "2", "3.5" })");
  EXPECT_EQ(describe(config->GetStringSlice("with-null")), R"({ "a", "", "1", "true" })");
  // One element that does not convert fails the whole slice, and the error names the slice type
  // and not the element. A null element becomes "" among strings but is an error among integers,
  // although a null value for a plain integer key reads as 0.
  EXPECT_EQ(describe(config->GetIntSlice("with-null")),
            "error: plugin config: invalid type of value for key 'with-null', expected type []int, "
            "but got []interface {}");
  EXPECT_FALSE(config->GetFloatSlice("text").ok());
  EXPECT_EQ(describe(config->GetIntSlice("absent")), "{}");
  EXPECT_EQ(describe(config->GetStringSlice("empty")), "{}");
  // GetSlice hands the elements over unconverted, so the null still counts.
  EXPECT_EQ(config->GetSlice("with-null")->size(), 4u);
  EXPECT_FALSE(config->GetSlice("object").ok());

  Result<std::map<std::string, std::string>> strings = config->GetStringMapString("object");
  ASSERT_TRUE(strings.ok());
  EXPECT_EQ(*strings, (std::map<std::string, std::string>{
                          {"a", "1"}, {"b", "x"}, {"c", ""}, {"d", "false"}}));
  // The inner array has no string form, so the whole map is refused, whereas null and false in
  // "object" above become "" and "false".
  EXPECT_EQ(describe(config->GetStringMapString("nested")),
            "error: plugin config: invalid type of value for key 'nested', expected type "
            "map[string]string, but got map[string]interface {}");
  EXPECT_EQ(config->GetStringMap("object")->at("a"), ConfigValue(1));
  EXPECT_FALSE(config->GetStringMap("numbers").ok());
  EXPECT_TRUE(config->GetStringMap("absent")->empty());
}

TEST(PluginConfigTest, MissingFileIsCreatedAsAnEmptyObjectOnFirstUse) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/container-service/config.json");
  auto config = NewPluginConfig(path);
  // Building the store touches nothing on disk; the read below creates the directories and the
  // file.
  EXPECT_FALSE(configuration::FileExists(path));

  EXPECT_FALSE(config->Exists("api-version"));

  EXPECT_EQ(TempVelmoraHome::Read(path), "{}");
  EXPECT_EQ(TempVelmoraHome::Mode(path), 0600);
  // Each directory made on the way gets the owner-only mode, not just the innermost one.
  EXPECT_EQ(TempVelmoraHome::Mode(home.Path("plugins/container-service")), 0700);
  EXPECT_EQ(TempVelmoraHome::Mode(home.Path("plugins")), 0700);
}

TEST(PluginConfigTest, SetAndEraseRewriteTheFileIndentedAndSorted) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/cs/config.json");
  TempVelmoraHome::Write(path, R"({"b": 1})");
  auto config = NewPluginConfig(path);

  ASSERT_TRUE(config->Set("a", "x").ok());
  // The nested braces build an object with the one key "k", as the file content below shows, not
  // an array.
  ASSERT_TRUE(config->Set("c", {{"k", true}}).ok());
  EXPECT_EQ(TempVelmoraHome::Read(path),
            "{\n  \"a\": \"x\",\n  \"b\": 1,\n  \"c\": {\n    \"k\": true\n  }\n}");
  ASSERT_TRUE(config->Erase("b").ok());
  EXPECT_EQ(TempVelmoraHome::Read(path), "{\n  \"a\": \"x\",\n  \"c\": {\n    \"k\": true\n  }\n}");
  EXPECT_EQ(*config->GetString("a"), "x");
}

// A batch writes the file once, at its end, over what the file holds then;
// reads see its changes at once, and a batch that changes no byte writes
// nothing.
TEST(PluginConfigTest, BatchWritesItsChangesOnceOverTheFileAsItIsThen) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/cs/config.json");
  TempVelmoraHome::Write(path, R"({"b": 1, "gone": true})");
  // Counts the writes the store makes to a path. The test's own TempVelmoraHome::Write calls are
  // not included, which is why the count is still 1 after the other process's change is imitated
  // below.
  fakes::CountingFileSystem files;
  auto config = NewPluginConfig(path);
  {
    // The batch lasts as long as this object and is committed when the scope closes. Batches nest:
    // the end of the inner one writes nothing, and the count of 0 further down proves it.
    PluginConfigBatch outer(*config);
    ASSERT_TRUE(config->Set("a", "x").ok());
    ASSERT_TRUE(config->Set("a", "y").ok());
    {
      PluginConfigBatch inner(*config);
      ASSERT_TRUE(config->Erase("gone").ok());
    }
    ASSERT_TRUE(config->Set("b", 2).ok());
    EXPECT_EQ(*config->GetString("a"), "y");
    EXPECT_FALSE(config->Exists("gone"));
    EXPECT_EQ(files.Writes(path), 0);
    // Another process stores a key meanwhile.
    TempVelmoraHome::Write(path, R"({"b": 1, "gone": true, "other": 3})");
  }
  EXPECT_EQ(files.Writes(path), 1);
  // The commit applies the batch's changes to the file as it is at that moment: "a" becomes "y",
  // "b" becomes 2, "gone" is erased again, and the "other" stored meanwhile survives. Writing back
  // the values read at the start would have lost it.
  EXPECT_EQ(json::ParseValue(TempVelmoraHome::Read(path)).value(),
            ConfigValue({{"a", "y"}, {"b", 2}, {"other", 3}}));
  // After the commit the store's own copy holds the merged content too, including the key it never
  // set.
  EXPECT_EQ(*config->GetInt("other"), 3);

  {
    // Setting "z" and then "y" again leaves the content as it was, so the commit skips the write
    // and the count stays at 1.
    PluginConfigBatch unchanged(*config);
    ASSERT_TRUE(config->Set("a", "z").ok());
    ASSERT_TRUE(config->Set("a", "y").ok());
  }
  EXPECT_EQ(files.Writes(path), 1);
}

TEST(PluginConfigTest, BatchCommitFailureIsReportedAndTheChangesKept) {
  auto persistor = std::make_shared<MemoryPersistor>(R"({"a": "old"})");
  PersistentPluginConfig config(persistor);
  // The explicit calls are used because CommitBatch returns a Status, which a PluginConfigBatch
  // closing its scope cannot hand to the caller.
  config.BeginBatch();
  ASSERT_TRUE(config.Set("a", "new").ok());
  // Saves start to fail only after Set, which succeeds either way since a batch defers the write;
  // the failure comes out at the commit.
  persistor->FailSaves(true);
  Status committed = config.CommitBatch();
  ASSERT_FALSE(committed.ok());
  EXPECT_EQ(committed.error().Text(), "Unable to save plugin config: write failed");
  // After a failed commit memory and storage differ: reads give "new" while the persistor still
  // holds "old".
  EXPECT_EQ(*config.GetString("a"), "new");
  EXPECT_EQ(*persistor->Content(), R"({"a": "old"})");
}

TEST(PluginConfigTest, LoadFailureIsFatal) {
  auto persistor = std::make_shared<MemoryPersistor>();
  // The persistor has no content, so the first use must save an empty object, and that save fails.
  // Get returns an optional with no room for an error, so the failure leaves it as an exception.
  persistor->FailSaves(true);
  PersistentPluginConfig config(persistor);
  try {
    (void)config.Get("x");
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Text(), "write failed");
    EXPECT_EQ(error.ExitStatus(), 1);
  }
}

TEST(PluginConfigTest, SaveFailureIsReportedAndTheChangeKept) {
  auto persistor = std::make_shared<MemoryPersistor>(R"({"a": "old"})");
  PersistentPluginConfig config(persistor);
  // Loading still works with failing saves because the persistor already has content and nothing
  // must be created; only the write in Set is refused.
  persistor->FailSaves(true);

  Status set = config.Set("a", "new");
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.error().Text(), "Unable to save plugin config: write failed");
  EXPECT_EQ(*config.GetString("a"), "new");
  EXPECT_EQ(*persistor->Content(), R"({"a": "old"})");

  // JSON cannot hold NaN; it is refused rather than written as null.
  persistor->FailSaves(false);
  // Saves work again at this point, so the error can only come from the value itself.
  Status nan = config.Set("n", std::numeric_limits<double>::quiet_NaN());
  ASSERT_FALSE(nan.ok());
  EXPECT_NE(nan.error().Text().find("NaN"), std::string::npos);
}

// Each child process sets its own key; all of them must survive.
TEST(PluginConfigTest, ConcurrentProcessesKeepEachOthersKeys) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/cs/config.json");
  constexpr int kProcesses = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child builds its own store after the fork, so the processes share nothing but the file,
    // which any of them may be the first to create. It leaves through _exit, which skips the
    // destructor of `home` and the rest of the test run; the exit status is its one report.
    if (pid == 0) {
      auto config = NewPluginConfig(path);
      bool ok = config->Set("key-" + std::to_string(i), i).ok();
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Every child is waited for before the file is read, so no write is still under way. Checking
  // WIFEXITED as well keeps a child that died from a signal from counting as a success.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ConfigValue written = json::ParseValue(TempVelmoraHome::Read(path)).value();
  ASSERT_TRUE(written.IsObject());
  for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(written["key-" + std::to_string(i)], i) << i;
}

// A process killed at any moment of its writes leaves a whole file behind.
TEST(PluginConfigTest, KilledWriterNeverLeavesInvalidJSON) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/cs/config.json");
  // 64 KiB of padding makes each write longer, so that the kill is more likely to land inside one.
  const std::string padding(64 * 1024, 'x');
  for (int round = 1; round <= 8; ++round) {
    // The child sends one byte through the pipe after each pair of completed Set calls, and the
    // parent counts these to decide when to kill it.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFds[0]);
      auto config = NewPluginConfig(path);
      for (int i = 0;; ++i) {
        (void)config->Set("counter", i);
        (void)config->Set("padding", padding);
        char tick = 't';
        if (::write(pipeFds[1], &tick, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipeFds[1]);
    // Let the child complete a varying number of writes, then kill it in
    // the middle of the next ones.
    for (int seen = 0; seen < round;) {
      char tick;
      // The parent has closed its own writing end, so if the child dies early the read returns 0
      // and the test fails instead of hanging.
      ASSERT_EQ(::read(pipeFds[0], &tick, 1), 1);
      ++seen;
    }
    ::kill(pid, SIGKILL);
    // Waiting here makes sure the child is gone before the file is read, and leaves no zombie for
    // the next round.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(pipeFds[0]);

    Result<ConfigValue> written = json::ParseValue(TempVelmoraHome::Read(path));
    ASSERT_TRUE(written.ok()) << "round " << round;
    // At least one tick arrived before the kill, so "counter" had been stored; valid JSON without
    // it would mean that a finished write was lost.
    EXPECT_NE(written->Find("counter"), nullptr) << "round " << round;
  }
  // The next writer removes the temporary files the killed ones left.
  ASSERT_TRUE(NewPluginConfig(path)->Set("after", true).ok());
  auto names = sdk::Files().List(home.Path("plugins/cs"));
  ASSERT_TRUE(names.ok());
  for (const auto& name : *names) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// A cached value longer than the JSON layer's usual string bound is the
// business of the code that reads it; the file and its other keys stay.
TEST(PluginConfigTest, AStringBeyondOneMebibyteKeepsTheFile) {
  // 2 << 20 is 2,097,152 bytes, twice the bound.
  const std::string longText(2 << 20, 'm');
  auto config =
      storeWith(R"({"api-cs-endpoint": "https://x", "user-messages": ")" + longText + R"("})");
  EXPECT_EQ(*config->GetString("api-cs-endpoint"), "https://x");
  EXPECT_EQ(config->GetString("user-messages")->size(), longText.size());
}

TEST(PluginConfigTest, DeeplyNestedFileIsKeptAsideAndReplacedByAnEmptyObject) {
  TempVelmoraHome home;
  std::string path = home.Path("plugins/cs/config.json");
  const std::string deep = R"({"api-cs-endpoint": "https://x", "n": )" + std::string(1000000, '[') +
                           std::string(1000000, ']') + "}";
  TempVelmoraHome::Write(path, deep);
  auto config = NewPluginConfig(path);
  // The first use finds the nesting too deep to parse, moves the file aside and starts from an
  // empty object. That is why a key that was well formed itself now counts as absent.
  EXPECT_FALSE(config->Exists("api-cs-endpoint"));
  ASSERT_TRUE(config->Set("a", 1).ok());
  EXPECT_EQ(TempVelmoraHome::Read(path), "{\n  \"a\": 1\n}");
  // The copy set aside must match the old file byte for byte, so nothing the user had stored is
  // lost.
  EXPECT_EQ(TempVelmoraHome::Read(path + ".corrupt"), deep);
}

}  // namespace
}  // namespace sdk::plugin

namespace sdk::plugin {
namespace {

// The plug-in configuration's bytes after a rewrite: keys sorted, two-blank
// indentation, every value a key already held (numbers, nesting, escapes)
// written back in these forms.
TEST(PluginConfigBytesTest, ARewriteKeepsEveryValueInTheseForms) {
  struct Case {
    std::string stored;     // the value of "a" in the file
    std::string rewritten;  // the same after another key changed
  };
  const Case cases[] = {
      {"1", "1"},
      {"-0", "0"},
      {"-0.0", "-0.0"},
      {"1.0", "1.0"},
      {"1.50", "1.5"},
      {"1E2", "100.0"},
      {"0.1", "0.1"},
      {"1e21", "1e+21"},
      {"1.5e-7", "1.5e-07"},
      {"18446744073709551615", "18446744073709551615"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"123456789012345678901234567890", "1.2345678901234568e+29"},
      {"true", "true"},
      {"null", "null"},
      {"[]", "[]"},
      {"{}", "{}"},
      {R"([1, "x", [null]])", "[\n    1,\n    \"x\",\n    [\n      null\n    ]\n  ]"},
      {R"({"z": 1, "b": {"y": false}})",
       "{\n    \"b\": {\n      \"y\": false\n    },\n    \"z\": 1\n  }"},
      {R"("\u00e9\u0001/\"\\\ud83d\ude00")", "\"\xc3\xa9\\u0001/\\\"\\\\\xf0\x9f\x98\x80\""},
  };
  for (const Case& c : cases) {
    // Only "b" changes, from 0 to 1, which forces the rewrite; "a" merely passes through parsing
    // and writing. It sits one level deep, so nested values in the table carry that extra
    // indentation.
    auto persistor = std::make_shared<MemoryPersistor>(R"({"a": )" + c.stored + R"(, "b": 0})");
    PersistentPluginConfig config(persistor);
    ASSERT_TRUE(config.Set("b", 1).ok()) << c.stored;
    EXPECT_EQ(persistor->Content(), "{\n  \"a\": " + c.rewritten + ",\n  \"b\": 1\n}") << c.stored;
  }
}

TEST(PluginConfigBytesTest, KeysSortByTheirBytes) {
  // Plain byte order puts "B" (0x42) before "a" (0x61), "a" before the longer "a-b", and the key
  // starting with 0xc3 last. No locale or case folding takes part.
  auto persistor = std::make_shared<MemoryPersistor>(R"({"b": 1, "B": 2, "\u00e9": 3, "a-b": 4})");
  PersistentPluginConfig config(persistor);
  ASSERT_TRUE(config.Set("a", "x").ok());
  EXPECT_EQ(persistor->Content(),
            "{\n  \"B\": 2,\n  \"a\": \"x\",\n  \"a-b\": 4,\n  \"b\": 1,\n  \"\xc3\xa9\": 3\n}");
}

}  // namespace
}  // namespace sdk::plugin
