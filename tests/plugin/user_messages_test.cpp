/*
 * Runs CheckMessages against a fake service and a clock the tests move by hand. It checks when the
 * stored list is used, when the service is asked, when messages are shown and what is stored after
 * each outcome. A test sets the service's answer, may seed stored values, runs the check, then
 * compares the shown text, the number of calls and the stored entries. Stored values and clock
 * time carry over between checks in one test, so the order of its steps matters.
 */
#include "plugin/user_messages.h"

#include <gtest/gtest.h>

#include "fakes/fake_service_api.h"
#include "plugin/commands/handlers/endpoint_factory.h"
#include "plugin/housekeeping_fixture.h"
#include "plugin/reminder_throttle.h"

namespace cs {
namespace {

using model::UserMessage;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using Messages = std::vector<UserMessage>;

const Messages kOne{{.ID = "m1", .Message = "Maintenance on Saturday."}};
const Messages kTwo{{.ID = "m1", .Message = "Maintenance on Saturday."},
                    {.ID = "m2", .Message = "Kubernetes 1.10 is here."}};
constexpr const char* kOneShown = "Maintenance on Saturday.\n\n";
constexpr const char* kOneJSON = R"([{"id":"m1","message":"Maintenance on Saturday."}])";

class UserMessages : public testing_support::HousekeepingTest {
 protected:
  UserMessages() {
    commands::SetEndpointFactory([this](auto&, auto&, auto&) { return service_.Shared(); });
  }
  // The factory is set globally and its lambda captures this fixture, so it must be cleared before
  // the fixture goes away; a later test would otherwise call into a destroyed object.
  ~UserMessages() override { commands::SetEndpointFactory({}); }

  // The answer stays in place until the next call, so repeated fetches see the same list.
  void Answer(sdk::Result<Messages> answer) { service_.account.messages = std::move(answer); }
  // How often the service was asked.
  int calls() const { return static_cast<int>(service_.calls.log.size()); }
  std::string RunCheck() {
    return Run([](auto& context, auto& ui) { CheckMessages(context, ui); });
  }

