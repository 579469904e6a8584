// Unicode-aware letter case for names the user types (plug-in repository
// names): "VELMORA" finds "Velmora", and so do names outside ASCII.
// Text is UTF-8; a byte that does not start a valid sequence stands for
// itself and only matches itself.
#pragma once

#include <string>
#include <string_view>

namespace sdk::configuration {

// Whether the two texts are equal under simple Unicode case folding.
bool EqualFold(std::string_view a, std::string_view b);
// The text with every letter mapped to lower case.
std::string ToLower(std::string_view text);

}  // namespace sdk::configuration
