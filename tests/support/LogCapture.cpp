/*
 * Routes the logger's output into this capture while it lives, keeping each write as one entry
 * that text() joins in order.
 */
#include "tests/support/LogCapture.h"

#include "engine/core/system/Logger.h"

namespace qe::test {

LogCapture::LogCapture()
{
    Logger::setOutput(&LogCapture::collect, this);
}

LogCapture::~LogCapture()
{
    // Leaves no output installed, not any earlier one.
    Logger::setOutput(nullptr, nullptr);
}

std::string LogCapture::text() const
{
    std::string all;
    for (const std::string& line : m_lines)
        all += line;
    return all;
}

void LogCapture::collect(const char* bytes, u32 length, void* user)
{
    // user is the capture registered in the constructor.
    static_cast<LogCapture*>(user)->m_lines.emplace_back(bytes, length);
}

} // namespace qe::test
