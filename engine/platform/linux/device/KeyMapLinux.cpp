/*
 * Translates X key symbols into the engine's key codes. Contiguous blocks (letters, digits, keypad
 * digits and F1 to F24) are computed from their offset. Every other symbol is looked up in a fixed
 * table that also says whether the key counts as extended, and unknown symbols give code 0.
 */
#include "engine/platform/linux/device/KeyMapLinux.h"

#include "engine/core/events/KeyCodes.h"

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

// One table row: the X symbol, its engine key code and the extended flag reported with it.
struct Entry
{
    KeySym symbol;
    u32 keyCode;
    bool extended;
};

// Symbols one by one; letters, digits, keypad digits and function keys come
// in ranges below.
constexpr Entry kEntries[] = {
    {XK_BackSpace, KeyCode::Backspace, false},
    {XK_Tab, KeyCode::Tab, false},
    {XK_ISO_Left_Tab, KeyCode::Tab, false},
    {XK_Return, KeyCode::Return, false},
    {XK_KP_Enter, KeyCode::Return, true},
    {XK_Shift_L, KeyCode::Shift, false},
    {XK_Shift_R, KeyCode::Shift, false},
    {XK_Control_L, KeyCode::Control, false},
    {XK_Control_R, KeyCode::Control, true},
    {XK_Alt_L, KeyCode::Alt, false},
    {XK_Alt_R, KeyCode::Alt, true},
    {XK_Meta_L, KeyCode::Alt, false},
    {XK_Meta_R, KeyCode::Alt, true},
    {XK_Pause, KeyCode::Pause, false},
    {XK_Caps_Lock, KeyCode::CapsLock, false},
    {XK_Escape, KeyCode::Escape, false},
    {XK_space, KeyCode::Space, false},
    {XK_Prior, KeyCode::PageUp, true},
    {XK_Next, KeyCode::PageDown, true},
    {XK_End, KeyCode::End, true},
    {XK_Home, KeyCode::Home, true},
    {XK_Left, KeyCode::Left, true},
    {XK_Up, KeyCode::Up, true},
    {XK_Right, KeyCode::Right, true},
    {XK_Down, KeyCode::Down, true},
    {XK_Print, KeyCode::PrintScreen, true},
    {XK_Insert, KeyCode::Insert, true},
    {XK_Delete, KeyCode::Delete, true},
    // The keypad's own keys without Num Lock.
    {XK_KP_Prior, KeyCode::PageUp, false},
    {XK_KP_Next, KeyCode::PageDown, false},
    {XK_KP_End, KeyCode::End, false},
    {XK_KP_Home, KeyCode::Home, false},
    {XK_KP_Left, KeyCode::Left, false},
    {XK_KP_Up, KeyCode::Up, false},
    {XK_KP_Right, KeyCode::Right, false},
    {XK_KP_Down, KeyCode::Down, false},
    {XK_KP_Insert, KeyCode::Insert, false},
    {XK_KP_Delete, KeyCode::Delete, false},
    {XK_Super_L, KeyCode::LeftWindows, true},
    {XK_Super_R, KeyCode::RightWindows, true},
    {XK_Menu, KeyCode::Applications, true},
    {XK_KP_Multiply, KeyCode::NumpadMultiply, false},
    {XK_KP_Add, KeyCode::NumpadAdd, false},
    {XK_KP_Separator, KeyCode::NumpadSeparator, false},
    {XK_KP_Subtract, KeyCode::NumpadSubtract, false},
    {XK_KP_Decimal, KeyCode::NumpadDecimal, false},
    {XK_KP_Divide, KeyCode::NumpadDivide, true},
    {XK_Num_Lock, KeyCode::NumLock, true},
    {XK_Scroll_Lock, KeyCode::ScrollLock, false},
    {XK_semicolon, KeyCode::Semicolon, false},
    {XK_equal, KeyCode::Equals, false},
    {XK_comma, KeyCode::Comma, false},
    {XK_minus, KeyCode::Minus, false},
    {XK_period, KeyCode::Period, false},
    {XK_slash, KeyCode::Slash, false},
    {XK_grave, KeyCode::Grave, false},
    {XK_bracketleft, KeyCode::LeftBracket, false},
    {XK_backslash, KeyCode::Backslash, false},
    {XK_bracketright, KeyCode::RightBracket, false},
    {XK_apostrophe, KeyCode::Apostrophe, false},
    {XK_less, KeyCode::IsoExtra, false},
};

// F1 up to F24: XK_F1 + 23 is the last symbol mapped.
constexpr u32 kFunctionKeys = 24;

} // namespace

KeyCodeOfSymbol keyCodeOfSymbol(unsigned long symbol)
{
    // Example: XK_c gives 'A' + 2, the code of C, so both cases share one code.
    if (symbol >= XK_a && symbol <= XK_z)
        return {KeyCode::letter(static_cast<char>('A' + (symbol - XK_a))), false};
    // Upper-case letter symbols have the values of their ASCII characters, so the symbol itself is
    // the letter.
    if (symbol >= XK_A && symbol <= XK_Z)
        return {KeyCode::letter(static_cast<char>(symbol)), false};
    if (symbol >= XK_0 && symbol <= XK_9)
        return {KeyCode::digit(static_cast<u32>(symbol - XK_0)), false};
    // X reports these only while Num Lock is on; without it the keypad gives the KP_ navigation
    // symbols in the table.
    if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
        return {KeyCode::numpad(static_cast<u32>(symbol - XK_KP_0)), false};
    // Example: XK_F5 is XK_F1 + 4, so the result is function(5).
    if (symbol >= XK_F1 && symbol < XK_F1 + kFunctionKeys)
        return {KeyCode::function(static_cast<u32>(symbol - XK_F1) + 1), false};
    // A linear search run only after the ranges; the first row with the symbol wins, and several
    // symbols, such as both Shift keys, share one code.
    for (const Entry& entry : kEntries)
        if (entry.symbol == symbol)
            return {entry.keyCode, entry.extended};
    // Symbols in no range and no row give key code 0, not extended.
    return {};
}

} // namespace qe
