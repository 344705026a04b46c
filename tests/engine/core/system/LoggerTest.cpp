/*
 * Checks the logger's line format through a capture hook: the fixture sends every written byte
 * into a string through setOutput, and clears the hook after each test. Each line is the level's
 * prefix, then the text converted to UTF-8, then a CRLF ending. Debug lines fall below the minimum
 * level and write nothing. The tests cover the narrow, wide, string and stringw overloads,
 * logLine, levels outside the enum, and the fallback to standard output when no hook is set. The
 * last two tests use no fixture, so the standard-output test clears the hook itself.
 */
#include "engine/core/system/Logger.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

// Output hook: user is the std::string the fixture registers, and each call appends length bytes,
// so a line handed over in several pieces still ends up whole.
void appendToString(const char* bytes, u32 length, void* user)
{
    static_cast<std::string*>(user)->append(bytes, length);
}

// Captures the logger's lines for one test and restores standard output after.
class LoggerTest : public testing::Test
{
protected:
    void SetUp() override { Logger::setOutput(&appendToString, &captured); }
    void TearDown() override { Logger::setOutput(nullptr, nullptr); }

    // Every byte written since SetUp; tests clear it between cases that must be checked on their
    // own.
    std::string captured;
};

TEST_F(LoggerTest, EachLevelWritesItsPrefixAndCrLf)
{
    struct Case
    {
        LogLevel level;
        const char* expected;
    };
    // An empty expectation means nothing was written, because debug sits below the minimum level.
    const Case cases[] = {
        {LogLevel::DBG, ""},
        {LogLevel::INF, "INF: ready\r\n"},
        {LogLevel::WRN, "WRN: ready\r\n"},
        {LogLevel::ERR, "ERR: ready\r\n"},
        {LogLevel::USR, "USR: ready\r\n"},
    };
    for (const Case& c : cases) {
        // Cleared per case so each expectation sees only that level's line.
        captured.clear();
        getLogger()->log("ready", c.level);
        EXPECT_EQ(captured, c.expected) << "level " << static_cast<int>(c.level);
    }
}

TEST_F(LoggerTest, MinimumLevelIsInfo)
{
    // The minimum is 1, which the test name calls info; the debug text of each overload below it
    // must write nothing.
    EXPECT_EQ(getLogger()->getMinimumLevel(), 1);
    getLogger()->log(u"wide debug", LogLevel::DBG);
    getLogger()->log(stringw(u"wide debug"), LogLevel::DBG);
    getLogger()->log(string("debug"), LogLevel::DBG);
    EXPECT_EQ(captured, "");
}

TEST_F(LoggerTest, FormatDirectivesAreWrittenUnchanged)
{
    // The text is not a format string: %s, %n and %% reach the output as typed.
    getLogger()->log("%s %d %n %%", LogLevel::INF);
    getLogger()->log(u"%s %d", LogLevel::WRN);
    EXPECT_EQ(captured, "INF: %s %d %n %%\r\nWRN: %s %d\r\n");
}

TEST_F(LoggerTest, EveryOverloadWritesUtf8)
{
    struct Case
    {
        const char* name;
        void (*write)();
        const char* expected;
    };
    // Each lambda captures nothing, so it converts to the plain function pointer write. The wide
    // cases expect standard UTF-8: é as C3 A9, the euro sign as three bytes, U+1F600 from its
    // surrogate pair as four bytes, and a lone high surrogate as the replacement character EF BF
    // BD. Null pointers of either width still write the prefix and the line ending, with empty
    // text between.
    const Case cases[] = {
        {"C text", [] { getLogger()->log("plain", LogLevel::INF); }, "INF: plain\r\n"},
        {"string", [] { getLogger()->log(string("plain"), LogLevel::ERR); }, "ERR: plain\r\n"},
        {"wide C text", [] { getLogger()->log(u"\u00e9t\u00e9 \u20ac", LogLevel::INF); },
         "INF: \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\n"},
        {"stringw", [] { getLogger()->log(stringw(u"\U0001F600"), LogLevel::USR); }, "USR: \xF0\x9F\x98\x80\r\n"},
        {"unpaired surrogate", [] { getLogger()->log(u"a\xD800z", LogLevel::INF); }, "INF: a\xEF\xBF\xBDz\r\n"},
        // 8-bit text widens by sign extension: 0x80 -> U+FF80, 0xE9 -> U+FFE9.
        {"high bytes", [] { getLogger()->log("\x80\xE9", LogLevel::INF); },
         "INF: \xEF\xBE\x80\xEF\xBF\xA9\r\n"},
        {"high bytes in string", [] { getLogger()->log(string("\xFF"), LogLevel::INF); }, "INF: \xEF\xBF\xBF\r\n"},
        {"null C text", [] { getLogger()->log(static_cast<const char*>(nullptr), LogLevel::INF); }, "INF: \r\n"},
        {"null wide text", [] { getLogger()->log(static_cast<const wchar*>(nullptr), LogLevel::INF); }, "INF: \r\n"},
    };
    for (const Case& c : cases) {
        captured.clear();
        c.write();
        // The case name in the failure message tells which overload went wrong.
        EXPECT_EQ(captured, c.expected) << c.name;
    }
}

TEST_F(LoggerTest, LogLineAppendsTheValue)
{
    // logLine writes the prefix text followed by the value, converting a stringw value to UTF-8;
    // the DBG call adds nothing to captured.
    logLine(LogLevel::ERR, "Could not open file: ", stringw(u"a/\u00e9.png"));
    logLine(LogLevel::WRN, "Missing: ", string("x.xml"));
    logLine(LogLevel::DBG, "Hidden: ", string("y"));
    EXPECT_EQ(captured, "ERR: Could not open file: a/\xC3\xA9.png\r\nWRN: Missing: x.xml\r\n");
}

TEST_F(LoggerTest, OutOfRangeLevelsDoNotReadPastThePrefixes)
{
    // A level below the range writes nothing, like debug.
    getLogger()->log("below", static_cast<LogLevel>(-1));
    EXPECT_EQ(captured, "");
    // The call above the range is made only when asserts are off; the test then expects the USR
    // prefix, the last one in the table.
    if (!kAssertsEnabled) {
        getLogger()->log("above", static_cast<LogLevel>(7));
        EXPECT_EQ(captured, "USR: above\r\n");
    }
}

TEST(Logger, GetLoggerReturnsTheSameObject)
{
    Logger* first = getLogger();
    // ASSERT ends the test here on null, so the comparison below never runs against a null logger.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(getLogger(), first);
}

TEST(Logger, WritesToStandardOutputWhenNoOutputIsSet)
{
    // Clears any hook so the line goes to standard output, which gtest captures.
    Logger::setOutput(nullptr, nullptr);
    testing::internal::CaptureStdout();
    getLogger()->log(u"to stdout \u00e9", LogLevel::WRN);
    const std::string written = testing::internal::GetCapturedStdout();
#if defined(_WIN32)
    // The C run-time's text mode may add a carriage return before the newline.
    EXPECT_EQ(written.rfind("WRN: to stdout \xC3\xA9\r", 0), 0u) << written;
    // rfind from position 0 matches only at the start, so the line above checks a prefix; this
    // line pins the last two bytes to CRLF.
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n");
#else
    // Elsewhere the bytes must match exactly, with no translation of the newline.
    EXPECT_EQ(written, "WRN: to stdout \xC3\xA9\r\n");
#endif
}

} // namespace
} // namespace qe
