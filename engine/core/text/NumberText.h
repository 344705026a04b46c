#pragma once

// Numbers and vectors to and from text. A parser reports through end where it
// stopped reading; a null text reads as 0 and leaves end alone. The W forms
// read 16-bit text.

#include "engine/core/base/Types.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"

namespace qe {

// Zero-padded lower-case hex; a negative value prints its 32-bit pattern.
string makeHexString(s32 value);
stringw makeHexStringW(s32 value);

// Decimal text in groups of three, 1234567 -> "1,234,567". Values from -999
// to 999, or a zero separator, print plainly.
stringw formatIntegerWithSeparator(s32 value, wchar separator);

// Signed decimal. Overflow clamps to INT32_MAX and stops reading after the
// offending digit; no digits read as 0.
s32 parseInt(const char* text, const char** end = nullptr);
s32 parseIntW(const wchar* text, const wchar** end = nullptr);

// Hex digits of either case, no prefix. Too many significant digits clamp to
// 0xFFFFFFFF, leaving the ninth unread.
u32 parseHex(const char* text, const char** end = nullptr);
u32 parseHexW(const wchar* text, const wchar** end = nullptr);

// Digits only, no sign or point; stops after a digit that overflows a float.
f32 parseUnsignedFloat(const char* text, const char** end = nullptr);
f32 parseUnsignedFloatW(const wchar* text, const wchar** end = nullptr);

// "-12.5e3" style: an optional "-" (no blanks, no "+"), digits, an optional
// fraction and an optional exponent.
f32 parseFloat(const char* text, const char** end = nullptr);
f32 parseFloatW(const wchar* text, const wchar** end = nullptr);

// The first two (three) numbers found in the text, whatever lies between them:
// "1.5;-2" and "x=3 y=4" both work. Missing components are 0.
vector2d parseVector2d(const char* text);
vector2d parseVector2dW(const wchar* text);
vector3d parseVector3d(const char* text);
vector3d parseVector3dW(const wchar* text);

} // namespace qe
