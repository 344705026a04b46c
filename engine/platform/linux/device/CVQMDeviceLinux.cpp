/*
 * Runs the engine's device on an X display: it makes or adopts the window, reads screen sizes and
 * switches them through RandR, sets gamma, opens links and pumps X events into device events. The
 * constructor's order matters, since the video driver is made only after the window exists. The
 * window handle, GLX target, event converter and cursor control are set up together in
 * finishWindow and torn down together in destroyWindow. pumpMessage takes one event from the
 * shared display connection, which routes events for this window back to handleXEvent. The saved
 * RandR size is shared by switchToFullscreen, restoreDisplayMode, onApplicationActivation and the
 * destructor.
 */
#include "engine/platform/linux/device/CVQMDeviceLinux.h"

#include "engine/core/device/DisplayModeList.h"
#include "engine/core/device/GammaRamp.h"
#include "engine/core/device/WebLink.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/linux/device/FileSystemLinux.h"
#include "engine/platform/linux/device/GlxContextLinux.h"
#include "engine/platform/linux/device/GlxVisualLinux.h"
#include "engine/platform/linux/device/WindowCursorLinux.h"
#include "engine/platform/linux/device/WindowEventLinux.h"
#include "engine/platform/linux/SystemInfoLinux.h"
#include "engine/platform/linux/SystemTextLinux.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/VideoDriver.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

// The events the device's own window asks for; StructureNotifyMask brings the MapNotify that
// createWindow waits for and the configure events that carry size changes.
constexpr long kWindowEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                               ExposureMask | StructureNotifyMask | FocusChangeMask;
// How long a new window may take to appear before the device goes on.
constexpr s32 kMapTimeout = 1000;
// _NET_WM_STATE requests: remove or add a state.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// Property format in bits: for format 32 Xlib takes an array of long on the client side, even
// where long is 64 bits, so 32-bit values are passed as long.
constexpr int kFormat32 = 32;
constexpr int kFormat8 = 8;

// An X window id and the pointer-sized handle kept in the creation parameters convert both ways
// without loss; windowOf(handleOf(w)) gives back w.
void* handleOf(unsigned long window)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window));
}

unsigned long windowOf(void* handle)
{
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(handle));
}

// The executable of program on $PATH (empty entries, the working folder,
// skipped); empty when there is none.
string findProgram(const char* program)
{
    // The fallback list is used only when PATH is unset; an empty PATH searches nothing.
    const char* path = std::getenv("PATH");
    if (!path)
        path = "/usr/local/bin:/usr/bin:/bin";
    for (const char* start = path; *start;) {
        const char* end = start;
        while (*end && *end != ':')
            ++end;
        // Only absolute entries are tried, so an empty entry or a relative one is skipped; with
        // PATH "/usr/bin::bin" only "/usr/bin/xdg-open" is checked.
        if (end > start && *start == '/') {
            string candidate;
            candidate.assign(start, static_cast<s32>(end - start));
            candidate.append("/").append(program);
            struct stat info;
            // A regular file that this user may execute; a folder or a file without the execute
            // bit is passed over.
            if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        // Steps past the ':' but stops on the terminator, so a trailing ':' ends the loop instead
        // of reading beyond the string.
        start = *end ? end + 1 : end;
    }
    return string();
}

// Runs program with argument in a process of its own that this one does not
// wait for; true when the program was started.
bool launchDetached(const string& program, const string& argument)
{
    // O_CLOEXEC makes a successful execv close the write end in the grandchild, so the parent's
    // read sees end of file; a failed fork or exec writes errno instead.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return false;
    // Built before fork, since the child may not allocate; both strings stay alive in the parent
    // and are copied into the child.
    char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here: the parent may have threads.
        // The grandchild is adopted by init, so nobody waits for it here.
        ::setsid();
        const pid_t grandchild = ::fork();
        // The first child exits at once; its child, orphaned, is reaped by init, so no zombie is
        // left behind.
        if (grandchild > 0)
            ::_exit(0);
        if (grandchild == 0)
            ::execv(arguments[0], arguments);
        // Reached only when the second fork or execv failed; the errno goes through the pipe so
        // the parent can tell.
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof(error));
        ::_exit(1);
    }
    ::close(report[1]);
    int status = 0;
    // Reaps the short-lived first child; retried when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The report pipe closes without a word when the program starts.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof(error));
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // Zero bytes means every write end closed with nothing sent, which happens only after execv
    // succeeded; an errno read means the launch failed.
    return got == 0;
}

