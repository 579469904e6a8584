/*
 * Turns a failed dlopen into an Error that carries the loader's reason.
 */
#include "sdk/base/shared_library.h"

namespace sdk {

Result<void*> OpenSharedLibrary(const char* name) {
  void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    // Read at once, since a later dl call may replace it.
    const char* reason = dlerror();
    return Error(std::string("cannot load ") + name + ": " + (reason ? reason : "unknown error"));
  }
  return handle;
}

}  // namespace sdk
