#pragma once

// The engine's 16-bit text to and from UTF-8 std::string, for readable test
// expectations.

#include "engine/core/text/String.h"
#include "engine/core/text/Utf8.h"

#include <string>

namespace qe::test {

inline std::string narrowUtf8(const stringw& text)
{
    const string utf8 = toUtf8(text);
    return std::string(utf8.c_str(), utf8.size());
}

inline stringw widenUtf8(const std::string& text)
{
    return fromUtf8(text.c_str(), static_cast<u32>(text.size()));
}

} // namespace qe::test