// level i of a ramp of count levels, taken from the 256 of ramp.
u16 levelFrom(const u16 (&ramp)[GammaRamp::kLevels], int i, int count)
{
    // Scales index i across the count levels onto the 256 source levels; for count 1024, i 512
    // gives 512*255/1023 = 127 and i 1023 gives 255. count must be at least 2 or the divisor is
    // zero.
    return ramp[static_cast<u32>(i) * (GammaRamp::kLevels - 1) / static_cast<u32>(count - 1)];
}

} // namespace

CVQMDeviceLinux::CVQMDeviceLinux(const DeviceCreationParameters& parameters) : PumpedDevice(parameters)
{
    // The connection comes first: every later step, from display modes to the window, reads
    // through it.
    m_connection = RefPtr<DisplayConnectionLinux>::adopt(DisplayConnectionLinux::acquire());

    adoptOsServices(new SystemInfoLinux,
                    new FileSystemLinux(EngineServices::instance()->getRandomGenerator(), getSettings()));

    enumerateDisplayModes();
    createWindow();
    createAudioDriver();
    // The video driver needs the window made just before it, since its GL context is made on
    // m_glTarget.
    createVideoDriverForWindow();
    createSharedServices();
}

CVQMDeviceLinux::~CVQMDeviceLinux()
{
    // Gives the screen back its own size before the window goes.
    if (isFullscreen())
        restoreDisplayMode();
    if (m_handle) {
        // Unregistered first, so no event reaches this object while it is being torn down.
        m_connection->removeHandler(m_handle);
        // The cursor control goes with the window it works on.
        setCursorControl(nullptr);
        m_events.reset();
        if (!isExternalWindow()) {
            // The trap swallows the error if the window is already gone.
            DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
            XDestroyWindow(m_connection->getDisplay(), m_handle);
        }
    }
    if (m_colormap)
        XFreeColormap(m_connection->getDisplay(), m_colormap);
    if (m_connection)
        XFlush(m_connection->getDisplay());
}

void CVQMDeviceLinux::enumerateDisplayModes()
{
    if (!m_connection)
        return;
    Display* display = m_connection->getDisplay();
    const int screen = DefaultScreen(display);
    const u32 bits = m_connection->getBitsPerPixel();
    const DisplayMode desktop = {static_cast<u32>(DisplayWidth(display, screen)),
                                 static_cast<u32>(DisplayHeight(display, screen)), bits};
    DisplayModeList* modes = getDisplayModes();
    modes->setDesktopMode(desktop);
    modes->setScreenSize(desktop);

    // A RandR event base of 0 or more means the server has the extension.
    if (m_connection->getRandrEventBase() >= 0) {
        if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, RootWindow(display, screen))) {
            for (int i = 0; i < resources->nmode; ++i)
                modes->addMode({resources->modes[i].width, resources->modes[i].height, bits});
            XRRFreeScreenResources(resources);
        }
    }
    // A server without RandR offers its one size.
    if (modes->getModes().empty())
        modes->addMode(desktop);
}

