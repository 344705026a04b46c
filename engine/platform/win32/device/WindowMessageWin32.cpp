/*
 * Maps one Win32 window message to a WindowInput without touching any window. Mouse messages give
 * signed client coordinates, and wheel messages are shifted from screen to client coordinates
 * through the context's origin. Key messages carry the virtual key and the repeat and extended
 * flags, and plain keys also carry modifiers and the typed character from the context's keyboard
 * state. Activation, size, paint, display, close and destroy messages become their own input
 * kinds. Any other message returns false and leaves input untouched.
 */
#include "engine/platform/win32/device/WindowMessageWin32.h"

namespace qe {

namespace {

// Bits of a key message's second parameter.
constexpr LPARAM kExtendedKeyBit = LPARAM(1) << 24;
// Set on system key messages while Alt is held.
constexpr LPARAM kContextBit = LPARAM(1) << 29; // Alt held
// Set when the key was already down before this message, which marks an auto-repeat.
constexpr LPARAM kPreviousStateBit = LPARAM(1) << 30;
constexpr u32 kScanCodeShift = 16;
constexpr u32 kScanCodeMask = 0xFF;
constexpr u8 kKeyDownBit = 0x80;
// System commands keep their own flags in the low four bits.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// Both halves of a packed position, signed: a captured pointer left of or
// above the window has negative coordinates.
s32 lowSigned(LPARAM value)
{
    // Sign-extends each 16-bit half. For example, an lParam low word of 0xFFFF gives -1 and 0x000A
    // gives 10.
    return static_cast<s16>(static_cast<u16>(value & 0xFFFF));
}

s32 highSigned(LPARAM value)
{
    return static_cast<s16>(static_cast<u16>((value >> 16) & 0xFFFF));
}

bool isDown(const WindowMessageContext& context, int virtualKey)
{
    // Without a keyboard state, every key reads as up.
    return context.keyboardState && (context.keyboardState[virtualKey] & kKeyDownBit);
}

KeyInput keyFromMessage(WPARAM wParam, LPARAM lParam)
{
    KeyInput key;
    key.keyCode = static_cast<u32>(wParam);
    key.autoRepeat = (lParam & kPreviousStateBit) != 0;
    key.extended = (lParam & kExtendedKeyBit) != 0;
    return key;
}

// A key as a plain (not system) key message reports it: modifiers and the
// typed character from the keyboard state.
KeyInput plainKey(WPARAM wParam, LPARAM lParam, const WindowMessageContext& context)
{
    KeyInput key = keyFromMessage(wParam, lParam);
    key.shift = isDown(context, VK_SHIFT);
    key.control = isDown(context, VK_CONTROL);
    key.alt = isDown(context, VK_MENU);
    if (context.keyboardState) {
        WCHAR units[4] = {};
        // Takes the 8-bit scan code from bits 16 to 23 of lParam.
        const UINT scanCode = static_cast<UINT>((lParam >> kScanCodeShift) & kScanCodeMask);
        // ToUnicode returns a negative count for a dead key and 0 when nothing is typed; both
        // leave character unset. When it returns 1 or more, only the first UTF-16 unit is kept.
        if (ToUnicode(static_cast<UINT>(wParam), scanCode, context.keyboardState, units, 4, 0) >= 1)
            key.character = static_cast<wchar>(units[0]);
    }
    return key;
}

} // namespace

bool convertWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, const WindowMessageContext& context,
                          WindowInput& input)
{
    switch (message) {
    case WM_MOUSEMOVE:
        input = WindowInput::mouseMove(lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_LBUTTONDOWN:
        input = WindowInput::mouseDown(MouseButton::Left, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_RBUTTONDOWN:
        input = WindowInput::mouseDown(MouseButton::Right, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_MBUTTONDOWN:
        input = WindowInput::mouseDown(MouseButton::Middle, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_LBUTTONUP:
        input = WindowInput::mouseUp(MouseButton::Left, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_RBUTTONUP:
        input = WindowInput::mouseUp(MouseButton::Right, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_MBUTTONUP:
        input = WindowInput::mouseUp(MouseButton::Middle, lowSigned(lParam), highSigned(lParam));
        return true;
    case WM_MOUSEWHEEL: {
        // The wheel delta is the signed high word of wParam, in units of WHEEL_DELTA. For example,
        // 240 gives 2.0 notches and -120 gives -1.0.
        const s32 delta = static_cast<s16>(HIWORD(wParam));
        // Wheel positions are in screen coordinates. A screen x of 500 with a client origin x of
        // 300 gives 200.
        input = WindowInput::mouseWheel(lowSigned(lParam) - context.clientOriginX,
                                        highSigned(lParam) - context.clientOriginY,
                                        static_cast<f32>(delta) / static_cast<f32>(WHEEL_DELTA));
        return true;
    }
    case WM_KEYDOWN:
        input = WindowInput::keyDown(plainKey(wParam, lParam, context));
        return true;
    case WM_KEYUP:
        input = WindowInput::keyUp(plainKey(wParam, lParam, context));
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        // System key messages take Alt from the context bit rather than from the keyboard state,
        // and no character is looked up for them.
        KeyInput key = keyFromMessage(wParam, lParam);
        key.alt = (lParam & kContextBit) != 0;
        key.systemKey = true;
        input = message == WM_SYSKEYDOWN ? WindowInput::keyDown(key) : WindowInput::keyUp(key);
        return true;
    }
    case WM_ACTIVATE:
        // The low word says whether the window is being activated. The high word is nonzero when
        // the window is minimized.
        input = WindowInput::focus(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return true;
    case WM_ACTIVATEAPP:
        input = WindowInput::appActivate(wParam != FALSE);
        return true;
    case WM_SIZE:
        // The width and height are the new client size. SIZE_MINIMIZED and SIZE_MAXHIDE both mark
        // the window as hidden.
        input = WindowInput::size(LOWORD(lParam), HIWORD(lParam), wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE);
        return true;
    case WM_PAINT:
        input = WindowInput::of(WindowInputType::Paint);
        return true;
    case WM_DISPLAYCHANGE:
        // wParam is the new bits per pixel, and lParam holds the new screen width and height.
        input = WindowInput::displayChange(static_cast<u32>(wParam), LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_SYSCOMMAND:
        // The low four bits are masked off before comparing, so a close command with flags set
        // there still matches SC_CLOSE.
        if ((wParam & kSystemCommandMask) != SC_CLOSE)
            return false;
        input = WindowInput::of(WindowInputType::CloseRequest);
        return true;
    case WM_DESTROY:
        input = WindowInput::of(WindowInputType::Destroy);
        return true;
    default:
        return false;
    }
}

} // namespace qe
