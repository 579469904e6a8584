// YamlBounds: the limits a YAML document from the user must keep before the
// reader builds its node tree.
//
// The document is walked once on the parser's event stream, which holds no
// tree: nesting (open sequences and maps) and nodes (scalars, nulls,
// collections, map keys included) are counted with every alias standing for
// the whole node it refers to, so an alias structure that would expand
// exponentially ("billion laughs") or refers to the node it sits in is
// refused after a handful of events instead of being expanded. The walk
// stops at the first limit passed.
//
// The reader's scanner holds every token of a flow collection (and of a line
// that may still turn out to be a key) before the first event of it is
// seen: a 1 MiB line of "[" held about 145 MiB. Each such token starts with,
// or is ended by, one of the indicator characters []{},?:&*!'"#, so a
// document with more than MaxYamlIndicators of them is refused before the
// scanner runs. A document within the node bound needs at most a few per
// node; only one stuffed with punctuation reaches this bound first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "sdk/base/result.h"

namespace cs::commands {

// Largest file the commands read as YAML: 1 MiB.
inline constexpr std::size_t MaxYamlBytes = std::size_t{1} << 20;
// Deepest nesting of sequences and maps, aliases resolved.
inline constexpr std::size_t MaxYamlDepth = 64;
// Most nodes of one document, aliases resolved.
inline constexpr std::size_t MaxYamlNodes = 10000;
// Most indicator characters of one document, counted as written.
inline constexpr std::size_t MaxYamlIndicators = 8 * MaxYamlNodes;

// Ok when the first document of `text` keeps MaxYamlDepth and MaxYamlNodes.
// A breach is an error whose text starts with `subject` ("The file a.yml",
// "The YAML document") and names the limit; a document the parser cannot
// read yields the parser's own error text.
sdk::Status CheckYamlBounds(std::string_view text, std::string_view subject);

// The error for a file longer than MaxYamlBytes.
sdk::Error YamlFileTooLarge(std::string_view subject);

}  // namespace cs::commands
