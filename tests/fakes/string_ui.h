// StringUI: a terminal UI over string streams for tests.
//
// Answers to prompts come from the text given at construction (one line per
// answer, each ending in "\n"); everything written is collected in Output().
// Colour is switched off so output compares byte for byte; piped answers are
// echoed as they are for any non-terminal input.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "sdk/terminal/color.h"
#include "sdk/terminal/ui.h"

namespace fakes {

class StringUI {
 public:
  explicit StringUI(std::string input = "",
                    sdk::terminal::ColorMode colors = sdk::terminal::ColorMode::kOff)
      : in_(std::move(input)), ui_(sdk::terminal::NewUI(in_, out_)) {
    sdk::terminal::ForceColorMode(colors);
  }

  sdk::terminal::UI& ui() { return *ui_; }
  sdk::terminal::UI* operator->() { return ui_.get(); }
  sdk::terminal::UI& operator*() { return *ui_; }

  std::string Output() const { return out_.str(); }
  void ClearOutput() { out_.str(""); }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  std::unique_ptr<sdk::terminal::UI> ui_;
};

}  // namespace fakes
