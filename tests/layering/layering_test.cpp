// The include directions of layers.txt, checked over every file of src/ and
// tools/: an #include "a/b.h" names a file of some layer, and that layer must
// be the including file's own or one it may use (directly or through the
// layers it uses). The diagram of ARCHITECTURE.md is the one drawn from
// layers.txt here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = CS_SOURCE_DIR;

using Layers = std::map<std::string, std::vector<std::string>>;

Layers readLayers() {
  Layers layers;
  std::ifstream in(kRoot / "layers.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::istringstream uses(line.substr(colon + 1));
    auto& list = layers[line.substr(0, colon)];
    for (std::string layer; uses >> layer;) list.push_back(layer);
  }
  return layers;
}

// The deepest layer folder that holds `file` (relative to the root), or "".
std::string layerOf(const Layers& layers, const std::string& file) {
  std::string best;
  for (const auto& [folder, uses] : layers) {
    if (file.rfind(folder + "/", 0) == 0 && folder.size() > best.size()) best = folder;
  }
  return best;
}

std::set<std::string> reachable(const Layers& layers, const std::string& layer) {
  std::set<std::string> seen{layer};
  std::vector<std::string> todo{layer};
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    auto it = layers.find(next);
    if (it == layers.end()) continue;
    for (const auto& used : it->second) {
      if (seen.insert(used).second) todo.push_back(used);
    }
  }
  return seen;
}

// Where an include resolves: the include directories src/ and tools/, then
// the including file's own folder, else the generated tree mirroring src/.
std::string resolve(const std::string& include, const fs::path& includer) {
  for (const char* base : {"src", "tools"}) {
    if (fs::exists(kRoot / base / include)) return std::string(base) + "/" + include;
  }
  const fs::path local = includer.parent_path() / include;
  if (fs::exists(kRoot / local)) return local.lexically_normal().generic_string();
  // Generated headers (the embedded catalogs) live in the build tree under
  // the folder names of src/.
  return "src/" + include;
}

TEST(Layering, TheFileNamesEveryLayerItUses) {
  const Layers layers = readLayers();
  ASSERT_FALSE(layers.empty());
  for (const auto& [layer, uses] : layers) {
    EXPECT_TRUE(fs::is_directory(kRoot / layer)) << layer;
    for (const auto& used : uses) EXPECT_TRUE(layers.count(used)) << layer << " uses " << used;
  }
}

TEST(Layering, EveryIncludeFollowsTheAllowedDirections) {
  const Layers layers = readLayers();
  const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::size_t checked = 0;
  for (const char* top : {"src", "tools"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      const fs::path file = fs::relative(entry.path(), kRoot);
      const std::string own = layerOf(layers, file.generic_string());
      ASSERT_FALSE(own.empty()) << file << " lies in no layer of layers.txt";
      const std::set<std::string> allowed = reachable(layers, own);
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, includeLine)) continue;
        const std::string include = match[1];
        if (include == "build_settings.h") continue;
        const std::string target = resolve(include, file);
        const std::string layer = layerOf(layers, target);
        EXPECT_TRUE(allowed.count(layer))
            << file << ":" << number << " (" << own << ") includes " << include << " of " << layer
            << ", which layers.txt does not let " << own << " use";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100u);
}

TEST(Layering, SdkNeverUsesThePlugInAndToolsNeverUseIt) {
  const Layers layers = readLayers();
  for (const auto& [layer, uses] : layers) {
    if (layer.rfind("src/sdk/", 0) != 0 && layer.rfind("tools/", 0) != 0 && layer != "src/model")
      continue;
    for (const auto& reached : reachable(layers, layer)) {
      EXPECT_EQ(reached.rfind("src/plugin", 0), std::string::npos)
          << layer << " reaches " << reached;
    }
  }
}

// A layer's name in the diagram: its folder without "src/" ("src" is main).
std::string shownName(const std::string& layer) {
  if (layer == "src") return "main";
  return layer.rfind("src/", 0) == 0 ? layer.substr(4) : layer;
}

// The layers floor by floor, highest first: a layer stands one floor above
// the highest layer it uses (a layer that uses none stands on floor 1), and
// each line names the layers it uses directly.
std::string drawDiagram(const Layers& layers) {
  std::map<std::string, int> floors;
  // layers.txt has no circle (the include check would not hold otherwise),
  // so this settles after at most as many rounds as there are layers.
  for (std::size_t round = 0; round <= layers.size(); ++round) {
    for (const auto& [layer, uses] : layers) {
      int floor = 1;
      for (const auto& used : uses) floor = std::max(floor, floors[used] + 1);
      floors[layer] = floor;
    }
  }
  std::vector<std::pair<int, std::string>> order;
  std::size_t width = 0;
  for (const auto& [layer, floor] : floors) {
    order.emplace_back(-floor, layer);
    width = std::max(width, shownName(layer).size());
  }
  std::sort(order.begin(), order.end());
  std::ostringstream out;
  for (const auto& [negativeFloor, layer] : order) {
    const std::string name = shownName(layer);
    out << std::setw(2) << -negativeFloor << "  " << name;
    const auto& uses = layers.at(layer);
    if (!uses.empty()) {
      out << std::string(width - name.size(), ' ') << "  ->";
      for (const auto& used : uses) out << " " << shownName(used);
    }
    out << "\n";
  }
  return out.str();
}

TEST(Layering, TheArchitectureDiagramIsTheOneOfLayersTxt) {
  std::ifstream in(kRoot / "ARCHITECTURE.md");
  std::ostringstream text;
  text << in.rdbuf();
  const std::string document = text.str();
  const std::string opening = "```text layers\n";
  const auto begin = document.find(opening);
  ASSERT_NE(begin, std::string::npos) << "ARCHITECTURE.md has no ```text layers block";
  const auto end = document.find("```", begin + opening.size());
  ASSERT_NE(end, std::string::npos);
  const std::string drawn = drawDiagram(readLayers());
  EXPECT_EQ(document.substr(begin + opening.size(), end - begin - opening.size()), drawn)
      << "the block of ARCHITECTURE.md should read:\n"
      << drawn;
}

}  // namespace