bool CVQMDeviceLinux::createWindow()
{
    DeviceCreationParameters& parameters = creationParameters();
    // The Null driver draws nowhere, so no window is made.
    if (parameters.driverType == static_cast<u32>(DriverType::Null))
        return false;
    // A second call, as from setVideoSettings, keeps the window and only publishes its handle
    // again.
    if (m_handle) {
        parameters.window = handleOf(m_handle);
        return true;
    }
    if (!m_connection) {
        getLogger()->log("Can't create window", LogLevel::ERR);
        return false;
    }
    // A handle in the parameters is a window the caller owns; it is adopted, not created.
    if (parameters.window)
        return adoptWindow(windowOf(parameters.window));

    Display* display = m_connection->getDisplay();
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const GlxVisualLinux visual(m_connection.get(), parameters);
    // The GLX visual may differ from the screen's default one, so the window needs a colormap of
    // that visual; the destructor frees it.
    m_colormap = XCreateColormap(display, root, static_cast<Visual*>(visual.getVisual()), AllocNone);

    XSetWindowAttributes attributes = {};
    attributes.colormap = m_colormap;
    attributes.border_pixel = 0;
    attributes.background_pixmap = x11::kNone; // the driver draws everything
    attributes.event_mask = kWindowEvents;
    s32 x = 0;
    s32 y = 0;
    if (!parameters.fullscreen) {
        // Centres the window: a 1280x720 window on a 1920x1080 screen goes to 320,180. Fullscreen
        // windows sit at 0,0.
        x = (DisplayWidth(display, screen) - parameters.width) / 2;
        y = (DisplayHeight(display, screen) - parameters.height) / 2;
    }
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    const Window window = XCreateWindow(display, root, x, y, static_cast<unsigned>(parameters.width),
                                        static_cast<unsigned>(parameters.height), 0, visual.getDepth(), InputOutput,
                                        static_cast<Visual*>(visual.getVisual()),
                                        CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
    // X reports errors asynchronously, so a nonzero id alone does not prove the window exists; the
    // trap catches an error such as a bad visual.
    if (!window || !trap.succeeded()) {
        getLogger()->log("Can't create window", LogLevel::ERR);
        return false;
    }
    m_handle = window;

    // The class is named like the caption, as Windows names its window class.
    const string className = toUtf8(getSettings()->getStringW(kCaptionSetting));
    XClassHint classHint = {const_cast<char*>(className.c_str()), const_cast<char*>(className.c_str())};
    XSetClassHint(display, window, &classHint);
    // With WM_DELETE_WINDOW the window manager's close button sends a message the device can
    // handle, instead of cutting the connection.
    Atom protocols[] = {m_connection->atom("WM_DELETE_WINDOW")};
    XSetWMProtocols(display, window, protocols, 1);
    // Held in a long because format 32 data is an array of long on the client side.
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(display, window, m_connection->atom("_NET_WM_PID"), XA_CARDINAL, kFormat32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    setWindowCaption(getSettings()->getStringW(kCaptionSetting));
    // Runs before the window is mapped, so fullscreen is asked for through the state property
    // rather than a message.
    applyWindowStyle();
    m_glTarget = {display, window, visual.getFramebufferConfig(), visual.getVisualId()};

    // Screen size changes from RandR come to this window as events.
    XRRSelectInput(display, window, RRScreenChangeNotifyMask);
    XMapRaised(display, window);
    // Events before the window shows would be lost on the way; and only a
    // window that shows can take the keyboard.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kMapTimeout);
    XEvent mapped;
    // Only MapNotify is taken from the queue; other events stay there for the pump.
    while (!XCheckTypedWindowEvent(display, window, MapNotify, &mapped)) {
        // Remaining time in milliseconds; once it reaches 0 the device goes on without the map.
        const long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        // Sleeps until the server sends something or the time runs out; the loop then checks again
        // for the map.
        poll(&connection, 1, static_cast<int>(left));
    }
    m_connection->activateWindow(window);
    finishWindow();
    return true;
}

bool CVQMDeviceLinux::adoptWindow(unsigned long window)
{
    DeviceCreationParameters& parameters = creationParameters();
    Display* display = m_connection->getDisplay();
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || !trap.succeeded()) {
        getLogger()->log("Can't create window", LogLevel::ERR);
        return false;
    }
    setExternalWindow(true);
    // A width or height of -1 takes the adopted window's own size and makes the device windowed;
    // any other size resizes the caller's window.
    if (parameters.width == -1 || parameters.height == -1) {
        parameters.width = attributes.width;
        parameters.height = attributes.height;
        parameters.fullscreen = false;
    } else {
        XResizeWindow(display, window, static_cast<unsigned>(parameters.width),
                      static_cast<unsigned>(parameters.height));
    }
    m_handle = window;
    // No framebuffer configuration here; only the visual id of the existing window is known.
    m_glTarget = {display, window, nullptr, XVisualIDFromVisual(attributes.visual)};
    finishWindow();
    return true;
}

void CVQMDeviceLinux::finishWindow()
{
    DeviceCreationParameters& parameters = creationParameters();
    parameters.window = handleOf(m_handle);
    m_window.visible = true;
    m_window.active = true;

    // The converter starts from the parameters' size, so it has the window's size before the first
    // configure event.
    m_events = std::make_unique<WindowEventLinux>(m_connection.get(), m_handle, parameters.width, parameters.height);
    // Held keys then repeat as presses alone, which tells a repeat from a
    // new press (Alt+Enter toggles once).
    Display* display = m_connection->getDisplay();
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    Bool detectable = False;
    // Without the Xkb extension detectable stays False, and the converter is told so instead of
    // being promised it.
    if (XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
        XkbSetDetectableAutoRepeat(display, True, &detectable);
    // The flag passed is what the server granted, not what was asked.
    m_events->setDetectableAutoRepeat(detectable);
    // From here the connection routes this window's events to handleXEvent.
    m_connection->addHandler(m_handle, this);

    WindowCursorLinux* cursor = new WindowCursorLinux(m_connection.get(), m_handle);
    setCursorControl(cursor);
    // Gives up the reference this function holds from new; the object now lives on as the device's
    // cursor control.
    cursor->release();

    // From now on the identity settings are final: crash reports go to the
    // user's data folder.
    if (!isExternalWindow()) {
        // Only a window the device made sets the crash folder; an embedding program keeps its own.
        const stringw reportFolder = getFileSystem()->getUserDataFolder();
        if (!reportFolder.empty())
            setCrashDumpFolder(reportFolder);
    }
}

void CVQMDeviceLinux::applyWindowStyle()
{
    if (!m_handle || isExternalWindow())
        return;
    Display* display = m_connection->getDisplay();
    const DeviceCreationParameters& parameters = getCreationParameters();

    // A window that is not resizable keeps its size.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PSize;
    // Equal minimum and maximum sizes keep a window manager from resizing it; a fullscreen window
    // gets no such limit.
    if (!parameters.resizable && !parameters.fullscreen) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = parameters.width;
        hints->min_height = hints->max_height = parameters.height;
    }
    XSetWMNormalHints(display, m_handle, hints);
    XFree(hints);

    // Before the window shows, its state property asks for fullscreen;
    // after, the window manager is asked.
    const Atom state = m_connection->atom("_NET_WM_STATE");
    const Atom fullscreen = m_connection->atom("_NET_WM_STATE_FULLSCREEN");
    XWindowAttributes attributes;
    // Once a window is mapped the window manager ignores changes to its state property, so a
    // client message to the root window is needed, with the redirect and notify masks the window
    // manager listens for.
    if (XGetWindowAttributes(display, m_handle, &attributes) && attributes.map_state != IsUnmapped) {
        XEvent request = {};
        request.xclient.type = ClientMessage;
        request.xclient.window = m_handle;
        request.xclient.message_type = state;
        request.xclient.format = kFormat32;
        // First datum is the action, second the state to add or remove.
        request.xclient.data.l[0] = parameters.fullscreen ? kStateAdd : kStateRemove;
        request.xclient.data.l[1] = static_cast<long>(fullscreen);
        XSendEvent(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    } else if (parameters.fullscreen) {
        // Replaces the whole state list with fullscreen alone; the window manager reads it when
        // the window is mapped.
        XChangeProperty(display, m_handle, state, XA_ATOM, kFormat32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fullscreen), 1);
    } else {
        XDeleteProperty(display, m_handle, state);
    }
}

void CVQMDeviceLinux::placeWindow()
{
    if (!m_handle || isExternalWindow())
        return;
    Display* display = m_connection->getDisplay();
    const int screen = DefaultScreen(display);
    const DeviceCreationParameters& parameters = getCreationParameters();
    s32 x = 0;
    s32 y = 0;
    if (!parameters.fullscreen) {
        x = (DisplayWidth(display, screen) - parameters.width) / 2;
        y = (DisplayHeight(display, screen) - parameters.height) / 2;
    }
    XMoveResizeWindow(display, m_handle, x, y, static_cast<unsigned>(parameters.width),
                      static_cast<unsigned>(parameters.height));
    // Fullscreen keeps its map state; a windowed placement also shows the window and raises it.
    if (!parameters.fullscreen)
        XMapRaised(display, m_handle);
    // Pushes the move to the server now instead of waiting for the next event read.
    XFlush(display);
}

bool CVQMDeviceLinux::setVideoSettings(const DeviceCreationParameters& parameters)
{
    takeVideoSettings(parameters);
    // Makes the window only when none exists yet; an existing one keeps its handle.
    createWindow();
    const bool created = createVideoDriverForWindow();
    if (m_handle) {
        m_window.active = true;
        m_connection->activateWindow(m_handle);
    }
    return created;
}

bool CVQMDeviceLinux::setAudioSettings(u32 audioDriverType, bool audioUpdateThread)
{
    return applyAudioSettings(audioDriverType, audioUpdateThread);
}

// The bits argument is ignored: RandR sizes carry no depth.
bool CVQMDeviceLinux::switchToFullscreen(u32 width, u32 height, u32)
{
    if (!m_connection || m_connection->getRandrEventBase() < 0) {
        getLogger()->log("Switch to fullscreen: The graphics mode is not supported.", LogLevel::ERR);
        return false;
    }
    Display* display = m_connection->getDisplay();
    const Window root = DefaultRootWindow(display);
    XRRScreenConfiguration* configuration = XRRGetScreenInfo(display, root);
    if (!configuration) {
        getLogger()->log("An unknown error occured while changing to fullscreen.", LogLevel::ERR);
        return false;
    }
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(configuration, &count);
    int wanted = -1;
    // Takes the first size that matches exactly; no nearest size is tried.
    for (int i = 0; i < count && wanted < 0; ++i)
        if (static_cast<u32>(sizes[i].width) == width && static_cast<u32>(sizes[i].height) == height)
            wanted = i;
    Rotation rotation = 0;
    const int current = XRRConfigCurrentConfiguration(configuration, &rotation);
    bool switched = false;
    if (wanted < 0) {
        getLogger()->log("Switch to fullscreen: The graphics mode is not supported.", LogLevel::ERR);
    } else if (wanted == current ||
               XRRSetScreenConfig(display, configuration, root, wanted, rotation, CurrentTime) == Success) {
        // Only the first switch away from the current size saves it: with the desktop at index 0,
        // a switch to 2 and then to 3 still restores 0. A switch to the size already set saves
        // nothing.
        if (m_savedSizeIndex < 0 && wanted != current) {
            m_savedSizeIndex = current;
            m_savedRotation = rotation;
        }
        // Marks the device fullscreen even when the size was already right.
        creationParameters().fullscreen = true;
        switched = true;
    } else {
        getLogger()->log("Switch to fullscreen: The display driver failed the specified graphics mode.", LogLevel::ERR);
    }
    XRRFreeScreenConfigInfo(configuration);
    return switched;
}

void CVQMDeviceLinux::restoreDisplayMode()
{
    if (m_savedSizeIndex < 0 || !m_connection)
        return;
    Display* display = m_connection->getDisplay();
    const Window root = DefaultRootWindow(display);
    if (XRRScreenConfiguration* configuration = XRRGetScreenInfo(display, root)) {
        XRRSetScreenConfig(display, configuration, root, m_savedSizeIndex, m_savedRotation, CurrentTime);
        XRRFreeScreenConfigInfo(configuration);
    }
    // Cleared even when the screen info could not be read, so a later restore does not try again.
    m_savedSizeIndex = -1;
}

void CVQMDeviceLinux::closeDevice()
{
    // The base class's work first; then the window goes, or, with no window, the device is marked
    // closed at once.
    PumpedDevice::closeDevice();
    if (m_handle)
        destroyWindow();
    else
        m_window.closed = true;
}

void CVQMDeviceLinux::destroyWindow()
{
    getLogger()->log("WM_DESTROY command received", LogLevel::INF);
    const unsigned long window = m_handle;
    m_connection->removeHandler(window);
    // An empty target makes createGlContext return null from now on.
    m_glTarget = GlWindowTarget();
    setCursorControl(nullptr);
    m_events.reset();
    // Zeroed before XDestroyWindow so that anything called from here on sees no window.
    m_handle = 0;
    if (!isExternalWindow()) {
        // Someone else may have destroyed it already.
        DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
        XDestroyWindow(m_connection->getDisplay(), window);
    }
    // Tells the device the window is gone, as an event from the window system would.
    handleWindowInput(WindowInput::of(WindowInputType::Destroy));
}

void CVQMDeviceLinux::setWindowCaption(const stringw& caption)
{
    if (!m_handle)
        return;
    Display* display = m_connection->getDisplay();
    const string utf8 = toUtf8(caption);
    // Format 8 counts bytes, so the length is the UTF-8 byte size.
    XChangeProperty(display, m_handle, m_connection->atom("_NET_WM_NAME"), m_connection->atom("UTF8_STRING"), kFormat8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.c_str()),
                    static_cast<int>(utf8.size()));
    // Characters outside Latin-1 are handled by os::latin1Of; window managers that read only
    // WM_NAME show this one.
    const string latin1 = os::latin1Of(caption);
    XChangeProperty(display, m_handle, XA_WM_NAME, XA_STRING, kFormat8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.c_str()), static_cast<int>(latin1.size()));
    XFlush(display);
}

