#include "plugin/commands/handlers/yaml_bounds.h"

#include <fmt/format.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace cs::commands {

namespace {

// Raised inside the parser's callbacks, which cannot return a value, to stop
// the walk at the first breach; caught in CheckYamlBounds and never leaves it.
struct BoundBreached {
  std::string reason;
};

// Counts what the event stream would build. A collection's shape (its node
// count and the nesting it adds) is known at its end; an alias to an anchor
// that has not ended yet refers to a node it is part of.
class BoundsCounter : public YAML::EventHandler {
 public:
  void OnDocumentStart(const YAML::Mark&) override {}
  void OnDocumentEnd() override {}
  void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override { leaf(anchor); }
  void OnScalar(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                const std::string&) override {
    leaf(anchor);
  }
  void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
    auto found = shapes_.find(anchor);
    if (found == shapes_.end())
      throw BoundBreached{"holds an alias to a node that contains the alias itself"};
    add(found->second);
  }
  void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(anchor);
  }
  void OnSequenceEnd() override { close(); }
  void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(anchor);
  }
  void OnMapEnd() override { close(); }

 private:
  struct Shape {
    std::size_t nodes = 1;
    std::size_t depth = 0;  // levels of nesting the node adds: 0 for a scalar
  };
  struct OpenCollection {
    YAML::anchor_t anchor;
    std::size_t nodesBefore;  // nodes counted before this collection
    std::size_t childDepth = 0;
  };

  // Counts `shape` at the current place; the sums cannot overflow because
  // each is checked against its limit before it is made.
  void add(const Shape& shape) {
    if (shape.nodes > MaxYamlNodes - nodes_)
      throw BoundBreached{
          fmt::format("holds more than {} nodes once its aliases are resolved", MaxYamlNodes)};
    if (shape.depth > MaxYamlDepth - open_.size())
      throw BoundBreached{fmt::format("nests deeper than {} levels", MaxYamlDepth)};
    nodes_ += shape.nodes;
    if (!open_.empty()) open_.back().childDepth = std::max(open_.back().childDepth, shape.depth);
  }
  void leaf(YAML::anchor_t anchor) {
    add(Shape{});
    if (anchor != YAML::NullAnchor) shapes_[anchor] = Shape{};
  }
  void open(YAML::anchor_t anchor) {
    add(Shape{1, 1});
    open_.push_back({anchor, nodes_ - 1});
  }
  void close() {
    const OpenCollection done = open_.back();
    open_.pop_back();
    const Shape shape{nodes_ - done.nodesBefore, done.childDepth + 1};
    if (done.anchor != YAML::NullAnchor) shapes_[done.anchor] = shape;
    if (!open_.empty()) open_.back().childDepth = std::max(open_.back().childDepth, shape.depth);
  }

  std::size_t nodes_ = 0;
  std::vector<OpenCollection> open_;
  std::unordered_map<YAML::anchor_t, Shape> shapes_;
};

constexpr std::string_view kIndicators = "[]{},?:&*!'\"#";

std::size_t countIndicators(std::string_view text) {
  std::size_t count = 0;
  for (char c : text)
    if (kIndicators.find(c) != std::string_view::npos) ++count;
  return count;
}

}  // namespace

sdk::Status CheckYamlBounds(std::string_view text, std::string_view subject) {
  if (countIndicators(text) > MaxYamlIndicators)
    return sdk::Error(fmt::format("{} holds more than {} of the YAML indicators {}.", subject,
                                  MaxYamlIndicators, kIndicators));
  std::istringstream in{std::string(text)};
  BoundsCounter counter;
  try {
    YAML::Parser parser(in);
    parser.HandleNextDocument(counter);
  } catch (const BoundBreached& breach) {
    return sdk::Error(fmt::format("{} {}.", subject, breach.reason));
  } catch (const YAML::Exception& error) {
    return sdk::Error(error.what());
  }
  return sdk::Ok();
}

sdk::Error YamlFileTooLarge(std::string_view subject) {
  return sdk::Error(fmt::format("{} is larger than 1 MiB ({} bytes).", subject, MaxYamlBytes));
}

}  // namespace cs::commands
