// The include directions of layers.txt, checked over every file of src/ and
// tools/: an #include "a/b.h" names a file of some layer, and that layer must
// be the including file's own or one it may use (directly or through the
// layers it uses).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

}  // namespace
