/*
 * Prints a detail block in the order given, one Say per detail, with the tabs between label and
 * value.
 */
#include "plugin/commands/output/output.h"

#include "sdk/terminal/color.h"

namespace cs::commands {

void PrintDetails(const std::vector<Detail>& details, sdk::terminal::UI& ui) {
  for (const auto& detail : details) {
    ui.Say(sdk::terminal::EntityNameColor(detail.label) + std::string(detail.tabs, '\t') +
           GetDisplayParameter(detail.value));
  }
}

}  // namespace cs::commands
