#pragma once
// Numbers from text, the one set of rules the whole program uses.
//
// Val: leading blanks and tabs, an optional sign, digits with an optional fraction and exponent
// (E or D), or "&H" hexadecimal / "&O" octal digits with an optional closing "&". Reading stops
// at the first character that does not fit; a text that does not begin with a number is 0.
// Hexadecimal and octal without the closing "&" and of at most four hex digits are 16-bit signed
// ("&HFFFF" is -1); with the "&" (or longer) they are 32-bit signed ("&HFFFF&" is 65535).
#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

double Val(std::string_view text);

// True when the whole text (blanks around it allowed) is one number in the forms Val reads.
bool IsNumeric(std::string_view text);

// Rounds to the nearest integer, ties to the even one, and clamps to the type's range.
int32_t RoundToLong(double value);
int16_t RoundToInteger(double value);

// The integer part (truncated toward zero), clamped to the type's range.
int32_t TruncToLong(double value);
int16_t TruncToInteger(double value);

// The decimal text of a number as the program writes it: integers without a fraction,
// other values with up to 7 significant digits, no exponent for ordinary magnitudes.
std::string NumberText(double value);

}  // namespace forms
