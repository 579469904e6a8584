#include "plugin/commands/output/write_json.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes/string_ui.h"
#include "model/json_codec.h"
#include "model/kube_version.h"
#include "model/machine_type.h"

namespace cs::commands {
namespace {

TEST(WriteJSONTest, FourBlankIndentAndNoTrailingLineBreak) {
  fakes::StringUI ui;
  WriteJSON(std::vector<model::KubeVersion>{{1, 7, 4, true}}, *ui);
  EXPECT_EQ(ui.Output(),
            "[\n    {\n        \"major\": 1,\n        \"minor\": 7,\n        \"patch\": 4,\n"
            "        \"default\": true\n    }\n]");
  ui.ClearOutput();
  WriteJSON(std::vector<model::KubeVersion>{}, *ui);
  EXPECT_EQ(ui.Output(), "null");
}

// A terminal acts on DEL and C1 codes too, so --json escapes them; the
// writer keeps its plain JSON form elsewhere (the host's files hold them raw).
TEST(WriteJSONTest, EscapesDelAndC1ControlsForTheTerminalOnly) {
  struct Case {
    std::string name, json;
  } cases[] = {
      {"a\x7f"
       "b",
       "a\\u007fb"},
      {"\xc2\x80\xc2\x9b[2J", "\\u0080\\u009b[2J"},
      {"\x1b]0;x\x07", "\\u001b]0;x\\u0007"},
      {"caf\xc3\xa9 \xc2\xa0nbsp", "caf\xc3\xa9 \xc2\xa0nbsp"},  // é and U+00A0 stay
      {"cut \xc2", "cut \xef\xbf\xbd"},                          // repaired, not escaped
  };
  for (const auto& c : cases) {
    model::MachineType type;
    type.Name = c.name;
    fakes::StringUI ui;
    WriteJSON(type, *ui);
    EXPECT_NE(ui.Output().find("\"name\": \"" + c.json + "\""), std::string::npos) << ui.Output();
    std::ostringstream plain;
    model::WriteJSON(plain, type, -1);
    EXPECT_EQ(plain.str().find("\\u007f"), std::string::npos);
    EXPECT_EQ(plain.str().find("\\u0080"), std::string::npos);
  }
}

}  // namespace
}  // namespace cs::commands