bool CVQMDeviceLinux::isWindowMinimized() const
{
    if (!m_handle)
        return false;
    Display* display = m_connection->getDisplay();
    // The window manager says so in WM_STATE; without one, an unmapped
    // window that was not hidden stands for a minimized one.
    const Atom wmState = m_connection->atom("WM_STATE");
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit field, the state, asking for type WM_STATE; a missing property leaves data
    // null and falls to the check below.
    if (XGetWindowProperty(display, m_handle, wmState, 0, 1, False, wmState, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        long state = 0;
        if (type == wmState && format == kFormat32 && count == 1)
            state = *reinterpret_cast<const long*>(data);
        XFree(data);
        // Any WM_STATE property decides the answer; a count or format that does not fit reads as
        // state 0, not minimized.
        if (type == wmState)
            return state == IconicState;
    }
    XWindowAttributes attributes;
    // Without WM_STATE, an unmapped window counts as minimized unless hideWindow unmapped it.
    return !m_hidden && XGetWindowAttributes(display, m_handle, &attributes) && attributes.map_state == IsUnmapped;
}

void CVQMDeviceLinux::hideWindow()
{
    if (!m_handle)
        return;
    // Set before unmapping, so the minimized Size input that may follow is ignored and
    // isWindowMinimized stays false until the window is mapped again.
    m_hidden = true;
    XUnmapWindow(m_connection->getDisplay(), m_handle);
    XFlush(m_connection->getDisplay());
}

bool CVQMDeviceLinux::setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast)
{
    if (!m_connection || m_connection->getRandrEventBase() < 0)
        return false;
    u16 ramp[3][GammaRamp::kLevels];
    // Each channel's ramp has 256 levels, later resampled to each CRTC's own gamma size.
    GammaRamp::build(red, brightness, contrast, ramp[0]);
    GammaRamp::build(green, brightness, contrast, ramp[1]);
    GammaRamp::build(blue, brightness, contrast, ramp[2]);

    Display* display = m_connection->getDisplay();
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    bool set = false;
    for (int i = 0; i < resources->ncrtc; ++i) {
        const int size = XRRGetCrtcGammaSize(display, resources->crtcs[i]);
        // A CRTC with fewer than 2 levels is skipped; levelFrom divides by size - 1.
        if (size < 2)
            continue;
        XRRCrtcGamma* gamma = XRRAllocGamma(size);
        for (int level = 0; level < size; ++level) {
            gamma->red[level] = levelFrom(ramp[0], level, size);
            gamma->green[level] = levelFrom(ramp[1], level, size);
            gamma->blue[level] = levelFrom(ramp[2], level, size);
        }
        XRRSetCrtcGamma(display, resources->crtcs[i], gamma);
        XRRFreeGamma(gamma);
        // true when at least one CRTC was set; the trap then decides whether the server accepted
        // them all.
        set = true;
    }
    XRRFreeScreenResources(resources);
    return set && trap.succeeded();
}

