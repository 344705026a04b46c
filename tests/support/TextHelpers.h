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

// UTF-16LE bytes (what XmlWriter writes) as UTF-8; an odd last byte is
// dropped.
inline std::string utf16LeToUtf8(const std::string& bytes)
{
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    const string utf8 = toUtf8(wide.c_str(), static_cast<u32>(wide.size()));
    return std::string(utf8.c_str(), utf8.size());
}

} // namespace qe::test
