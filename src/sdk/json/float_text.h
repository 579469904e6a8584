// FloatDigits: the decimal digits the JSON writer gives a double.
//
// Files this program rewrites keep their numbers byte for byte, so the
// digits are those of the Grisu2 method (Loitsch, "Printing Floating-Point
// Numbers Quickly and Accurately with Integers", PLDI 2010) in the form the
// files were always written in: they read back as the same double, and in
// rare cases are one digit longer than the shortest such digits.
#pragma once

#include <string>

namespace sdk::json {

// A positive finite `value` as `digits` * 10^`exponent`.
struct FloatDigits {
  std::string digits;
  int exponent = 0;
};
FloatDigits DigitsOf(double value);

}  // namespace sdk::json
