/*
 * Checks that readGlText bounds its text by the length the implementation reports and by what the
 * reader really wrote, not by the count the reader claims. One reader lambda copies "compiled"
 * into whatever room it is offered, and each row decides whether it terminates and what count it
 * claims.
 */
#include "engine/video/opengl/GlText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qe::test {
namespace {

TEST(GlText, ReportedLengthsAndWrittenCountsAreNotTrusted)
{
    // What a GL implementation may report and do; the text it holds is "compiled".
    struct Case
    {
        const char* name;
        GLint reportedLength;
        GLsizei claimedWritten; // what the reader says it wrote
        bool terminates;        // whether it writes a terminator within the room
        const char* expected;
        GLsizei expectedRoom;
    };
    const Case cases[] = {
        {"honest", 9, 8, true, "compiled", 9},
        {"nothing to read", 0, 0, true, "", 0},
        {"negative length", -4, 0, true, "", 0},
        {"length too short", 4, 3, true, "com", 4},
        {"count past the room, no terminator", 4, 100, false, "comp", 4},
        {"negative count", 9, -7, true, "compiled", 9},
        {"huge length", 0x7FFFFFFF, 8, true, "compiled", kMaxGlTextLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLsizei room = 0;
        // The reader records the room it was offered, so expectedRoom shows how the reported
        // length was clamped: a negative length gives 0, and 0x7FFFFFFF gives kMaxGlTextLength.
        const string text = readGlText(c.reportedLength, [&](GLsizei capacity, GLsizei* written, char* buffer) {
            room = capacity;
            const char* log = "compiled";
            const size_t length = std::strlen(log);
            const size_t copied = length < static_cast<size_t>(capacity) ? length : static_cast<size_t>(capacity);
            std::memcpy(buffer, log, copied);
            // With room 4 the copy fills "comp" and the terminator lands on the last byte, leaving
            // "com". Without a terminator the expected "comp" shows the text stops at the room,
            // even though 100 is claimed.
            if (c.terminates && copied < static_cast<size_t>(capacity))
                buffer[copied] = '\0';
            else if (c.terminates)
                buffer[capacity - 1] = '\0';
            *written = c.claimedWritten;
        });
        EXPECT_STREQ(text.c_str(), c.expected);
        EXPECT_EQ(room, c.expectedRoom);
    }
}

} // namespace
} // namespace qe::test
