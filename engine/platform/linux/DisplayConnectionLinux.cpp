#include "engine/platform/linux/DisplayConnectionLinux.h"

#include "engine/core/system/Logger.h"

#include <poll.h>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

DisplayConnectionLinux* g_connection = nullptr;

// Who asks a window manager to activate a window: a normal application.
constexpr long kActivatedByApplication = 1;

} // namespace

// Xlib's error handler is one per process; it counts the errors of the shared
// connection and leaves those of other connections alone (Xlib's default
// would end the process).
struct DisplayErrors
{
    static int onError(Display* display, XErrorEvent* error)
    {
        DisplayConnectionLinux* connection = g_connection;
        if (!connection || connection->m_display != display)
            return 0;
        ++connection->m_errorCount;
        if (connection->m_trapDepth == 0) {
            char text[128] = {};
            XGetErrorText(display, error->error_code, text, sizeof(text) - 1);
            string line("X request ");
            line.appendUnsigned(error->request_code).append(" failed: ").append(text);
            getLogger()->log(line, LogLevel::WRN);
        }
        return 0;
    }
};

DisplayConnectionLinux* DisplayConnectionLinux::acquire()
{
    if (g_connection) {
        g_connection->addReference();
        return g_connection;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    XSetErrorHandler(&DisplayErrors::onError);
    g_connection = new DisplayConnectionLinux(display);
    return g_connection;
}

DisplayConnectionLinux::DisplayConnectionLinux(_XDisplay* display) : m_display(display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase))
        m_randrEventBase = eventBase;
}

DisplayConnectionLinux::~DisplayConnectionLinux()
{
    if (m_inputMethod)
        XCloseIM(m_inputMethod);
    XCloseDisplay(m_display);
    if (g_connection == this)
        g_connection = nullptr;
}

_XIM* DisplayConnectionLinux::getInputMethod()
{
    if (!m_inputMethodTried) {
        m_inputMethodTried = true;
        // The modifiers choose the input method that XMODIFIERS names, or
        // Xlib's own when none is set.
        XSetLocaleModifiers("");
        m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
    }
    return m_inputMethod;
}

u32 DisplayConnectionLinux::getBitsPerPixel() const
{
    const int depth = DefaultDepth(m_display, DefaultScreen(m_display));
    u32 bits = static_cast<u32>(depth);
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(m_display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth)
                bits = static_cast<u32>(formats[i].bits_per_pixel);
        XFree(formats);
    }
    return bits;
}

unsigned long DisplayConnectionLinux::atom(const char* name)
{
    return XInternAtom(m_display, name, False);
}

void DisplayConnectionLinux::addHandler(unsigned long window, IXEventHandlerLinux* handler)
{
    for (RegisteredWindow& entry : m_windows) {
        if (entry.window == window) {
            entry.handler = handler;
            return;
        }
    }
    m_windows.push_back({window, handler});
}

void DisplayConnectionLinux::removeHandler(unsigned long window)
{
    for (u32 i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i].window == window) {
            m_windows.erase(i);
            return;
        }
    }
}

bool DisplayConnectionLinux::hasHandler(unsigned long window) const
{
    for (const RegisteredWindow& entry : m_windows)
        if (entry.window == window)
            return true;
    return false;
}

bool DisplayConnectionLinux::dispatch(_XEvent& event)
{
    for (const RegisteredWindow& entry : m_windows) {
        if (entry.window == event.xany.window) {
            entry.handler->handleXEvent(event);
            return true;
        }
    }
    return false;
}

bool DisplayConnectionLinux::dispatchPending()
{
    bool any = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (!XFilterEvent(&event, x11::kNone))
            dispatch(event);
        any = true;
    }
    return any;
}

bool DisplayConnectionLinux::waitForEvent(s32 milliseconds)
{
    if (XPending(m_display) > 0)
        return true;
    pollfd connection = {ConnectionNumber(m_display), POLLIN, 0};
    return poll(&connection, 1, milliseconds) > 0 && XPending(m_display) > 0;
}

bool DisplayConnectionLinux::activateWindow(unsigned long window)
{
    // A window that is gone (or never was) fails the first request; errors
    // of the others, such as focus refused, change nothing and are dropped.
    ErrorTrap trap(this);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes))
        return false;

    // Window managers move focus themselves; the request is harmless without one.
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
    request.xclient.format = 32;
    request.xclient.data.l[0] = kActivatedByApplication;
    request.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);

    // Mapping an iconified window restores it. Without a window manager the
    // window is viewable at once and takes the keyboard here.
    XMapRaised(m_display, window);
    if (XGetWindowAttributes(m_display, window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XFlush(m_display);
    return true;
}

DisplayConnectionLinux::ErrorTrap::ErrorTrap(DisplayConnectionLinux* connection) : m_connection(connection)
{
    XSync(connection->m_display, False);
    m_errorsBefore = connection->m_errorCount;
    ++connection->m_trapDepth;
}

DisplayConnectionLinux::ErrorTrap::~ErrorTrap()
{
    XSync(m_connection->m_display, False);
    --m_connection->m_trapDepth;
}

bool DisplayConnectionLinux::ErrorTrap::succeeded()
{
    XSync(m_connection->m_display, False);
    return m_connection->m_errorCount == m_errorsBefore;
}

} // namespace qe
