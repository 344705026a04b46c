#pragma once

// Turns the Win32 messages that carry window input into the device's neutral
// WindowInput. Pure apart from the keyboard layout's character lookup, so it
// runs without a window.

#include "engine/core/base/Types.h"
#include "engine/core/device/WindowInput.h"
#include "engine/platform/win32/WindowsHeader.h"

namespace qe {

// What a conversion needs besides the message.
struct WindowMessageContext
{
    // 256 key-state bytes as GetKeyboardState fills them; the top bit of a
    // byte is set while its key is down. Null reads as no key down.
    const u8* keyboardState = nullptr;
    // Screen position of the client area's top-left corner (wheel messages
    // carry screen coordinates).
    s32 clientOriginX = 0;
    s32 clientOriginY = 0;
};

// Fills input from message; false for a message that is no window input
// (input is then left alone). A system command counts only as SC_CLOSE.
bool convertWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, const WindowMessageContext& context,
                          WindowInput& input);

} // namespace qe