bool CVQMDeviceLinux::getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast)
{
    if (!m_connection || m_connection->getRandrEventBase() < 0)
        return false;
    Display* display = m_connection->getDisplay();
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    bool read = false;
    // Reads only the first CRTC that has a gamma table; the loop ends once read is set.
    for (int i = 0; i < resources->ncrtc && !read; ++i) {
        const int size = XRRGetCrtcGammaSize(display, resources->crtcs[i]);
        if (size < 2)
            continue;
        XRRCrtcGamma* gamma = XRRGetCrtcGamma(display, resources->crtcs[i]);
        if (!gamma)
            continue;
        u16 ramp[3][GammaRamp::kLevels];
        for (u32 level = 0; level < GammaRamp::kLevels; ++level) {
            // Samples the CRTC table back onto 256 levels: with size 1024, level 255 reads entry
            // 255*1023/255 = 1023.
            const u32 from = level * static_cast<u32>(size - 1) / (GammaRamp::kLevels - 1);
            ramp[0][level] = gamma->red[from];
            ramp[1][level] = gamma->green[from];
            ramp[2][level] = gamma->blue[from];
        }
        XRRFreeGamma(gamma);
        red = GammaRamp::gammaOf(ramp[0]);
        green = GammaRamp::gammaOf(ramp[1]);
        blue = GammaRamp::gammaOf(ramp[2]);
        // Brightness and contrast are always reported as 0.
        brightness = 0.0f;
        contrast = 0.0f;
        read = true;
    }
    XRRFreeScreenResources(resources);
    return read && trap.succeeded();
}

