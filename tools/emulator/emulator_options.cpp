/*
 * Turns the argument list into an EmulatorOptions value in one pass from left to right, or into an
 * error at the first argument it cannot use. The value of an option comes from the same argument
 * after an equals sign or from the next argument, and the branch for that option checks and stores
 * it. The rule that ties --tls auto to --ca-file is checked after the loop, so the two may come in
 * either order.
 */
#include "emulator/emulator_options.h"

#include <algorithm>
#include <charconv>

#include "sdk/base/text_parsing.h"

namespace emulator {
namespace {

bool ParseInteger(const std::string& text, std::int64_t& out) {
  auto value = sdk::ParseInteger(text);
  if (value) out = *value;
  return value.has_value();
}

}  // namespace

const char* EmulatorUsage() {
  return "usage: cs-emulator [--port N] [--url-file FILE] [--tls auto|CERT,KEY] [--ca-file FILE]\n"
         "                   [--seed FILE] [--state FILE] [--token-lifetime SECONDS]\n";
}

sdk::Result<EmulatorOptions> ParseEmulatorOptions(const std::vector<std::string>& args) {
  EmulatorOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after a help request, so a later bad option still yields an error.
      options.help = true;
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    // The first equals sign splits, so --seed=a=b gives the value a=b.
    if (auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      inlineValue = true;
    }
    static const std::vector<std::string> known = {
        "--port", "--url-file", "--tls", "--ca-file", "--seed", "--state", "--token-lifetime"};
    if (std::find(known.begin(), known.end(), name) == known.end())
      return sdk::Error("unknown option " + arg);
    if (!inlineValue) {
      if (i + 1 >= args.size()) return sdk::Error("option " + name + " needs a value");
      // Moves the loop past the value, which is taken as it stands even if it begins with dashes.
      value = args[++i];
    }
    if (name == "--port") {
      std::int64_t port = 0;
      if (!ParseInteger(value, port) || port < 0 || port > 65535)
        return sdk::Error("invalid port " + value);
      options.port = static_cast<int>(port);
    } else if (name == "--url-file") {
      options.urlFile = value;
    } else if (name == "--tls") {
      if (value == "auto") {
        options.tls = TlsMode::Auto;
      } else {
        auto comma = value.find(',');
        // Both sides of the comma must have text: "a.pem,k.pem" passes, "a.pem," does not.
        if (comma == std::string::npos || comma == 0 || comma + 1 == value.size())
          return sdk::Error("--tls takes auto or CERT,KEY");
        options.tls = TlsMode::Files;
        options.certificateFile = value.substr(0, comma);
        options.keyFile = value.substr(comma + 1);
      }
    } else if (name == "--ca-file") {
      options.caFile = value;
    } else if (name == "--seed") {
      options.seedFile = value;
    } else if (name == "--state") {
      options.stateFile = value;
    } else if (name == "--token-lifetime") {
      if (!ParseInteger(value, options.tokenLifetime))
        return sdk::Error("invalid token lifetime " + value);
    }
  }
  if (options.tls == TlsMode::Auto && options.caFile.empty())
    return sdk::Error("--tls auto needs --ca-file to hand the authority to clients");
  return options;
}

}  // namespace emulator
