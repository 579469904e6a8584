/*
 * Sorts errno values into the broader kinds that callers decide on.
 */
#include "sdk/base/result.h"

#include <cerrno>

namespace sdk {

ErrorKind ErrorKindOfErrno(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::NotFound;
    // A read-only file system (EROFS) counts as a refusal too.
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::Permission;
    case ETIMEDOUT:
      return ErrorKind::Timeout;
    case ECONNREFUSED:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EPIPE:
      return ErrorKind::Connection;
    case EINTR:
      return ErrorKind::Cancelled;
    // Zero and codes not listed above end up here.
    default:
      return ErrorKind::Other;
  }
}

}  // namespace sdk
