// Which exchanges the HTTP client sends again, after how long, and within
// which bounds: a canned transport answers, a fixed clock records the waits.
#include "sdk/rest/retry_policy.h"

#include <gtest/gtest.h>

#include <memory>

#include "fakes/canned_transport.h"
#include "fakes/capturing_logger.h"
#include "fakes/fixed_clock.h"
#include "sdk/rest/failure_cause.h"
#include "sdk/rest/http_client.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

Error transportError(FailureCause cause) {
  Error error("transport said no", ErrorKind::Connection);
  TransportFacts facts;
  facts.host = "svc.example";
  error.cause = CauseWords(cause, facts);
  return error;
}

// One exchange's outcome: a status (with an optional Retry-After) or a
// transport failure.
struct Outcome {
  // Neither constructor is explicit, so a row may write {502} or {503, "3"}, and a bare cause
  // turns into an outcome too.
  Outcome(int answered, std::string wait = "") : status(answered), retryAfter(std::move(wait)) {}
  Outcome(FailureCause cause) : failure(cause) {}

  // Stays 0 for a transport failure, which is how the loop in the test tells the two kinds apart.
  int status = 0;
  std::string retryAfter;
  FailureCause failure = FailureCause::kUnknown;
};

struct RetryCase {
  const char* name;
  const char* method;
  // The transport goes on giving the last outcome when more exchanges are made than listed:
  // GetAtMostTwice lists one 503 and expects three exchanges.
  std::vector<Outcome> outcomes;
  size_t sent;                      // exchanges made
  std::vector<milliseconds> waits;  // with no jitter
};

class RetryTable : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryTable, SendsAgainOnlyWhatIsSafe) {
  const RetryCase& c = GetParam();
  // Neither the clock nor the logger is passed to the client, yet the waits and trace lines are
  // read from them, so both have to be in scope while Do runs.
  fakes::FixedClock clock;
  fakes::CapturingLogger trace;
  auto transport = std::make_shared<fakes::CannedTransport>();
  for (const auto& outcome : c.outcomes) {
    if (outcome.status == 0) {
      transport->Fail(transportError(outcome.failure));
      continue;
    }
    Header header;
    if (!outcome.retryAfter.empty()) AddHeader(header, "Retry-After", outcome.retryAfter);
    transport->Answer(outcome.status, "", "", header);
  }
  HTTPClient client(transport, 60s);
  RetryPolicy policy;
  policy.jitter = [] { return 0.0; };
  client.SetRetryPolicy(policy);
  HTTPRequest request;
  request.method = c.method;
  request.url = "https://svc.example/v1/clusters";
  (void)client.Do(request);
  EXPECT_EQ(transport->Requests().size(), c.sent);
  EXPECT_EQ(clock.Sleeps(), c.waits);
  // A trace line for every retry.
  size_t lines = 0;
  // The search goes on from at + 1 to get past the last hit; from at itself the loop would not
  // end.
  for (size_t at = trace.Text().find("Retrying "); at != std::string::npos;
       at = trace.Text().find("Retrying ", at + 1))
    ++lines;
  EXPECT_EQ(lines, c.waits.size()) << trace.Text();
}

const Outcome ok{200};
const Outcome unavailable{503};
const Outcome refused{FailureCause::kConnectionRefused};
const Outcome dropped{FailureCause::kConnectionDropped};

