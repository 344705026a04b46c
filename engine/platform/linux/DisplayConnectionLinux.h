#pragma once

// The process's connection to the X server, shared by the device's windows,
// the clipboard and the single-instance guard. It opens on first acquire and
// closes when the last holder releases it. Events are read by whoever pumps
// (the device, or a clipboard waiting for an answer) and handed to the
// handler registered for the event's window. Main thread only.
//
// The header keeps Xlib out: Xlib's macros clash with engine names (see
// XlibHeader.h). Windows and atoms are X ids in unsigned longs.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"

struct _XDisplay;
struct _XIM;
union _XEvent;

namespace qe {

// Receives the events of the windows it is registered for.
class IXEventHandlerLinux
{
public:
    virtual void handleXEvent(_XEvent& event) = 0;

protected:
    ~IXEventHandlerLinux() = default;
};

class DisplayConnectionLinux : public ReferenceCounted
{
public:
    // The connection with a reference for the caller, opened on the first
    // call; null (and nothing logged) when no X server can be reached.
    static DisplayConnectionLinux* acquire();

    ~DisplayConnectionLinux() override;
    DisplayConnectionLinux(const DisplayConnectionLinux&) = delete;
    DisplayConnectionLinux& operator=(const DisplayConnectionLinux&) = delete;

    _XDisplay* getDisplay() const { return m_display; }

    // The input method for composed and non-Latin text, opened on first use;
    // null when the server offers none.
    _XIM* getInputMethod();

    // Bits per pixel of the screen's pixels (32 for the usual depth of 24).
    u32 getBitsPerPixel() const;

    // The first event number of the RandR extension; -1 without it.
    s32 getRandrEventBase() const { return m_randrEventBase; }

    // The atom of name, made when missing.
    unsigned long atom(const char* name);

    // Events of window go to handler until removed; a window has one handler.
    void addHandler(unsigned long window, IXEventHandlerLinux* handler);
    void removeHandler(unsigned long window);
    bool hasHandler(unsigned long window) const;

    // Hands event to its window's handler; false when the window has none.
    bool dispatch(_XEvent& event);

    // Takes and dispatches every event already received; true when there
    // was one.
    bool dispatchPending();

    // Waits until an event can be read or milliseconds pass; true when one
    // can. Never reads it.
    bool waitForEvent(s32 milliseconds);

    // Brings window (of any client) to the front and gives it the keyboard,
    // mapping it again when it is iconified; a window manager is asked to do
    // the same. False when window does not exist.
    bool activateWindow(unsigned long window);

    // Counts the X errors of the requests made while it lives, instead of
    // the default handling, which ends the process.
    class ErrorTrap
    {
    public:
        explicit ErrorTrap(DisplayConnectionLinux* connection);
        ~ErrorTrap();
        ErrorTrap(const ErrorTrap&) = delete;
        ErrorTrap& operator=(const ErrorTrap&) = delete;

        // Waits for the server to answer every request so far; true when
        // none of those since the trap was set failed.
        bool succeeded();

    private:
        DisplayConnectionLinux* m_connection;
        u32 m_errorsBefore;
    };

    // X errors seen on this connection so far (each is also logged once).
    u32 getErrorCount() const { return m_errorCount; }

private:
    friend struct DisplayErrors;
    explicit DisplayConnectionLinux(_XDisplay* display);

    struct RegisteredWindow
    {
        unsigned long window;
        IXEventHandlerLinux* handler;
    };

    _XDisplay* m_display;
    _XIM* m_inputMethod = nullptr;
    bool m_inputMethodTried = false;
    array<RegisteredWindow> m_windows;
    s32 m_randrEventBase = -1;
    u32 m_errorCount = 0;
    u32 m_trapDepth = 0;
};

} // namespace qe
