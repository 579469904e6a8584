#include "sdk/rest/body_limit.h"

#include <gtest/gtest.h>

namespace sdk::rest {
namespace {

TEST(BodyLimitTest, SuccessBodiesAreRefusedAndErrorBodiesCutAtTheirLimit) {
  BodyLimit limit(BodyLimits{10, 4});
  limit.Start(200);
  EXPECT_EQ(limit.Accept(6), BodyLimit::Verdict::kKeep);
  EXPECT_EQ(limit.Accept(4), BodyLimit::Verdict::kKeep);
  EXPECT_EQ(limit.Accept(1), BodyLimit::Verdict::kRefuse);
  EXPECT_TRUE(limit.Refused());
  EXPECT_EQ(limit.RefusedText(), "response body exceeds the limit of 10 bytes");

  // A new status line ("100 Continue", then the answer) starts over.
  limit.Start(404);
  EXPECT_FALSE(limit.Refused());
  EXPECT_EQ(limit.Accept(3), BodyLimit::Verdict::kKeep);
  EXPECT_EQ(limit.Accept(3), BodyLimit::Verdict::kCut);
  EXPECT_EQ(limit.KeepBytes(), 1u);
  EXPECT_TRUE(limit.Cut());
  EXPECT_EQ(BodyLimit().RefusedText(), "response body exceeds the limit of 256 MiB");

  // An announced length: only a success answer beyond its limit is refused.
  limit.Start(200);
  EXPECT_EQ(limit.Announce(10), BodyLimit::Verdict::kKeep);
  EXPECT_FALSE(limit.Refused());
  EXPECT_EQ(limit.Announce(11), BodyLimit::Verdict::kRefuse);
  EXPECT_TRUE(limit.Refused());
  limit.Start(500);
  EXPECT_EQ(limit.Announce(1000), BodyLimit::Verdict::kKeep);
}

TEST(BodyLimitTest, ShownErrorBodyKeepsWholeCharactersAndSaysItWasCut) {
  const std::string note = " ... (cut: the error body is longer than 4 KiB)";
  EXPECT_EQ(ShownErrorBody("short"), "short");
  EXPECT_EQ(ShownErrorBody("short", true), "short" + note);
  EXPECT_EQ(ShownErrorBody(std::string(5000, 'a')), std::string(4096, 'a') + note);
  // A three-byte character across the 4 KiB mark is left out whole.
  const std::string body = std::string(4095, 'a') + "\xe4\xb8\xad" + "tail";
  EXPECT_EQ(ShownErrorBody(body), std::string(4095, 'a') + note);
}

}  // namespace
}  // namespace sdk::rest
