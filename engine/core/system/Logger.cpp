/*
 * Builds each line as prefix, UTF-8 text and CRLF, and sends it to the installed callback or to
 * stdout. getLogger makes the logger once under the singleton lock and registers an atexit
 * release. The callback sits in plain globals rather than in the logger.
 */
#include "engine/core/system/Logger.h"

#include "engine/core/base/Assert.h"
#include "engine/core/system/Mutex.h"
#include "engine/core/text/Utf8.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace qe {

namespace {

// Indexed by the LogLevel value, so the order must follow the enum from DBG to USR.
const char* const kPrefixes[] = {"DBG: ", "INF: ", "WRN: ", "ERR: ", "USR: "};
constexpr s32 kHighestLevel = static_cast<s32>(LogLevel::USR);

// Read without the lock once set; the lock only guards its creation and release.
std::atomic<Logger*> g_logger{nullptr};

LogOutput g_output = nullptr;
void* g_outputUser = nullptr;

void releaseLoggerAtExit()
{
    MutexLock guard(getSingletonLock());
    Logger* logger = g_logger.load(std::memory_order_relaxed);
    if (!logger)
        return;
    // Cleared first, so nobody picks up the pointer while it dies.
    g_logger.store(nullptr, std::memory_order_release);
    logger->release();
}

void writeLine(const string& line)
{
    if (g_output) {
        g_output(line.c_str(), line.size(), g_outputUser);
        return;
    }
    std::fwrite(line.c_str(), 1, line.size(), stdout);
    // Diagnostics must survive a crash that follows them.
    std::fflush(stdout);
}

} // namespace

void Logger::log(const char* message, LogLevel level)
{
    log(stringw(message), level);
}

void Logger::log(const string& message, LogLevel level)
{
    log(stringw(message), level);
}

void Logger::log(const wchar* message, LogLevel level)
{
    log(stringw(message), level);
}

void Logger::log(const stringw& message, LogLevel level)
{
    s32 index = static_cast<s32>(level);
    // Dropped before any conversion; with the minimum of 1, a DBG message (0) ends here.
    if (index < m_minimumLevel)
        return;
    // An unknown level must not read past the prefix table.
    QE_ASSERT(index <= kHighestLevel);
    // Past the assert, an out-of-range level takes USR's prefix.
    if (index > kHighestLevel)
        index = kHighestLevel;
    string line(kPrefixes[index]);
    line.append(toUtf8(message));
    line.append("\r\n");
    writeLine(line);
}

void Logger::setOutput(LogOutput output, void* user)
{
    g_output = output;
    // The user pointer is kept only with a callback, so restoring stdout also forgets it.
    g_outputUser = output ? user : nullptr;
}

Logger* getLogger()
{
    // The acquire load pairs with the release store below, so a caller that sees the pointer sees
    // a fully built Logger.
    Logger* logger = g_logger.load(std::memory_order_acquire);
    if (logger)
        return logger;
    MutexLock guard(getSingletonLock());
    // Checked again under the lock, since another thread may have made the logger meanwhile.
    logger = g_logger.load(std::memory_order_relaxed);
    if (!logger) {
        logger = new Logger;
        g_logger.store(logger, std::memory_order_release);
        std::atexit(&releaseLoggerAtExit);
    }
    return logger;
}

void logLine(LogLevel level, const char* text, const stringw& value)
{
    stringw message(text);
    message.append(value);
    getLogger()->log(message, level);
}

void logLine(LogLevel level, const char* text, const string& value)
{
    string message(text);
    message.append(value);
    getLogger()->log(message, level);
}

} // namespace qe
