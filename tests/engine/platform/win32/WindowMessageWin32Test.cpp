/*
 * Checks convertWindowMessage, which turns one Win32 message into a WindowInput using a context
 * made of a 256-byte key-state table and the client area's screen origin. Results are compared as
 * describeInput text. The shared rows from the test support hold the text every platform must give
 * for the same key or pointer action, so Win32 is held to the same expectations. An empty string
 * stands for a message that gives no input.
 */
#include "engine/platform/win32/device/WindowMessageWin32.h"

#include "engine/core/events/KeyCodes.h"
#include "tests/support/WindowInputRows.h"
#include "tests/support/WindowInputText.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::describeInput;

// Second parameters of key messages: the scan code and the flag bits.
constexpr LPARAM kReturnScan = LPARAM(0x1C) << 16;
// Bit 24 marks an extended key, bit 29 that Alt is down, bit 30 that the key was already down, and
// bit 31 a release.
constexpr LPARAM kExtended = LPARAM(1) << 24;
constexpr LPARAM kAltHeld = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kReleased = LPARAM(1) << 31;
constexpr LPARAM kLetterAScan = LPARAM(0x1E) << 16;

LPARAM position(s32 x, s32 y)
{
    // Casting through s16 keeps negative coordinates in 16 bits. For example, x = -1 becomes
    // 0xFFFF in the low word, and a signed read gives -1 back.
    return MAKELPARAM(static_cast<WORD>(static_cast<s16>(x)), static_cast<WORD>(static_cast<s16>(y)));
}

WPARAM wheel(s32 delta)
{
    // The wheel delta goes in the high word of wParam. For example, -2 notches are -240, stored as
    // 0xFF10.
    return MAKEWPARAM(0, static_cast<WORD>(static_cast<s16>(delta)));
}

// Client coordinates of the test window's origin on the screen, where wheel
// positions are given.
constexpr s32 kClientOriginX = 100;
constexpr s32 kClientOriginY = 50;

std::string convert(UINT message, WPARAM wParam, LPARAM lParam, const BYTE* keys)
{
    WindowMessageContext context;
    context.keyboardState = keys;
    context.clientOriginX = kClientOriginX;
    context.clientOriginY = kClientOriginY;
    WindowInput input;
    // convertWindowMessage returns false for messages that give no input; those become an empty
    // string, to match an empty row.
    return convertWindowMessage(message, wParam, lParam, context, input) ? describeInput(input) : std::string();
}

TEST(WindowMessageWin32, SharedKeysGiveWhatEveryPlatformGives)
{
    BYTE shiftHeld[256] = {};
    // The high bit of a key-state entry means the key is down.
    shiftHeld[VK_SHIFT] = 0x80;
    BYTE noKeys[256] = {};
    for (const test::SharedKeyRow& row : test::kSharedKeyRows) {
        SCOPED_TRACE(row.name);
        // Alt, and F10 alone, make system keys.
        const bool system = row.alt || row.keyCode == KeyCode::function(10);
        const UINT message =
            system ? (row.release ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (row.release ? WM_KEYUP : WM_KEYDOWN);
        // The low 16 bits hold the repeat count, which is 1 for every row.
        LPARAM lParam = 1;
        if (row.keyCode == KeyCode::Return)
            lParam |= kReturnScan;
        else if (row.keyCode == KeyCode::letter('A'))
            lParam |= kLetterAScan;
        if (row.extended)
            lParam |= kExtended;
        if (row.alt)
            lParam |= kAltHeld;
        if (row.wasDown)
            lParam |= kWasDown;
        if (row.release)
            lParam |= kReleased;
        // Rows with Shift see a table with Shift down. Other system-key rows get no table at all,
        // and the rest get an all-up table.
        const BYTE* keys = row.shift ? shiftHeld : (system ? nullptr : noKeys);
        EXPECT_EQ(convert(message, row.keyCode, lParam, keys), row.input);
    }
}

TEST(WindowMessageWin32, SharedPointerInputGivesWhatEveryPlatformGives)
{
    for (const test::SharedPointerRow& row : test::kSharedPointerRows) {
        SCOPED_TRACE(row.name);
        const LPARAM at = position(row.x, row.y);
        std::string got;
        switch (row.kind) {
        case test::SharedPointerKind::Move:
            got = convert(WM_MOUSEMOVE, 0, at, nullptr);
            break;
        case test::SharedPointerKind::LeftDown:
            got = convert(WM_LBUTTONDOWN, MK_LBUTTON, at, nullptr);
            break;
        case test::SharedPointerKind::RightUp:
            got = convert(WM_RBUTTONUP, 0, at, nullptr);
            break;
        case test::SharedPointerKind::MiddleDown:
            got = convert(WM_MBUTTONDOWN, MK_MBUTTON, at, nullptr);
            break;
        case test::SharedPointerKind::Wheel:
            got = convert(WM_MOUSEWHEEL, wheel(row.notches * WHEEL_DELTA),
                          position(row.x + kClientOriginX, row.y + kClientOriginY), nullptr);
            break;
        }
        EXPECT_EQ(got, row.input);
    }
}

TEST(WindowMessageWin32, WindowMessagesBecomeWindowInput)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* input; // empty: no window input
    };
    // For WM_ACTIVATE a nonzero high word means the window is minimized, which shows up as the
    // second field in "focus 1 1". For WM_SIZE the last field is 1 in these cases only for
    // SIZE_MINIMIZED and SIZE_MAXHIDE. For WM_SYSCOMMAND the low four bits are used by the system
    // itself, so SC_CLOSE | 2 must still read as close.
    const Case cases[] = {
        {"activated while minimized", WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, "focus 1 1"},
        {"deactivated", WM_ACTIVATE, WA_INACTIVE, 0, "focus 0 0"},
        {"application activated", WM_ACTIVATEAPP, TRUE, 0, "activate 1"},
        {"restored", WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), "size 640 480 0"},
        {"minimized", WM_SIZE, SIZE_MINIMIZED, 0, "size 0 0 1"},
        {"hidden by a maximised window", WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(640, 480), "size 640 480 1"},
        {"maximized is shown", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 700), "size 1024 700 0"},
        {"paint", WM_PAINT, 0, 0, "paint"},
        {"display change", WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), "display 32 1280 1024"},
        {"close, flag bits ignored", WM_SYSCOMMAND, SC_CLOSE | 2, 0, "close"},
        {"other system commands", WM_SYSCOMMAND, SC_MOVE, 0, ""},
        {"destroy", WM_DESTROY, 0, 0, "destroy"},
        {"double click is no input", WM_LBUTTONDBLCLK, 0, position(1, 1), ""},
        {"timer", WM_TIMER, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.message, c.wParam, c.lParam, nullptr), c.input);
    }
}

} // namespace
} // namespace qe