// A GET or HEAD goes again after 429, 502, 503, 504 and a refused or dropped connection, but not
// after 404, 500, a timeout or an expired certificate. Of the writing methods here only the
// refused PUT is repeated, as no request got through. Without a usable Retry-After the waits are
// 500 ms, then 1000 ms, and two retries are the limit. A Retry-After of 10 s is waited for; 11 s
// ends the matter after one exchange. The date row gives 4000 ms because the fixed clock stands at
// 08:00:00.
INSTANTIATE_TEST_SUITE_P(
    Retries, RetryTable,
    ::testing::Values(
        RetryCase{"GetAfter503", "GET", {unavailable, ok}, 2, {500ms}},
        RetryCase{"HeadAfter502", "HEAD", {{502}, ok}, 2, {500ms}},
        RetryCase{"GetAfter504And429", "GET", {{504}, {429}, ok}, 3, {500ms, 1000ms}},
        RetryCase{"GetAtMostTwice", "GET", {unavailable}, 3, {500ms, 1000ms}},
        RetryCase{"GetNotAfter500", "GET", {{500}}, 1, {}},
        RetryCase{"GetNotAfter404", "GET", {{404}}, 1, {}},
        RetryCase{"GetAfterRefused", "GET", {refused, ok}, 2, {500ms}},
        RetryCase{"GetAfterDropped", "GET", {dropped, ok}, 2, {500ms}},
        RetryCase{"GetNotAfterTimeout", "GET", {Outcome(FailureCause::kTimedOut)}, 1, {}},
        RetryCase{
            "GetNotAfterCertificate", "GET", {Outcome(FailureCause::kCertificateExpired)}, 1, {}},
        RetryCase{"PostNotAfter503", "POST", {unavailable}, 1, {}},
        RetryCase{"DeleteNotAfter429", "DELETE", {{429}}, 1, {}},
        RetryCase{"PutAfterRefused", "PUT", {refused, ok}, 2, {500ms}},
        RetryCase{"PatchNotAfterDropped", "PATCH", {dropped}, 1, {}},
        RetryCase{"RetryAfterSeconds", "GET", {{503, "3"}, ok}, 2, {3000ms}},
        RetryCase{
            "RetryAfterDate", "GET", {{429, "Fri, 15 Jan 2027 08:00:04 GMT"}, ok}, 2, {4000ms}},
        RetryCase{"RetryAfterUnreadableBacksOff", "GET", {{503, "soon"}, ok}, 2, {500ms}},
        RetryCase{"RetryAfterTenSeconds", "GET", {{503, "10"}, ok}, 2, {10000ms}},
        RetryCase{"RetryAfterBeyondTheCap", "GET", {{503, "11"}, ok}, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RetryPolicy, BackOffIsJitteredUpToHalfAgain) {
  fakes::FixedClock clock;
  auto transport = std::make_shared<fakes::CannedTransport>();
  transport->Answer(503, "");
  HTTPClient client(transport);
  RetryPolicy policy;
  policy.jitter = [] { return 0.999; };
  client.SetRetryPolicy(policy);
  (void)client.Do(HTTPRequest{});
  // 0.999 adds just under half: 500 ms becomes 749.75 and 1000 ms becomes 1499.5, both cut down to
  // whole milliseconds.
  EXPECT_EQ(clock.Sleeps(), (std::vector<milliseconds>{749ms, 1499ms}));
}

TEST(RetryPolicy, AnswerAskingForTooLongIsReturnedWithTheWait) {
  fakes::FixedClock clock;
  auto transport = std::make_shared<fakes::CannedTransport>();
  Header header;
  AddHeader(header, "Retry-After", "120");
  transport->Answer(503, "busy", "", header);
  HTTPClient client(transport);
  auto answer = client.Do(HTTPRequest{});
  // A 503 is an answer, not an error, so the caller gets it together with the 120 s that were not
  // waited for.
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer->statusCode, 503);
  EXPECT_EQ(answer->retryAfterRefused, 120);
  EXPECT_TRUE(clock.Sleeps().empty());
}

TEST(RetryPolicy, RetriesStayWithinTheOverallLimitAndCanBeTurnedOff) {
  fakes::FixedClock clock;
  fakes::CapturingLogger trace;
  auto transport = std::make_shared<fakes::CannedTransport>();
  Header header;
  AddHeader(header, "Retry-After", "3");
  transport->Answer(503, "", "", header);
  // A wait of 3 s does not fit into a limit of 2 s.
  HTTPClient tight(transport, 2s);
  (void)tight.Do(HTTPRequest{});
  EXPECT_EQ(transport->Requests().size(), 1u);
  EXPECT_TRUE(clock.Sleeps().empty());
  EXPECT_NE(trace.Text().find("Not retrying GET"), std::string::npos) << trace.Text();
  // Every attempt is sent with what is left of the limit.
  EXPECT_EQ(transport->Requests()[0].timeout, 2000ms);

  RetryPolicy off;
  off.maxRetries = 0;
  HTTPClient once(transport, 60s);
  once.SetRetryPolicy(off);
  (void)once.Do(HTTPRequest{});
  // Both clients share the transport: one exchange comes from tight, one from once. A wait of 3 s
  // would fit into 60 s, so it is maxRetries = 0 that stops the second client.
  EXPECT_EQ(transport->Requests().size(), 2u);
}

TEST(RetryPolicy, FailuresKeepTheirCauseThroughTheClient) {
  fakes::FixedClock clock;
  auto transport = std::make_shared<fakes::CannedTransport>();
  transport->Fail(transportError(FailureCause::kHostNotResolved));
  HTTPClient client(transport);
  HTTPRequest request;
  request.url = "https://svc.example/v1";
  auto answer = client.Do(request);
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().Text(), "Get \"https://svc.example/v1\": transport said no");
  EXPECT_EQ(CauseOf(answer.error()), FailureCause::kHostNotResolved);
  EXPECT_EQ(answer.error().cause.values.at("Host"), "svc.example");
}

TEST(RetryPolicy, RetryAfterForms) {
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  struct Form {
    const char* text;
    // No value means the text could not be read, which differs from 0s, a wait that is already
    // over.
    std::optional<std::chrono::seconds> wait;
  };
  // Blanks around a number are dropped, and a huge count is held to 999'999'999 s. A date counts
  // from now, 08:00:30 less 08:00:00 being 30 s, and one in the past gives 0 instead of a negative
  // wait. A minus sign, a fraction, a zone other than GMT, an unknown month and the long weekday
  // form are not read.
  const Form forms[] = {
      {"0", 0s},
      {" 7 ", 7s},
      {"99999999999", 999'999'999s},
      // 1'800'000'000 is Fri, 15 Jan 2027 08:00:00 GMT.
      {"Fri, 15 Jan 2027 08:00:30 GMT", 30s},
      {"Sun, 06 Nov 1994 08:49:37 GMT", 0s},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1.5", std::nullopt},
      {"Fri, 15 Jan 2027 08:00:30 UTC", std::nullopt},
      {"Fri, 15 Foo 2027 08:00:30 GMT", std::nullopt},
      {"Friday, 15-Jan-27 08:00:30 GMT", std::nullopt},
  };
  for (const auto& form : forms) EXPECT_EQ(ParseRetryAfter(form.text, now), form.wait) << form.text;
}

}  // namespace
}  // namespace sdk::rest
