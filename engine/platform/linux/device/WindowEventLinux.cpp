/*
 * Translates each X event for one window into zero, one or two WindowInput values, keeping
 * per-keycode state between calls so that repeats and releases can be told apart. convert switches
 * on the event type and handles pointer, focus, map, resize, expose, close and RandR screen events
 * itself. Key events go to convertKey, which calls characterOf on presses for the typed text. When
 * the server does not mark repeats, convertKey also calls isRepeatRelease to peek at the next
 * queued event. The input context, when one is made, gets and loses focus with the window and is
 * destroyed with this object.
 */
#include "engine/platform/linux/device/WindowEventLinux.h"

#include "engine/core/events/KeyCodes.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"

#include <memory>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

// Buttons 4 and 5 are the wheel turned away from and towards the user.
constexpr unsigned int kWheelAway = Button4;
constexpr unsigned int kWheelTowards = Button5;
constexpr s32 kTextBytes = 64;

// convert drops the FocusIn and FocusOut events this rejects, so they give no input and leave the
// input context's focus as it was.
bool isOwnFocusChange(const XFocusChangeEvent& focus)
{
    // Keyboard grabs (a window manager's task switcher) and moves between the
    // window and its children do not change the window's activation.
    return (focus.mode == NotifyNormal || focus.mode == NotifyWhileGrabbed) && focus.detail != NotifyInferior &&
           focus.detail != NotifyPointer;
}

} // namespace

WindowEventLinux::WindowEventLinux(DisplayConnectionLinux* connection, unsigned long window, s32 width, s32 height)
    : m_connection(connection), m_window(window), m_width(width), m_height(height)
{
    m_protocolsAtom = connection->atom("WM_PROTOCOLS");
    m_deleteWindowAtom = connection->atom("WM_DELETE_WINDOW");
    // Without an input method m_inputContext stays null: characterOf then reports only the first
    // byte of XLookupString as a Latin-1 unit, and focus changes skip the context calls.
    if (XIM inputMethod = connection->getInputMethod()) {
        m_inputContext = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                   window, XNFocusWindow, window, nullptr);
    }
}

WindowEventLinux::~WindowEventLinux()
{
    if (m_inputContext)
        XDestroyIC(m_inputContext);
}

