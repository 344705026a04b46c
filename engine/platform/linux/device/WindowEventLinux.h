#pragma once

// Turns the X events of the device's window into the device's neutral
// WindowInput, so that the frame loop sees what the Win32 device's window
// messages give. X events tell less than window messages do, so this keeps
// the rest: which keys are down (a press of a key that is down is an
// auto-repeat), each key's character and the modifiers of the last press
// (a release reports them, as on Windows), and the client size. Main thread
// only.

#include "engine/core/base/Types.h"
#include "engine/core/device/WindowInput.h"
#include "engine/platform/linux/device/KeyMapLinux.h"

struct _XIC;
union _XEvent;

namespace qe {

class DisplayConnectionLinux;

class WindowEventLinux
{
public:
    // One event gives at most this many inputs (focus and activation).
    static constexpr u32 kMaxInputs = 2;

    // For window on connection, whose client area is width x height now.
    WindowEventLinux(DisplayConnectionLinux* connection, unsigned long window, s32 width, s32 height);
    ~WindowEventLinux();
    WindowEventLinux(const WindowEventLinux&) = delete;
    WindowEventLinux& operator=(const WindowEventLinux&) = delete;

    // Fills inputs from event and answers how many; 0 for an event that is
    // no window input. A release followed at once by a press of the same key
    // at the same time is a repeat when the server does not mark repeats
    // itself: the release is dropped then.
    u32 convert(_XEvent& event, WindowInput (&inputs)[kMaxInputs]);

    // The server leaves out the releases between auto-repeated presses.
    void setDetectableAutoRepeat(bool detectable) { m_detectableAutoRepeat = detectable; }

    // The client size as last reported.
    s32 getWidth() const { return m_width; }
    s32 getHeight() const { return m_height; }

private:
    static constexpr u32 kKeyCodes = 256;

    bool convertKey(_XEvent& event, WindowInput& input);
    wchar characterOf(_XEvent& event, unsigned long& symbol);
    bool isRepeatRelease(_XEvent& event);

    DisplayConnectionLinux* m_connection;
    unsigned long m_window;
    _XIC* m_inputContext = nullptr;
    unsigned long m_protocolsAtom;
    unsigned long m_deleteWindowAtom;
    s32 m_width;
    s32 m_height;
    bool m_detectableAutoRepeat = false;
    bool m_keyDown[kKeyCodes] = {};
    wchar m_keyCharacter[kKeyCodes] = {};
    KeyCodeOfSymbol m_keyCode[kKeyCodes];
    KeyInput m_lastPress;
};

} // namespace qe
