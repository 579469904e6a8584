#include "plugin/commands/output/display_parameter.h"

namespace cs::commands {

sdk::terminal::StyledText GetDisplayParameter(sdk::terminal::StyledText value) {
  if (value.Empty()) return "-";
  value.TrimFront(' ');
  value.TrimBack(' ');
  value.TrimFront('\t');
  return value;
}

}  // namespace cs::commands
