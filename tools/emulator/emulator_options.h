// Command line of cs-emulator.
//
//   cs-emulator [--port N] [--url-file FILE] [--tls auto|CERT,KEY]
//               [--ca-file FILE] [--seed FILE] [--state FILE]
//               [--token-lifetime SECONDS]
//
// --port 0 (the default) lets the system pick a free port. Without --tls
// the emulator speaks plain HTTP. --tls auto makes a private authority and
// a server certificate at start-up and writes the authority to --ca-file
// (required then) so clients can trust it through SSL_CERT_FILE.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/base/result.h"

namespace emulator {

enum class TlsMode { Off, Auto, Files };

struct EmulatorOptions {
  int port = 0;
  std::string urlFile;
  TlsMode tls = TlsMode::Off;
  std::string certificateFile;  // TlsMode::Files
  std::string keyFile;          // TlsMode::Files
  std::string caFile;
  std::string seedFile;
  std::string stateFile;
  std::int64_t tokenLifetime = 3600;
  bool help = false;
};

// The usage text printed for --help and after a command-line error.
const char* EmulatorUsage();

sdk::Result<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args);

}  // namespace emulator
