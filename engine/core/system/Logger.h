#pragma once

// The process-wide logger. A message becomes one UTF-8 line on standard
// output: the level's prefix, the text verbatim (never a format string) and
// "\r\n". Unlocked: lines logged by two threads at once can mix.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

enum class LogLevel : s32
{
    DBG = 0,
    INF = 1,
    WRN = 2,
    ERR = 3,
    USR = 4,
};

// Receives the bytes of one whole line, "\r\n" included.
using LogOutput = void (*)(const char* bytes, u32 length, void* user);

class Logger : public ReferenceCounted
{
public:
    // 8-bit text widens byte by byte (sign extension), so bytes 0x80 and up
    // come out as U+FF80 to U+FFFF. A null text logs an empty message.
    void log(const char* message, LogLevel level);
    void log(const string& message, LogLevel level);
    void log(const wchar* message, LogLevel level);
    void log(const stringw& message, LogLevel level);

    // Lines below this level are dropped. It is 1, so DBG lines never appear.
    s32 getMinimumLevel() const { return m_minimumLevel; }

    // Sends lines to output (with user) instead of standard output; null
    // restores standard output. Not synchronised with log: change it only
    // while no other thread logs.
    static void setOutput(LogOutput output, void* user);

private:
    friend Logger* getLogger();
    Logger() = default;

    s32 m_minimumLevel = 1;
};

// Made on first use and released at exit; a call after exit makes a new one.
Logger* getLogger();

// Logs text followed by value, e.g. logLine(LogLevel::ERR, "Could not open file: ", path).
void logLine(LogLevel level, const char* text, const stringw& value);
void logLine(LogLevel level, const char* text, const string& value);

} // namespace qe
