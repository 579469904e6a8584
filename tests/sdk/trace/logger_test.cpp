#include "sdk/trace/logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "sdk/trace/logger_impl.h"
#include "sdk/trace/trace_sink.h"
#include "sdk/trace/url_user_info.h"

namespace sdk::trace {
namespace {

int formatCount = 0;
struct Counted {};

}  // namespace
}  // namespace sdk::trace

template <>
struct fmt::formatter<sdk::trace::Counted> : fmt::formatter<std::string_view> {
  auto format(sdk::trace::Counted, format_context& ctx) const {
    ++sdk::trace::formatCount;
    return fmt::formatter<std::string_view>::format("counted", ctx);
  }
};

namespace sdk::trace {
namespace {

// Collects what the standard-error loggers write, one Write call per entry.
struct Captured {
  std::string text;
  int writes = 0;
  int closes = 0;
};

class CaptureSink : public TraceSink {
 public:
  explicit CaptureSink(std::shared_ptr<Captured> captured) : captured_(std::move(captured)) {}
  void Write(std::string_view bytes) override {
    captured_->text.append(bytes);
    ++captured_->writes;
  }
  Status Close() override {
    ++captured_->closes;
    return Ok();
  }

 private:
  std::shared_ptr<Captured> captured_;
};

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stderr_ = std::make_shared<Captured>();
    SetStandardErrorSinkFactory([c = stderr_] { return std::make_unique<CaptureSink>(c); });
    dir_ = std::filesystem::temp_directory_path() /
           ("cs-trace-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetStandardErrorSinkFactory(nullptr);
    SetLogger(nullptr);
    std::filesystem::remove_all(dir_);
  }

  static std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  std::shared_ptr<Captured> stderr_;
  std::filesystem::path dir_;
};

TEST_F(LoggerTest, SettingChoosesDestination) {
  struct Case {
    const char* setting;
    bool traces;
  };
  for (Case c : {Case{"TRUE", true}, Case{"True", true}, Case{"true", true}, Case{"FALSE", false},
                 Case{"false", false}, Case{"", false}}) {
    SCOPED_TRACE(c.setting);
    stderr_->text.clear();
    auto logger = NewLogger(c.setting);
    EXPECT_EQ(logger->Enabled(), c.traces);
    EXPECT_EQ(dynamic_cast<Closer*>(logger.get()) != nullptr, c.traces);
    logger->Print("record");
    EXPECT_EQ(stderr_->text, c.traces ? "record\n" : "");
  }
}

TEST_F(LoggerTest, LineFeedRules) {
  auto logger = NewLogger("true");
  logger->Printf("one {}\n", 1);
  logger->Printf("two {}", 2);
  logger->Print("a", 1, 2, "b", 3);
  logger->Print();
  logger->Println("x", 1, "y\n");
  logger->Print("already\n");
  EXPECT_EQ(stderr_->text, "one 1\ntwo 2\na1 2b3\n\nx 1 y\n\nalready\n");
  // One write per record keeps concurrent records whole.
  EXPECT_EQ(stderr_->writes, 6);
}

TEST_F(LoggerTest, DisabledLoggerNeverFormats) {
  formatCount = 0;
  auto off = NewLogger("false");
  off->Printf("{}", Counted{});
  off->Print(Counted{});
  off->Println(Counted{});
  EXPECT_EQ(formatCount, 0);
  NewLogger("true")->Printf("{}", Counted{});
  EXPECT_EQ(formatCount, 1);
  EXPECT_EQ(stderr_->text, "counted\n");
}

TEST_F(LoggerTest, FileSettingAppendsAndKeepsEarlierContent) {
  auto path = dir_ / "trace.log";
  { std::ofstream(path) << "earlier\n"; }
  auto logger = NewLogger(path.string());
  ASSERT_TRUE(logger->Enabled());
  logger->Printf("request {}", "GET");
  logger->Println("done");
  auto status = dynamic_cast<Closer&>(*logger).Close();
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(read(path), "earlier\nrequest GET\ndone\n");
  EXPECT_EQ(stderr_->text, "");

  // The setting is used as the path without being lower-cased.
  auto mixed = dir_ / "Trace.LOG";
  NewLogger(mixed.string())->Print("x");
  EXPECT_EQ(read(mixed), "x\n");
}

TEST_F(LoggerTest, NewFileIsPrivateAndHoldsNoURLPassword) {
  mode_t old = ::umask(0);
  auto path = dir_ / "new.log";
  NewFileLogger(path.string())->Print("GET https://user:secret@host/v1");
  ::umask(old);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(read(path), "GET https://host/v1\n");
}

TEST_F(LoggerTest, UnopenableFileFallsBackToStandardError) {
  auto path = (dir_ / "missing" / "trace.log").string();
  auto logger = NewLogger(path);
  ASSERT_TRUE(logger->Enabled());
  EXPECT_EQ(stderr_->text, "An error occurred when creating log file '" + path + "':\nopen " +
                               path + ": No such file or directory\n\n");
  stderr_->text.clear();
  logger->Print("next");
  EXPECT_EQ(stderr_->text, "next\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(LoggerTest, GlobalLoggerStartsSilentAndCanBeReplaced) {
  EXPECT_FALSE(Logger().Enabled());
  SetLogger(NewLogger("true"));
  Logger().Printf("{} {}", "hello", 42);
  EXPECT_EQ(stderr_->text, "hello 42\n");
  auto released = ReleaseLogger();
  EXPECT_TRUE(released->Enabled());
  EXPECT_FALSE(Logger().Enabled());
}

TEST(TraceSinkTest, StandardErrorCloseKeepsDescriptorOpen) {
  auto sink = StandardErrorSink();
  EXPECT_TRUE(sink->Close().ok());
  EXPECT_FALSE(sink->Close().ok());
  EXPECT_NE(::fcntl(STDERR_FILENO, F_GETFD), -1);
}

}  // namespace
}  // namespace sdk::trace

namespace sdk::trace {
namespace {

TEST(RemoveURLUserInfoTest, DropsUserInformationOfEveryURL) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"GET https://user:secret@host.example/v1 done", "GET https://host.example/v1 done"},
      {"URL:http://a@b@[::1]:8080?x=1 and https://c:d@e#f",
       "URL:http://[::1]:8080?x=1 and https://e#f"},
      {"\"https://u:p@h\"", "\"https://h\""},
      {"mail me@example.com at https://host/path@x", "mail me@example.com at https://host/path@x"},
      {"no url here", "no url here"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveURLUserInfo(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace sdk::trace
