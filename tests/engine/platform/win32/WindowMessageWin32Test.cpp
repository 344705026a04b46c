#include "engine/platform/win32/device/WindowMessageWin32.h"

#include "engine/core/events/KeyCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

// Second parameters of key messages: the scan code and the flag bits.
constexpr LPARAM kReturnScan = LPARAM(0x1C) << 16;
constexpr LPARAM kExtended = LPARAM(1) << 24;
constexpr LPARAM kAltHeld = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kLetterAScan = LPARAM(0x1E) << 16;

LPARAM position(s32 x, s32 y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<s16>(x)), static_cast<WORD>(static_cast<s16>(y)));
}

WPARAM wheel(s32 delta)
{
    return MAKEWPARAM(0, static_cast<WORD>(static_cast<s16>(delta)));
}

// The input as one line of text.
std::string describe(const WindowInput& input)
{
    auto number = [](auto value) { return std::to_string(value); };
    switch (input.type) {
    case WindowInputType::MouseMove:
        return "move " + number(input.x) + " " + number(input.y);
    case WindowInputType::MouseDown:
    case WindowInputType::MouseUp:
        return std::string(input.type == WindowInputType::MouseDown ? "down " : "up ") +
               number(static_cast<int>(input.button)) + " " + number(input.x) + " " + number(input.y);
    case WindowInputType::MouseWheel:
        return "wheel " + number(input.x) + " " + number(input.y) + " " + number(static_cast<int>(input.wheelNotches));
    case WindowInputType::KeyDown:
    case WindowInputType::KeyUp: {
        const KeyInput& key = input.key;
        std::string line = std::string(input.type == WindowInputType::KeyDown ? "key-down " : "key-up ") +
                           number(key.keyCode) + " " + number(static_cast<u32>(key.character));
        for (auto [flag, name] : {std::pair{key.shift, " shift"},
                                  {key.control, " control"},
                                  {key.alt, " alt"},
                                  {key.autoRepeat, " repeat"},
                                  {key.extended, " extended"},
                                  {key.systemKey, " system"}})
            if (flag)
                line += name;
        return line;
    }
    case WindowInputType::Focus:
        return "focus " + number(input.active) + " " + number(input.minimized);
    case WindowInputType::AppActivate:
        return "activate " + number(input.active);
    case WindowInputType::Size:
        return "size " + number(input.width) + " " + number(input.height) + " " + number(input.minimized);
    case WindowInputType::Paint:
        return "paint";
    case WindowInputType::DisplayChange:
        return "display " + number(input.bits) + " " + number(input.width) + " " + number(input.height);
    case WindowInputType::CloseRequest:
        return "close";
    case WindowInputType::Destroy:
        return "destroy";
    }
    return "?";
}

TEST(WindowMessageWin32, MessagesBecomeWindowInput)
{
    BYTE shiftHeld[256] = {};
    shiftHeld[VK_SHIFT] = 0x80;
    BYTE noKeys[256] = {};

    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const BYTE* keys;
        const char* input; // empty: no window input
    };
    const Case cases[] = {
        {"move, signed", WM_MOUSEMOVE, 0, position(-5, 7), nullptr, "move -5 7"},
        {"left down, signed like moves", WM_LBUTTONDOWN, MK_LBUTTON, position(-3, -40), nullptr, "down 0 -3 -40"},
        {"right up", WM_RBUTTONUP, 0, position(10, 20), nullptr, "up 1 10 20"},
        {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, position(1, 2), nullptr, "down 2 1 2"},
        // Wheel positions are on the screen; the client origin is at (100, 50).
        {"wheel away from the user", WM_MOUSEWHEEL, wheel(WHEEL_DELTA), position(110, 60), nullptr, "wheel 10 10 1"},
        {"wheel towards the user", WM_MOUSEWHEEL, wheel(-WHEEL_DELTA), position(90, 40), nullptr, "wheel -10 -10 -1"},
        {"letter with shift", WM_KEYDOWN, 'A', kLetterAScan | 1, shiftHeld, "key-down 65 65 shift"},
        {"letter alone, repeated", WM_KEYDOWN, 'A', kLetterAScan | kWasDown | 1, noKeys, "key-down 65 97 repeat"},
        {"letter up", WM_KEYUP, 'A', kLetterAScan | kWasDown | (LPARAM(1) << 31) | 1, noKeys, "key-up 65 97 repeat"},
        {"alt+enter", WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | 1, nullptr, "key-down 13 0 alt system"},
        {"alt+enter held", WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | kWasDown | 1, nullptr,
         "key-down 13 0 alt repeat system"},
        {"alt+keypad enter", WM_SYSKEYDOWN, VK_RETURN, kReturnScan | kAltHeld | kExtended | 1, nullptr,
         "key-down 13 0 alt extended system"},
        {"F10 has no alt", WM_SYSKEYDOWN, VK_F10, 1, nullptr, "key-down 121 0 system"},
        {"activated while minimized", WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, nullptr, "focus 1 1"},
        {"deactivated", WM_ACTIVATE, WA_INACTIVE, 0, nullptr, "focus 0 0"},
        {"application activated", WM_ACTIVATEAPP, TRUE, 0, nullptr, "activate 1"},
        {"restored", WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480), nullptr, "size 640 480 0"},
        {"minimized", WM_SIZE, SIZE_MINIMIZED, 0, nullptr, "size 0 0 1"},
        {"hidden by a maximised window", WM_SIZE, SIZE_MAXHIDE, MAKELPARAM(640, 480), nullptr, "size 640 480 1"},
        {"maximized is shown", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1024, 700), nullptr, "size 1024 700 0"},
        {"paint", WM_PAINT, 0, 0, nullptr, "paint"},
        {"display change", WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), nullptr, "display 32 1280 1024"},
        {"close, flag bits ignored", WM_SYSCOMMAND, SC_CLOSE | 2, 0, nullptr, "close"},
        {"other system commands", WM_SYSCOMMAND, SC_MOVE, 0, nullptr, ""},
        {"destroy", WM_DESTROY, 0, 0, nullptr, "destroy"},
        {"double click is no input", WM_LBUTTONDBLCLK, 0, position(1, 1), nullptr, ""},
        {"timer", WM_TIMER, 1, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowMessageContext context;
        context.keyboardState = c.keys;
        context.clientOriginX = 100;
        context.clientOriginY = 50;
        WindowInput input;
        const bool converted = convertWindowMessage(c.message, c.wParam, c.lParam, context, input);
        EXPECT_EQ(converted ? describe(input) : std::string(), c.input);
    }
}

} // namespace
} // namespace qe