bool CVQMDeviceLinux::openURL(const stringw& url)
{
    // Only links that isWebLink accepts reach xdg-open; anything else is logged and refused.
    if (isWebLink(url)) {
        const string program = findProgram("xdg-open");
        if (!program.empty() && launchDetached(program, toUtf8(url)))
            return true;
    }
    logLine(LogLevel::WRN, "Unable to open URL: ", url);
    return false;
}

PumpResult CVQMDeviceLinux::pumpMessage(bool wait)
{
    // A posted quit is reported once, before any X event.
    if (m_quitPosted) {
        m_quitPosted = false;
        return PumpResult::Quit;
    }
    if (!m_connection)
        return PumpResult::None;
    Display* display = m_connection->getDisplay();
    // Without a window nothing would end the wait.
    if (XPending(display) == 0 && (!wait || !m_handle))
        return PumpResult::None;
    XEvent event;
    // Blocks only when wait is set and nothing was pending.
    XNextEvent(display, &event);
    // The input method takes the key presses of a composed character.
    if (!XFilterEvent(&event, x11::kNone))
        m_connection->dispatch(event);
    return PumpResult::Dispatched;
}

void CVQMDeviceLinux::handleXEvent(_XEvent& event)
{
    if (!m_events)
        return;
    WindowInput inputs[WindowEventLinux::kMaxInputs];
    // One X event can give several inputs, up to kMaxInputs.
    const u32 count = m_events->convert(event, inputs);
    // Cleared before the inputs are handled, so a Size input from a window shown again counts.
    if (event.type == MapNotify)
        m_hidden = false;
    for (u32 i = 0; i < count; ++i) {
        const WindowInput& input = inputs[i];
        switch (input.type) {
        case WindowInputType::Size:
            // A window the device hid is not minimized: the loop goes on.
            if (!(input.minimized && m_hidden))
                handleWindowInput(input);
            break;
        case WindowInputType::CloseRequest:
            getLogger()->log("SC_CLOSE command received", LogLevel::INF);
            // A receiver that handles the request keeps the window.
            if (!handleWindowInput(input))
                destroyWindow();
            // Returns at once: the window may be gone, and the inputs after this one are dropped.
            return;
        case WindowInputType::Destroy:
            destroyWindow();
            return;
        default:
            handleWindowInput(input);
            break;
        }
    }
}