// Writes only inputs[0], or inputs[0] and inputs[1], and returns that count; every other path
// leaves inputs untouched and returns 0.
u32 WindowEventLinux::convert(_XEvent& event, WindowInput (&inputs)[kMaxInputs])
{
    switch (event.type) {
    case MotionNotify:
        inputs[0] = WindowInput::mouseMove(event.xmotion.x, event.xmotion.y);
        return 1;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& button = event.xbutton;
        const bool press = event.type == ButtonPress;
        switch (button.button) {
        case Button1:
        case Button2:
        case Button3: {
            // Buttons 1, 2 and 3 map in that order to left, middle and right, at the pointer's
            // position in the window.
            const MouseButton which = button.button == Button1   ? MouseButton::Left
                                      : button.button == Button2 ? MouseButton::Middle
                                                                 : MouseButton::Right;
            inputs[0] = press ? WindowInput::mouseDown(which, button.x, button.y)
                              : WindowInput::mouseUp(which, button.x, button.y);
            return 1;
        }
        case kWheelAway:
        case kWheelTowards:
            // One press per notch; the release says nothing more.
            if (!press)
                return 0;
            // Button4 gives +1 and Button5 gives -1, so three notches away arrive as three
            // separate inputs of 1.0.
            inputs[0] = WindowInput::mouseWheel(button.x, button.y, button.button == kWheelAway ? 1.0f : -1.0f);
            return 1;
        default:
            return 0;
        }
    }
    case KeyPress:
    case KeyRelease:
        // convertKey fills inputs[0] only when it keeps the event, so a dropped repeat release or
        // an unknown key gives 0.
        return convertKey(event, inputs[0]) ? 1 : 0;
    case FocusIn:
        if (!isOwnFocusChange(event.xfocus))
            return 0;
        if (m_inputContext)
            XSetICFocus(m_inputContext);
        // In the order Windows reports an activation.
        inputs[0] = WindowInput::appActivate(true);
        inputs[1] = WindowInput::focus(true, false);
        return 2;
    case FocusOut:
        if (!isOwnFocusChange(event.xfocus))
            return 0;
        if (m_inputContext)
            XUnsetICFocus(m_inputContext);
        inputs[0] = WindowInput::focus(false, false);
        inputs[1] = WindowInput::appActivate(false);
        return 2;
    case MapNotify:
        // This reports the size stored from the last ConfigureNotify, so a window mapped again
        // after being iconified gets its real size back after the minimized 0 x 0.
        inputs[0] = WindowInput::size(m_width, m_height);
        return 1;
    case UnmapNotify:
        // Iconified windows are unmapped; for the loop they are minimized.
        inputs[0] = WindowInput::size(0, 0, true);
        return 1;
    case ConfigureNotify:
        // A configure notice also comes for a move; only a changed client size is reported, e.g.
        // an 800 x 600 window that is only moved gives nothing.
        if (event.xconfigure.width == m_width && event.xconfigure.height == m_height)
            return 0;
        m_width = event.xconfigure.width;
        m_height = event.xconfigure.height;
        inputs[0] = WindowInput::size(m_width, m_height);
        return 1;
    case Expose:
        // The last of a series of exposed rectangles asks for the repaint.
        if (event.xexpose.count != 0)
            return 0;
        inputs[0] = WindowInput::of(WindowInputType::Paint);
        return 1;
    case ClientMessage:
        // Only a 32-bit WM_PROTOCOLS message whose first datum is WM_DELETE_WINDOW counts; nothing
        // is closed here, and the loop gets a CloseRequest instead.
        if (event.xclient.message_type != m_protocolsAtom || event.xclient.format != 32 ||
            static_cast<unsigned long>(event.xclient.data.l[0]) != m_deleteWindowAtom)
            return 0;
        inputs[0] = WindowInput::of(WindowInputType::CloseRequest);
        return 1;
    case DestroyNotify:
        if (event.xdestroywindow.window != m_window)
            return 0;
        inputs[0] = WindowInput::of(WindowInputType::Destroy);
        return 1;
    default:
        if (m_connection->getRandrEventBase() >= 0 &&
            event.type == m_connection->getRandrEventBase() + RRScreenChangeNotify) {
            // Updates Xlib's own record of the screen size before the new width and height are
            // passed on with the connection's bits per pixel.
            XRRUpdateConfiguration(&event);
            const XRRScreenChangeNotifyEvent& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
            inputs[0] = WindowInput::displayChange(m_connection->getBitsPerPixel(), change.width, change.height);
            return 1;
        }
        return 0;
    }
}

