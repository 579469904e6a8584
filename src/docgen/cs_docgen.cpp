// cs-docgen: writes the manual pages and shell completion scripts of the
// plug-in from its command table, in English, below an output directory:
//
//   share/man/man1/vk-cs.1, share/man/man1/vk-cs-<command>.1,
//   share/man/man1/container-service.1
//   share/bash-completion/completions/container-service
//   share/zsh/vendor-completions/_container_service
//   share/fish/vendor_conf.d/container-service.fish
//
//   cs-docgen <output directory> <version>
//
// The build runs it after every change of the table, so the pages and the
// scripts cannot drift from the help.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "docgen/completion_script.h"
#include "docgen/man_page.h"
#include "plugin/i18n/detector.h"
#include "plugin/i18n/translate.h"
#include "plugin/models/command_table.h"

namespace {

namespace fs = std::filesystem;

// The pages and scripts are always English, whatever the build machine's locale.
class EnglishOnly : public cs::i18n::Detector {
 public:
  std::string DetectLanguage() const override { return "en"; }
  std::string DetectLocale() const override { return "en-US"; }
};

bool write(const fs::path& path, const std::string& content) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) {
    std::fprintf(stderr, "cs-docgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cs-docgen <output directory> <version>\n");
    return 2;
  }
  if (auto english = cs::i18n::Init("en_US", EnglishOnly()); !english) {
    std::fprintf(stderr, "cs-docgen: %s\n", english.error().Text().c_str());
    return 1;
  }
  std::vector<cs::models::CommandDefinition> commands = cs::models::BuildCLICommands();
  std::sort(commands.begin(), commands.end(), cs::models::NameSorter());

  const fs::path share = fs::path(argv[1]) / "share";
  cs::docgen::ManPageSource source{argv[2], cs::models::Namespaces().front().Description};
  bool ok = write(share / "man/man1" / cs::docgen::NamespacePageName(),
                  cs::docgen::NamespaceManPage(commands, source));
  for (const auto& command : commands) {
    ok = write(share / "man/man1" / cs::docgen::CommandPageName(command.Name),
               cs::docgen::CommandManPage(command, source)) &&
         ok;
  }
  ok = write(share / "man/man1" / cs::docgen::ProgramPageName(),
             cs::docgen::ProgramManPage(source)) &&
       ok;
  ok = write(share / "bash-completion/completions/container-service",
             cs::docgen::BashCompletion(commands)) &&
       ok;
  ok = write(share / "zsh/vendor-completions/_container_service",
             cs::docgen::ZshCompletion(commands)) &&
       ok;
  ok = write(share / "fish/vendor_conf.d/container-service.fish",
             cs::docgen::FishCompletion(commands)) &&
       ok;
  return ok ? 0 : 1;
}
