// Base64 in the standard ("+/") and the URL-safe ("-_") alphabet, without
// line breaks.
//
// Encoding writes the "=" padding or leaves it out. Decoding is strict and
// all or nothing: with Padded the text must be whole groups of four, only the
// last of which may end in one or two "="; with Unpadded no "=" may appear and
// the length must be one an encoder produces (never 4k+1). Any character
// outside the alphabet (line breaks included) makes the result nullopt. The
// unused low bits of the last character are not checked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk {

enum class Base64Alphabet { Standard, URL };
enum class Base64Padding { Padded, Unpadded };

std::string EncodeBase64(std::string_view bytes, Base64Alphabet alphabet, Base64Padding padding);
std::optional<std::string> DecodeBase64(std::string_view text, Base64Alphabet alphabet,
                                        Base64Padding padding);

}  // namespace sdk
