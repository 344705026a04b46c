#pragma once

// Conversion between the engine's UTF-16 text and UTF-8 bytes, for talking to
// the operating system and for the log. Unlike the unit-by-unit conversion of
// `string` and `stringw`, this one decodes and encodes code points.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

// UTF-16 units to UTF-8 bytes. An unpaired surrogate becomes U+FFFD.
string toUtf8(const wchar* text, u32 length);
string toUtf8(const stringw& text);

// UTF-8 bytes to UTF-16 units. Every maximal ill-formed subsequence (stray
// continuation bytes, overlong forms, encoded surrogates, values beyond
// U+10FFFF, a sequence cut short) becomes one U+FFFD.
stringw fromUtf8(const char* bytes, u32 length);
stringw fromUtf8(const string& bytes);

} // namespace qe
