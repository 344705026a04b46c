#pragma once

// Numbers and vectors to and from text. Every parser takes an optional
// out-pointer that receives the position just after what was read; a null
// text yields 0 and sets nothing. The W forms read 16-bit text.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"

namespace qe {

// Eight lower-case hexadecimal digits of the 32-bit two's complement.
string makeHexString(s32 value);
stringw makeHexStringW(s32 value);

// Decimal text with the separator before every group of three digits that has
// digits to its left (1234567 -> "1,234,567"). Values within -999..999, or a
// separator of 0, print plainly.
stringw formatIntegerWithSeparator(s32 value, wchar separator);

// An optional "-" or "+", then decimal digits. A value past 2147483647 stops
// at 2147483647 just after the digit that overflowed; no digits give 0.
s32 parseInt(const char* text, const char** end = nullptr);
s32 parseIntW(const wchar* text, const wchar** end = nullptr);

// Hexadecimal digits of either case, no prefix. Nine or more significant
// digits give 4294967295, stopping at the ninth.
u32 parseHex(const char* text, const char** end = nullptr);
u32 parseHexW(const wchar* text, const wchar** end = nullptr);

// Decimal digits only; stops just after a digit that overflows the float range.
f32 parseUnsignedFloat(const char* text, const char** end = nullptr);
f32 parseUnsignedFloatW(const wchar* text, const wchar** end = nullptr);

// An optional "-" (no blanks, no "+"), digits, an optional fraction after
// ".", and an optional exponent after "e" or "E".
f32 parseFloat(const char* text, const char** end = nullptr);
f32 parseFloatW(const wchar* text, const wchar** end = nullptr);

// The first two (three) numbers in the text; anything but "-" and digits
// separates them ("1.5;-2", "x=3 y=4"); missing components stay 0.
vector2d parseVector2d(const char* text);
vector2d parseVector2dW(const wchar* text);
vector3d parseVector3d(const char* text);
vector3d parseVector3dW(const wchar* text);

} // namespace qe
