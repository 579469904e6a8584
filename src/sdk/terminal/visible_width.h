// VisibleWidth: the columns a text takes on a terminal.
//
// Every character of the three-byte UTF-8 range (U+0800 to U+FFFF: CJK,
// kana, Hangul, full-width forms) counts two columns; everything else one,
// each byte of an invalid sequence included. The text is taken as shown:
// StyledText's characters carry no colour sequences, so nothing is
// stripped first.
#pragma once

#include <cstddef>
#include <string_view>

namespace sdk::terminal {

size_t VisibleWidth(std::string_view text);

}  // namespace sdk::terminal
