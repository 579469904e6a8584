#include "plugin/commands/output/display_parameter.h"

namespace cs::commands {

std::string GetDisplayParameter(std::string_view value) {
  if (value.empty()) return "-";
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  while (!value.empty() && value.front() == '\t') value.remove_prefix(1);
  return std::string(value);
}

}  // namespace cs::commands
