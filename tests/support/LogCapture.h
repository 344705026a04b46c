#pragma once

// Takes over the logger's output while it lives, so that a test can check
// what was logged. One capture at a time.

#include "engine/core/base/Types.h"

#include <string>
#include <vector>

namespace qe::test {

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything written, prefixes and "\r\n" included.
    std::string text() const;

    // One entry per line written.
    const std::vector<std::string>& lines() const { return m_lines; }
    u32 lineCount() const { return static_cast<u32>(m_lines.size()); }

    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

    void clear() { m_lines.clear(); }

private:
    static void collect(const char* bytes, u32 length, void* user);

    std::vector<std::string> m_lines;
};

} // namespace qe::test
