// Opening shared libraries at run time.
//
// Heavy libraries that only some commands need (libcurl, libzip) are not
// linked but opened on first use, so that process start-up never maps them.
#pragma once

#include <dlfcn.h>

#include <string>

#include "sdk/base/result.h"

namespace sdk {

// dlopen(`name`); the handle is never closed. The error reads
// "cannot load <name>: <reason>".
Result<void*> OpenSharedLibrary(const char* name);

// Points `target` at the symbol `name` of `library`. On failure leaves
// `target` alone, stores `name` in `missing` and returns false, so a chain
// of binds stops at the first missing symbol.
template <typename Function>
bool BindSymbol(void* library, const char* name, Function& target, std::string& missing) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    missing = name;
    return false;
  }
  target = reinterpret_cast<Function>(symbol);
  return true;
}

}  // namespace sdk
