#include "sdk/rest/curl_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace sdk::rest {
namespace {

// Loading libcurl switches GnuTLS's implicit initialisation off for the
// load only: a child process started afterwards (the host CLI) must find
// the environment as the user left it. Each case runs in a fresh process,
// where libcurl is not loaded yet.
TEST(CurlLibraryDeathTest, LoadingLeavesTheEnvironmentAsItWas) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* kName = "GNUTLS_NO_IMPLICIT_INIT";
  for (const char* before : {static_cast<const char*>(nullptr), "0"}) {
    EXPECT_EXIT(
        {
          if (before == nullptr) {
            ::unsetenv(kName);
          } else {
            ::setenv(kName, before, 1);
          }
          const bool loaded = LoadCurl().ok();
          const char* after = std::getenv(kName);
          const bool same = before == nullptr ? after == nullptr
                                              : after != nullptr && std::strcmp(after, before) == 0;
          std::exit(loaded && same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "")
        << (before ? before : "(unset)");
  }
}

}  // namespace
}  // namespace sdk::rest