void CVQMDeviceLinux::getClientSize(s32& width, s32& height) const
{
    // Both stay 0 without a window or when the query fails.
    width = 0;
    height = 0;
    XWindowAttributes attributes;
    if (m_handle && XGetWindowAttributes(m_connection->getDisplay(), m_handle, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
}

void CVQMDeviceLinux::onApplicationActivation(bool active)
{
    VideoDriver* driver = getVideoDriver();
    // Only an OpenGL fullscreen device changes the screen size on activation.
    if (!isFullscreen() || !driver || driver->getDriverType() != DriverType::OpenGL)
        return;
    if (active) {
        const size2du& screen = driver->getScreenSize();
        // Takes back the driver's screen size on activation; switchToFullscreen saves the desktop
        // size again, which the else branch restores on deactivation.
        switchToFullscreen(screen.width, screen.height, getCreationParameters().colorBits);
    } else {
        restoreDisplayMode();
    }
}

bool CVQMDeviceLinux::lacksVideoDriver(u32 driverType) const
{
    // Direct3D is Windows' alone; OpenGL is built in.
    return driverType == static_cast<u32>(DriverType::Direct3D8) ||
           driverType == static_cast<u32>(DriverType::Direct3D9);
}

GlContext* CVQMDeviceLinux::createGlContext()
{
    // No context before the window exists or after destroyWindow cleared the target.
    if (!m_glTarget.window)
        return nullptr;
    return new GlxContextLinux(m_glTarget.display, m_glTarget.window, m_glTarget.framebufferConfig);
}

} // namespace qe
