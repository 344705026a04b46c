#pragma once

// Readers of the small text files in which Linux describes itself
// (/etc/os-release, /proc/cpuinfo, /proc/meminfo). Their contents are
// outside data: every reader is bounded and answers "absent" for what it
// cannot read.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe::os {

// Up to maxBytes of the file at path; empty when it cannot be read.
string readSmallFile(const char* path, u32 maxBytes);

// The value of key in os-release text (lines KEY=value, the value plain or
// in single or double quotes, with backslash escapes inside double quotes);
// false when no line sets key.
bool osReleaseValue(const char* text, u32 length, const char* key, string& value);

// The whole-number part of the first "key : number" line (spaces and tabs
// around the colon are optional), as /proc/cpuinfo ("cpu MHz : 2400.000") and
// /proc/meminfo ("MemTotal: 16318632 kB") write them; false when no such
// line holds a number that fits.
bool keyedNumber(const char* text, u32 length, const char* key, u64& value);

// text as Latin-1 bytes, for X's STRING properties: units beyond Latin-1
// become '?', and the text ends at a zero unit.
string latin1Of(const stringw& text);

} // namespace qe::os
