/*
 * Checks the pixel format ladder and the sample count choice against callbacks that answer for the
 * platform. The first test refuses every request, records what was tried, and checks the log: the
 * stencil warning where one applies, then the final error. It then lets each step in turn be
 * accepted and checks that the climb ends there. The second test checks which sample counts are
 * asked for and which one is chosen.
 */
#include "engine/video/opengl/PixelFormatLadder.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace qe {
namespace {

using test::LogCapture;

TEST(PixelFormatLadder, StepsDownUntilThePlatformGivesAFormat)
{
    struct Case
    {
        const char* name;
        u32 colorBits;
        bool stencil;
        std::vector<PixelFormatRequest> tried; // when every step fails
        const char* stencilWarning;
    };
    const char* warning = "WRN: Cannot create a GL device with stencil buffer, disabling stencil shadows.\r\n";
    // A stencil request is tried once with its last field set, then dropped with the warning;
    // 32-bit colour asks {32, 24, 0} twice before {32, 16, 0}, while 16-bit colour never leaves
    // 24.
    const Case cases[] = {
        {"true colour with stencil", 32, true, {{32, 24, 1}, {32, 24, 0}, {32, 24, 0}, {32, 16, 0}}, warning},
        {"true colour", 32, false, {{32, 24, 0}, {32, 24, 0}, {32, 16, 0}}, nullptr},
        {"high colour keeps 24 depth bits", 16, false, {{16, 24, 0}, {16, 24, 0}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCreationParameters parameters;
        parameters.colorBits = c.colorBits;
        parameters.stencilBuffer = c.stencil;

        std::vector<PixelFormatRequest> tried;
        LogCapture log;
        EXPECT_FALSE(climbPixelFormatLadder(parameters, kNoSuitableFormatText, [&](const PixelFormatRequest& request) {
            tried.push_back(request);
            return false;
        }));
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(log.text(), std::string(c.stencilWarning ? c.stencilWarning : "") +
                                  "ERR: Cannot create a GL device context: No suitable format.\r\n");

        // The first step the platform takes ends the climb.
        for (std::size_t accepted = 0; accepted < c.tried.size(); ++accepted) {
            // The callback accepts only call number accepted: for accepted 2 it refuses calls 0
            // and 1 and calls ends at 3, so any later step would show here.
            std::size_t calls = 0;
            EXPECT_TRUE(climbPixelFormatLadder(parameters, kNoSuitableFormatText,
                                               [&](const PixelFormatRequest&) { return calls++ == accepted; }));
            EXPECT_EQ(calls, accepted + 1);
        }
    }
}

TEST(PixelFormatLadder, SamplesAreAskedFromTheWantedCountDownToTwo)
{
    struct Case
    {
        const char* name;
        u8 wanted;
        u8 mostAvailable; // 0: no multisampled formats
        u8 chosen;
        u8 firstAsked;
    };
    // Eight wanted with four available asks 8 first and settles on 4; 32 wanted is first asked as
    // 16; a wanted count of 1 asks nothing and gives 0.
    const Case cases[] = {
        {"eight wanted, four available", 8, 4, 4, 8},
        {"more than sixteen wanted", 32, 16, 16, 16},
        {"none available", 4, 0, 0, 4},
        {"one wanted", 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> asked;
        const u8 chosen = chooseSampleCount(c.wanted, [&](u8 samples) {
            asked.push_back(samples);
            return samples <= c.mostAvailable;
        });
        EXPECT_EQ(chosen, c.chosen);
        if (c.firstAsked) {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.front(), c.firstAsked);
        } else {
            EXPECT_TRUE(asked.empty());
        }
        for (u8 samples : asked)
            EXPECT_GE(samples, 2);
    }
}

} // namespace
} // namespace qe