bool WindowEventLinux::convertKey(_XEvent& event, WindowInput& input)
{
    XKeyEvent& key = event.xkey;
    const u32 keyIndex = key.keycode % kKeyCodes;
    const bool press = event.type == KeyPress;
    // Without detectable auto-repeat a held key yields release and press pairs; the release is
    // dropped, so m_keyDown stays set and the next press is marked autoRepeat.
    if (!press && !m_detectableAutoRepeat && isRepeatRelease(event))
        return false;

    unsigned long typed = 0;
    const wchar character = press ? characterOf(event, typed) : m_keyCharacter[keyIndex];
    // Letters and digits by the key, whatever the shift state; the keypad by
    // what Num Lock made of its press.
    const KeySym plain = XLookupKeysym(&key, 0);
    // Keypad keys use the symbol XLookupString gave on the press, which follows Num Lock; every
    // other key uses the unshifted symbol at index 0.
    KeyCodeOfSymbol code = keyCodeOfSymbol(IsKeypadKey(plain) && press ? typed : plain);
    // A release reuses the code stored at its press, so it matches that press even if Num Lock
    // changed in between.
    if (!press && m_keyDown[keyIndex])
        code = m_keyCode[keyIndex];
    if (code.keyCode == 0 && character == 0)
        return false;

    KeyInput result;
    result.keyCode = code.keyCode;
    result.extended = code.extended;
    result.character = character;
    result.autoRepeat = m_keyDown[keyIndex];
    if (press) {
        // As on Windows, a modifier key's own press counts as held.
        result.shift = (key.state & ShiftMask) != 0 || code.keyCode == KeyCode::Shift;
        result.control = (key.state & ControlMask) != 0 || code.keyCode == KeyCode::Control;
        result.alt = (key.state & Mod1Mask) != 0 || code.keyCode == KeyCode::Alt;
        m_keyDown[keyIndex] = true;
        m_keyCharacter[keyIndex] = character;
        m_keyCode[keyIndex] = code;
        m_lastPress = result;
    } else {
        // A release reports the modifiers as the last press saw them.
        result.shift = m_lastPress.shift;
        result.control = m_lastPress.control;
        result.alt = m_lastPress.alt;
        m_keyDown[keyIndex] = false;
    }
    // Keys that Windows keeps for its menus: with Alt but not Control, and F10.
    result.systemKey = (result.alt && !result.control) || code.keyCode == KeyCode::function(10);
    // Windows reports no character for those.
    if (result.systemKey)
        result.character = 0;
    input = press ? WindowInput::keyDown(result) : WindowInput::keyUp(result);
    return true;
}

wchar WindowEventLinux::characterOf(_XEvent& event, unsigned long& symbol)
{
    XKeyEvent& key = event.xkey;
    KeySym looked = 0;
    char latin1[kTextBytes];
    const int latin1Length = XLookupString(&key, latin1, sizeof(latin1), &looked, nullptr);
    symbol = looked;
    if (!m_inputContext)
        return latin1Length > 0 ? static_cast<wchar>(static_cast<unsigned char>(latin1[0])) : 0;

    char text[kTextBytes];
    Status status = 0;
    KeySym ignored = 0;
    // With an input context, the UTF-8 text replaces the Latin-1 byte, while the symbol still
    // comes from XLookupString above.
    int length = Xutf8LookupString(m_inputContext, &key, text, kTextBytes, &ignored, &status);
    std::unique_ptr<char[]> longer;
    const char* bytes = text;
    // On overflow the returned length is the size needed, so the lookup is repeated into a buffer
    // of exactly that size.
    if (status == XBufferOverflow && length > 0) {
        // An input method can hand over a whole phrase at once.
        longer.reset(new char[static_cast<std::size_t>(length)]);
        length = Xutf8LookupString(m_inputContext, &key, longer.get(), length, &ignored, &status);
        bytes = longer.get();
    }
    if ((status != XLookupChars && status != XLookupBoth) || length <= 0)
        return 0;
    const stringw units = fromUtf8(bytes, static_cast<u32>(length));
    return units.empty() ? 0 : units[0];
}

bool WindowEventLinux::isRepeatRelease(_XEvent& event)
{
    Display* display = m_connection->getDisplay();
    // XPeekEvent blocks on an empty queue, so the peek happens only when an event is already
    // queued or can be read now.
    if (XEventsQueued(display, QueuedAfterReading) == 0)
        return false;
    XEvent next;
    XPeekEvent(display, &next);
    // A repeat arrives as a release and a press with equal timestamps, e.g. both stamped 5000; a
    // real release followed by a new press differs in time.
    const bool repeat = next.type == KeyPress && next.xkey.window == event.xkey.window &&
                        next.xkey.keycode == event.xkey.keycode && next.xkey.time == event.xkey.time;
    return repeat;
}

} // namespace qe
