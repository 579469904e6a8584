/*
 * Scans a list of texts from the front and stops at the first match; an empty list gives false.
 */
#include "plugin/commands/output/argument_search.h"

#include <algorithm>

namespace cs::commands {

bool IsFlag(models::SwitchFlag flag, const std::vector<std::string>& args) {
  // Both spellings are built once, ahead of the scan, instead of anew for each element.
  const std::string single = "-" + std::string(flag.LongName());
  const std::string dual = "--" + std::string(flag.LongName());
  return std::any_of(args.begin(), args.end(),
                     [&](const std::string& arg) { return arg == single || arg == dual; });
}

bool StringInSlice(std::string_view text, const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace cs::commands
