/*
 * Gives OpenGL tests a visible native window of a chosen size, a GL context for it, and an OpenGL
 * driver built on both, with a Win32 and an X11/GLX version behind the same members. The
 * constructor creates and shows the window and leaves m_window null when any step fails.
 * parameters() describes the window to the driver, createContext wraps it in the platform's
 * context, and makeDriver joins the two. resize changes the client size and waits until the
 * platform has applied it before storing the new size.
 */
#include "tests/engine/video/opengl/GlTestWindow.h"

#include "engine/video/opengl/MakeOpenGLDriver.h"

#ifdef _WIN32
#include "engine/platform/win32/device/WglContextWin32.h"
#include "engine/platform/win32/WindowsHeader.h"
#else
#include "engine/platform/linux/device/GlxContextLinux.h"

#include <GL/glx.h>

#include <chrono>
#include <thread>
#endif

namespace qe::test {

#ifdef _WIN32

// Win32 keeps no extra native state.
struct GlTestWindow::Native
{
};

namespace {

constexpr const wchar_t* kClassName = L"QeGlTestWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Grows a client rectangle by the caption and borders of kStyle, so that the window's inside is
// exactly width by height.
RECT outerRect(u32 width, u32 height)
{
    RECT outer = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    AdjustWindowRect(&outer, kStyle, FALSE);
    return outer;
}

} // namespace

GlTestWindow::GlTestWindow(u32 width, u32 height, u8 antiAliasing)
    : m_native(new Native), m_width(width), m_height(height), m_antiAliasing(antiAliasing)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    const RECT outer = outerRect(width, height);
    HWND window = CreateWindowExW(0, kClassName, L"GL test", kStyle, 0, 0, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window)
        ShowWindow(window, SW_SHOWNOACTIVATE);
    m_window = window;
}

GlTestWindow::~GlTestWindow()
{
    if (m_window)
        DestroyWindow(static_cast<HWND>(m_window));
}

GlContext* GlTestWindow::createContext(const DeviceCreationParameters&)
{
    // The WGL context is given only the window handle.
    return new WglContextWin32(m_window);
}

void GlTestWindow::resize(u32 width, u32 height)
{
    const RECT outer = outerRect(width, height);
    SetWindowPos(static_cast<HWND>(m_window), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MSG message;
    // Dispatches every queued message, including those the resize produced, before the stored size
    // is updated.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    m_width = width;
    m_height = height;
}

#else

namespace {

// One connection for the whole program, never closed: a server whose last
// client leaves resets itself and refuses new clients for a moment, so the
// first connection is also tried a few times.
Display* sharedDisplay()
{
    // The lambda runs once, on first use. Its 50 tries, 20 ms apart, wait up to about a second
    // before it gives up with null.
    static Display* display = [] {
        constexpr int kAttempts = 50;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (Display* opened = XOpenDisplay(nullptr))
                return opened;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return static_cast<Display*>(nullptr);
    }();
    return display;
}

} // namespace

// X11 state that the constructor fills and the destructor and createContext read: the shared
// connection, the chosen framebuffer configuration and the window's colormap.
struct GlTestWindow::Native
{
    Display* display = nullptr;
    GLXFBConfig config = nullptr;
    Colormap colormap = 0;
};

GlTestWindow::GlTestWindow(u32 width, u32 height, u8 antiAliasing)
    : m_native(new Native), m_width(width), m_height(height), m_antiAliasing(antiAliasing)
{
    // Without a display the constructor returns at once, so every later step is skipped and
    // m_window stays null.
    Display* display = sharedDisplay();
    if (!display)
        return;
    m_native->display = display;
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        return;
    // parameters() reads m_antiAliasing, already set by the initialiser list, while m_window is
    // still null.
    m_native->config = GlxContextLinux::chooseFramebufferConfig(display, parameters());
    if (!m_native->config)
        return;
    XVisualInfo* visual = glXGetVisualFromFBConfig(display, m_native->config);
    if (!visual)
        return;
    const Window root = RootWindow(display, visual->screen);
    // The window gets a colormap for its chosen visual, and the destructor frees it.
    m_native->colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes = {};
    attributes.colormap = m_native->colormap;
    attributes.border_pixel = 0;
    // Structure events are selected so that the waits below receive MapNotify and ConfigureNotify.
    attributes.event_mask = StructureNotifyMask;
    const Window window = XCreateWindow(display, root, 0, 0, width, height, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWBorderPixel | CWEventMask, &attributes);
    // The visual information is needed only to create the window, and it is released whether or
    // not creation succeeded.
    XFree(visual);
    if (!window)
        return;
    XMapWindow(display, window);
    XEvent event;
    // Blocks until the server reports the window mapped, so it is viewable before a context draws
    // to it.
    do {
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != MapNotify);
    m_window = reinterpret_cast<void*>(window);
}

GlTestWindow::~GlTestWindow()
{
    // Nothing was created without a display, and the shared connection is never closed here.
    if (!m_native->display)
        return;
    if (m_window)
        XDestroyWindow(m_native->display, reinterpret_cast<Window>(m_window));
    if (m_native->colormap)
        XFreeColormap(m_native->display, m_native->colormap);
    // Sends the destroy and free requests and waits until the server has handled them.
    XSync(m_native->display, False);
}

GlContext* GlTestWindow::createContext(const DeviceCreationParameters&)
{
    return new GlxContextLinux(m_native->display, reinterpret_cast<Window>(m_window), m_native->config);
}

void GlTestWindow::resize(u32 width, u32 height)
{
    Display* display = m_native->display;
    const Window window = reinterpret_cast<Window>(m_window);
    XResizeWindow(display, window, width, height);
    XEvent event;
    do {
        // Skips any ConfigureNotify that reports a size other than the requested one, returning
        // only once the new size has arrived.
        XWindowEvent(display, window, StructureNotifyMask, &event);
    } while (event.type != ConfigureNotify || static_cast<u32>(event.xconfigure.width) != width ||
             static_cast<u32>(event.xconfigure.height) != height);
    m_width = width;
    m_height = height;
}

#endif

DeviceCreationParameters GlTestWindow::parameters() const
{
    DeviceCreationParameters parameters;
    parameters.driverType = static_cast<u32>(DriverType::OpenGL);
    parameters.width = static_cast<s32>(m_width);
    parameters.height = static_cast<s32>(m_height);
    // Asks for 32-bit colour, together with the stored size, the antialiasing level and the window
    // handle.
    parameters.colorBits = 32;
    parameters.antiAliasing = m_antiAliasing;
    parameters.window = m_window;
    return parameters;
}

RefPtr<OpenGLVideoDriver> GlTestWindow::makeDriver()
{
    const DeviceCreationParameters settings = parameters();
    // The context is built from the same settings that are passed to the driver.
    VideoDriver* driver = makeOpenGLDriver(settings, nullptr, createContext(settings));
    // adopt takes over the reference the factory returned, and the cast assumes that factory made
    // an OpenGL driver.
    return RefPtr<OpenGLVideoDriver>::adopt(static_cast<OpenGLVideoDriver*>(driver));
}

} // namespace qe::test

#ifndef _WIN32
// Mesa's software rasteriser keeps the text of an assembly program's last
// compile error past the context's end; what it allocates is its own affair.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads this text as its suppressions, one per line. The pattern hides leaks
    // whose stacks pass through the named library.
    return "leak:swrast_dri.so\n";
}
#endif
