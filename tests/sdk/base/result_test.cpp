/*
 * Checks how errors get their kind and carry extra data: errno values map to kinds, file system
 * calls return errors with the kind already set, and a typed detail survives copying into a
 * Status.
 */
#include "sdk/base/result.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fakes/temp_velmora_home.h"
#include "sdk/base/file_system.h"

namespace sdk {
namespace {

TEST(ErrorKindTest, SystemErrorCodes) {
  const std::pair<int, ErrorKind> cases[] = {
      {ENOENT, ErrorKind::NotFound},       {ENOTDIR, ErrorKind::NotFound},
      {EACCES, ErrorKind::Permission},     {EPERM, ErrorKind::Permission},
      {ETIMEDOUT, ErrorKind::Timeout},     {ECONNREFUSED, ErrorKind::Connection},
      {ECONNRESET, ErrorKind::Connection}, {EINTR, ErrorKind::Cancelled},
      {ENOSPC, ErrorKind::Other},
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(ErrorKindOfErrno(code), kind) << code;
}

TEST(ErrorKindTest, TheFileSystemSetsTheKindWhereTheErrorIsMade) {
  fakes::TempVelmoraHome home;
  auto missing = Files().ReadFile(home.Root() + "/absent.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Kind(), ErrorKind::NotFound);
  EXPECT_NE(missing.error().Text().find("absent.json"), std::string::npos);

  // A directory below a regular file cannot be made.
  ASSERT_TRUE(Files().WriteFileAtomic(home.Root() + "/file", "x", 0600).ok());
  // The parent "file" exists but is no directory. That counts as NotFound, as ENOTDIR does in the
  // table above.
  auto made = Files().MakeDirectories(home.Root() + "/file/sub", 0700);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().Kind(), ErrorKind::NotFound) << made.error().Text();
}

TEST(ErrorDetailTest, ADetailComesBackOnlyAsItsOwnTypeAndTravelsWithCopies) {
  struct Record {
    int code;
  };
  const Error plain("boom");
  EXPECT_EQ(plain.Detail<Record>(), nullptr);

  Error made = Error("boom", ErrorKind::HTTPStatus).WithDetail(Record{7});
  ASSERT_NE(made.Detail<Record>(), nullptr);
  EXPECT_EQ(made.Detail<Record>()->code, 7);
  // The stored type decides, not its content: Record holds just an int, yet asking for int gives
  // null.
  EXPECT_EQ(made.Detail<int>(), nullptr);

  const Status copied = made;
  ASSERT_NE(copied.error().Detail<Record>(), nullptr);
  EXPECT_EQ(copied.error().Detail<Record>()->code, 7);
  // Equality is text and kind.
  EXPECT_EQ(copied.error(), Error("boom", ErrorKind::HTTPStatus));
  // Both texts are "boom", so the kind alone makes them differ. The detail takes no part in
  // equality, as the comparison before this one shows.
  EXPECT_FALSE(copied.error() == plain);
}

}  // namespace
}  // namespace sdk