  fakes::FakeServiceApi service_;
};

TEST_F(UserMessages, FetchedListIsCachedForFiveMinutesAndShownOncePerTwelveHours) {
  Answer(kOne);
  EXPECT_EQ(RunCheck(), kOneShown);
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(service_.requestTimeLimit, std::chrono::milliseconds(3000));
  EXPECT_EQ(service_.successBodyLimit, kMaxMessageListBytes);
  EXPECT_EQ(StoredText(UserMessagesCacheKey), kOneJSON);
  EXPECT_EQ(sdk::ParseRFC3339(StoredText(UserMessagesCacheExpiresAt)),
            clock_.Now() + UserMessagesCacheExpiresPeriod);
  EXPECT_TRUE(StoredIsNow(UserMessagesLastPrintedAt));
  const std::string shownAt = StoredText(UserMessagesLastPrintedAt);

  // Within the five minutes the cache answers; one second later it is asked.
  clock_.Advance(minutes(5) - seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(calls(), 1);
  EXPECT_NE(trace_.Text().find("Using cached user messages\n"), std::string::npos);
  // The expiry moment itself already counts as expired: at exactly five minutes the service is
  // asked again.
  clock_.Advance(seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(calls(), 2);

  // The unchanged list keeps its showing time: shown again at twelve hours.
  clock_.Set(sdk::ParseRFC3339(shownAt).value() + hours(12) - seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(StoredText(UserMessagesLastPrintedAt), shownAt);
  clock_.Advance(seconds(1));
  EXPECT_EQ(RunCheck(), kOneShown);
  // The check one second before twelve hours made the third call, because the list fetched at five
  // minutes had expired. The check at twelve hours used that fresh copy.
  EXPECT_EQ(calls(), 3);
}

TEST_F(UserMessages, OversizedListsAreFailedFetchesAndNeverStored) {
  Messages many(kMaxMessages + 1, UserMessage{.ID = "m", .Message = "x"});
  Messages long1{{.ID = "m", .Message = std::string(kMaxMessageBytes + 1, 'x')}};
  // This list keeps to the allowed number of messages, but each quote needs a backslash in JSON,
  // so 4000 characters take 8000 bytes and the encoded list grows too large.
  Messages huge(kMaxMessages, UserMessage{.ID = "m", .Message = std::string(4000, '"')});
  for (const Messages& answer : {many, long1, huge}) {
    Answer(answer);
    // An hour outlasts the five-minute pause after a failed fetch. Without it the second and third
    // lists would never be requested and the checks would prove nothing.
    clock_.Advance(hours(1));
    EXPECT_EQ(RunCheck(), "");
    EXPECT_EQ(StoredText(UserMessagesCacheKey), "<absent>");
    EXPECT_NE(StoredText(UserMessagesFailedAt), "<absent>");
  }
}

TEST_F(UserMessages, AnOversizedCachedListIsDroppedWhenRead) {
  Answer(kOne);
  RunCheck();
  // Brackets around blanks are valid JSON for an empty list, so only the size, two bytes over the
  // limit, can rule this text out.
  Store({{UserMessagesCacheKey, "[" + std::string(kMaxMessageListBytes, ' ') + "]"}});
  // Asked again; the list differs from the dropped one, so it shows.
  EXPECT_EQ(RunCheck(), kOneShown);
  EXPECT_EQ(StoredText(UserMessagesCacheKey), kOneJSON);
  EXPECT_EQ(calls(), 2);
}

TEST_F(UserMessages, ChangedListIsShownAtOnce) {
  Answer(kOne);
  RunCheck();
  // Ten minutes is past the cache period but far short of twelve hours, so the second showing can
  // come only from the changed list.
  clock_.Advance(minutes(10));
  Answer(kTwo);
  EXPECT_EQ(RunCheck(), "Maintenance on Saturday.\n\nKubernetes 1.10 is here.\n\n");
  EXPECT_TRUE(StoredIsNow(UserMessagesLastPrintedAt));
  EXPECT_EQ(model::Encode(kTwo), StoredText(UserMessagesCacheKey));
}

TEST_F(UserMessages, ControlCharactersReachTheTerminalOnlyInAVisibleForm) {
  // The literal is split because a hex escape takes in every hex digit after it: "\x07b" would be
  // read as one character. Escape, bell, delete and the two-byte U+009B must come out as visible
  // text, while tab, newline and the accented letter pass unchanged.
  Answer(Messages{{.ID = "x",
                   .Message = "a\x1b]0;owned\x07"
                              "b\x7f\xc2\x9b"
                              "2Jc\td\ne \xc3\xa9"}});
  EXPECT_EQ(RunCheck(), R"(a\x1b]0;owned\x07b\x7f\u009b2Jc)"
                        "\td\ne \xc3\xa9\n\n");
}

TEST_F(UserMessages, EmptyListShowsNothingAndKeepsTheShowingTime) {
  Store({{UserMessagesLastPrintedAt, "2020-01-01T00:00:00Z"}, {UserMessagesCacheKey, "[]"}});
  Answer(Messages{});
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(calls(), 1);
  EXPECT_EQ(StoredText(UserMessagesCacheKey), "[]");
  EXPECT_EQ(StoredText(UserMessagesLastPrintedAt), "2020-01-01T00:00:00Z");
}

TEST_F(UserMessages, FailedFetchLeavesTheCacheAndIsNotRetriedForFiveMinutes) {
  Store({{UserMessagesCacheKey, kOneJSON}, {UserMessagesCacheExpiresAt, "2020-01-01T00:00:00Z"}});
  Answer(sdk::Error("unable to connect to https://containers.test/v1/messages"));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(StoredText(UserMessagesCacheKey), kOneJSON);
  EXPECT_EQ(StoredText(UserMessagesCacheExpiresAt), "2020-01-01T00:00:00Z");
  EXPECT_FALSE(Stored().contains(UserMessagesLastPrintedAt));
  // The mark holds the time and the base URL, which ties the pause to the endpoint that failed.
  const std::string mark = StoredText(UserMessagesFailedAt);
  EXPECT_EQ(mark, Now() + " https://containers.test/v1");

  clock_.Advance(minutes(5) - seconds(1));
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(calls(), 1);
  // Another endpoint (say, after "init" chose one) is asked at once.
  service_.baseURL = "https://containers.other.test/v1";
  EXPECT_EQ(RunCheck(), "");
  EXPECT_EQ(calls(), 2);

  service_.baseURL = "https://containers.test/v1";
  // There is one mark for all endpoints, so the first endpoint's is put back before testing that
  // its pause ends at exactly five minutes.
  Store({{UserMessagesFailedAt, mark}});
  clock_.Advance(seconds(1));
  Answer(kOne);
  EXPECT_EQ(RunCheck(), kOneShown);
  EXPECT_EQ(calls(), 3);
  // A successful fetch blanks the mark but leaves its key in the store.
  EXPECT_EQ(StoredText(UserMessagesFailedAt), "");
}

TEST_F(UserMessages, UnusableCacheAsksTheService) {
  // The far-off expiry in the first and third rows makes the list itself the reason for asking; in
  // the second the list is good and the expiry unreadable.
  const std::pair<const char*, const char*> caches[] = {
      {"not json", "2999-01-01T00:00:00Z"},
      {kOneJSON, "soon"},
      {R"({"id":"m1"})", "2999-01-01T00:00:00Z"},
  };
  Answer(kOne);
  for (const auto& [list, expiresAt] : caches) {
    // Drops what the previous pass stored; its showing time could otherwise keep the same list
    // from being shown again.
    pluginFile_.reset();
    Store({{UserMessagesCacheKey, list}, {UserMessagesCacheExpiresAt, expiresAt}});
    const int before = calls();
    EXPECT_EQ(RunCheck(), kOneShown) << list << " " << expiresAt;
    EXPECT_EQ(calls(), before + 1);
    EXPECT_EQ(StoredText(UserMessagesCacheKey), kOneJSON);
  }
}

}  // namespace
}  // namespace cs
