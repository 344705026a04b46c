#pragma once

// One window message in a form that no window system owns. A platform device
// turns its system's messages into these and hands them to
// PumpedDevice::handleWindowInput, so that every platform makes the same
// device events from the same input. Coordinates are client pixels, signed:
// a captured pointer left of or above the client area is negative.

#include "engine/core/base/Types.h"

namespace qe {

enum class WindowInputType : u8
{
    MouseMove,     // x, y
    MouseDown,     // button, x, y
    MouseUp,       // button, x, y
    MouseWheel,    // x, y, wheelNotches
    KeyDown,       // key
    KeyUp,         // key
    Focus,         // active, minimized
    AppActivate,   // active
    Size,          // minimized, width, height of the client area
    Paint,         // the window asks to be drawn again
    DisplayChange, // bits, width, height of the screen
    CloseRequest,  // the user asked to close the window
    Destroy,       // the window is going away
};

enum class MouseButton : u8
{
    Left,
    Right,
    Middle,
};

struct KeyInput
{
    u32 keyCode = 0;     // a KeyCode value
    wchar character = 0; // the UTF-16 unit the key types; 0 for none
    bool shift = false;  // modifiers held when the key changed
    bool control = false;
    bool alt = false;
    bool autoRepeat = false; // a down while the key was already down
    bool extended = false;   // a key of the extended block, such as the keypad's Enter
    // The window system keeps the key for its menus (Alt held without
    // Control, or F10 on Windows); of these only Alt+Enter reaches the game.
    bool systemKey = false;
};

struct WindowInput
{
    WindowInputType type = WindowInputType::Paint;
    s32 x = 0;
    s32 y = 0;
    MouseButton button = MouseButton::Left;
    f32 wheelNotches = 0.0f; // positive when turned away from the user
    KeyInput key;
    bool active = false;    // Focus, AppActivate
    bool minimized = false; // Focus: the window is minimized; Size: minimized or hidden
    s32 width = 0;          // Size: client area; DisplayChange: screen
    s32 height = 0;
    u32 bits = 0; // DisplayChange: bits per pixel

    static WindowInput of(WindowInputType type)
    {
        WindowInput input;
        input.type = type;
        return input;
    }
    static WindowInput mouseMove(s32 x, s32 y) { return pointer(WindowInputType::MouseMove, x, y); }
    static WindowInput mouseDown(MouseButton button, s32 x, s32 y)
    {
        WindowInput input = pointer(WindowInputType::MouseDown, x, y);
        input.button = button;
        return input;
    }
    static WindowInput mouseUp(MouseButton button, s32 x, s32 y)
    {
        WindowInput input = pointer(WindowInputType::MouseUp, x, y);
        input.button = button;
        return input;
    }
    static WindowInput mouseWheel(s32 x, s32 y, f32 notches)
    {
        WindowInput input = pointer(WindowInputType::MouseWheel, x, y);
        input.wheelNotches = notches;
        return input;
    }
    static WindowInput keyDown(const KeyInput& key) { return keyed(WindowInputType::KeyDown, key); }
    static WindowInput keyUp(const KeyInput& key) { return keyed(WindowInputType::KeyUp, key); }
    static WindowInput focus(bool active, bool minimized)
    {
        WindowInput input = of(WindowInputType::Focus);
        input.active = active;
        input.minimized = minimized;
        return input;
    }
    static WindowInput appActivate(bool active)
    {
        WindowInput input = of(WindowInputType::AppActivate);
        input.active = active;
        return input;
    }
    // minimized also stands for a window hidden behind another's maximised one.
    static WindowInput size(s32 width, s32 height, bool minimized = false)
    {
        WindowInput input = of(WindowInputType::Size);
        input.width = width;
        input.height = height;
        input.minimized = minimized;
        return input;
    }
    static WindowInput displayChange(u32 bits, s32 width, s32 height)
    {
        WindowInput input = of(WindowInputType::DisplayChange);
        input.bits = bits;
        input.width = width;
        input.height = height;
        return input;
    }

private:
    static WindowInput pointer(WindowInputType type, s32 x, s32 y)
    {
        WindowInput input = of(type);
        input.x = x;
        input.y = y;
        return input;
    }
    static WindowInput keyed(WindowInputType type, const KeyInput& key)
    {
        WindowInput input = of(type);
        input.key = key;
        return input;
    }
};

} // namespace qe
