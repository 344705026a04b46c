#pragma once

// Key and pointer input that every platform's window system must turn into
// the same WindowInput. Each platform's translation test makes its own
// events from a row (a key by its key code, the modifiers held, whether the
// key was down already) and compares describeInput of the result.

#include "engine/core/events/KeyCodes.h"

namespace qe::test {

struct SharedKeyRow
{
    const char* name;
    u32 keyCode;
    bool extended; // the keypad's Enter rather than the main one
    bool shift;
    bool alt;
    bool wasDown; // pressed before: a press is a repeat, a release follows it
    bool release;
    const char* input;
};

inline constexpr SharedKeyRow kSharedKeyRows[] = {
    {"letter with shift", KeyCode::letter('A'), false, true, false, false, false, "key-down 65 65 shift"},
    {"letter alone, repeated", KeyCode::letter('A'), false, false, false, true, false, "key-down 65 97 repeat"},
    {"letter up", KeyCode::letter('A'), false, false, false, true, true, "key-up 65 97 repeat"},
    {"alt+enter", KeyCode::Return, false, false, true, false, false, "key-down 13 0 alt system"},
    {"alt+enter held", KeyCode::Return, false, false, true, true, false, "key-down 13 0 alt repeat system"},
    {"alt+keypad enter", KeyCode::Return, true, false, true, false, false, "key-down 13 0 alt extended system"},
    {"F10 has no alt", KeyCode::function(10), false, false, false, false, false, "key-down 121 0 system"},
};

enum class SharedPointerKind
{
    Move,
    LeftDown,
    RightUp,
    MiddleDown,
    Wheel,
};

struct SharedPointerRow
{
    const char* name;
    SharedPointerKind kind;
    s32 x; // client coordinates
    s32 y;
    s32 notches; // Wheel: positive away from the user
    const char* input;
};

inline constexpr SharedPointerRow kSharedPointerRows[] = {
    {"move, signed", SharedPointerKind::Move, -5, 7, 0, "move -5 7"},
    {"left down, signed like moves", SharedPointerKind::LeftDown, -3, -40, 0, "down 0 -3 -40"},
    {"right up", SharedPointerKind::RightUp, 10, 20, 0, "up 1 10 20"},
    {"middle down", SharedPointerKind::MiddleDown, 1, 2, 0, "down 2 1 2"},
    {"wheel away from the user", SharedPointerKind::Wheel, 10, 10, 1, "wheel 10 10 1"},
    {"wheel towards the user", SharedPointerKind::Wheel, -10, -10, -1, "wheel -10 -10 -1"},
};

} // namespace qe::test
