/*
 * Runs the engine's device on Windows. The constructor enumerates display modes, makes or adopts
 * the window, then builds the audio driver, the video driver and the shared services, in that
 * order, because the video driver is made for the window. A file-wide table maps each window
 * handle to its device, so the one window procedure forwards messages to handleMessage.
 * handleMessage filters system commands and passes the rest through convertWindowMessage to
 * PumpedDevice. pumpMessage feeds that procedure from the thread's queue. Fullscreen is a
 * display-mode change plus a popup, topmost window, and the destructor undoes the mode, the
 * window, the class and any quit message it posted.
 */
#include "engine/platform/win32/device/CVQMDeviceWin32.h"

#include "engine/core/device/DisplayModeList.h"
#include "engine/core/device/GammaRamp.h"
#include "engine/core/device/WebLink.h"
#include "engine/core/system/EngineServices.h"
#include "engine/core/system/Logger.h"
#include "engine/core/system/Timer.h"
#include "engine/platform/CrashHandler.h"
#include "engine/platform/win32/device/FileSystemWin32.h"
#include "engine/platform/win32/device/WglContextWin32.h"
#include "engine/platform/win32/device/WindowCursorWin32.h"
#include "engine/platform/win32/device/WindowMessageWin32.h"
#include "engine/platform/win32/SystemInfoWin32.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/scene/properties/Properties.h"
#include "engine/video/driver/VideoDriver.h"
#include "engine/video/image/Image.h"

#include <shellapi.h>

#include <memory>

namespace qe {

// handleMessage takes and returns s64 and u64 in place of LRESULT and WPARAM, so values pass
// between it and the window procedure unchanged only when those types have these widths.
static_assert(sizeof(LRESULT) == sizeof(s64) && sizeof(WPARAM) == sizeof(u64), "a 64-bit build");

namespace {

// The executable's icon resource.
constexpr WORD kIconResource = 101;
// How long a caption change may wait for a busy window.
constexpr UINT kCaptionTimeout = 2000;
// Shell results up to this value are errors.
constexpr INT_PTR kShellErrorLimit = 32;
// System commands keep their own flags in the low four bits.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// Devices by window, for the window procedure. Not locked: windows belong
// to the main thread.
struct RegisteredWindow
{
    HWND window;
    CVQMDeviceWin32* device;

    // Entries compare by window alone, so two entries for one window count as equal whatever
    // device they carry.
    bool operator==(const RegisteredWindow& other) const { return window == other.window; }
};
// createWindow fills this after the window exists, and the destructor empties it. Messages sent
// before registration, such as those CreateWindowExW sends while creating the window, reach
// DefWindowProcW through windowProcedure.
array<RegisteredWindow> g_windows;

// Refreshed on every key-down; key-ups read it as it was then.
BYTE g_keyboardState[256];

// A linear search that returns null for a window no device has registered.
CVQMDeviceWin32* deviceOf(HWND window)
{
    for (const RegisteredWindow& entry : g_windows)
        if (entry.window == window)
            return entry.device;
    return nullptr;
}

// Removes only the first entry for window; finding no entry is not an error.
void unregisterWindow(HWND window)
{
    for (u32 i = 0; i < g_windows.size(); ++i) {
        if (g_windows[i].window == window) {
            g_windows.erase(i);
            return;
        }
    }
}

// The procedure of the registered class. A window found in g_windows gets its device's handling,
// and any other window gets the default handling.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CVQMDeviceWin32* device = deviceOf(window))
        return device->handleMessage(window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Views the characters of a stringw as the wide text the W functions take; the pointer is good
// only while text lives unchanged.
const wchar_t* osText(const stringw& text)
{
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Fullscreen has no frame or caption. A resizable window gets the full overlapped frame with
// sizing border and maximize box. Otherwise the window has a fixed caption with only a minimize
// box.
DWORD windowStyle(const DeviceCreationParameters& parameters)
{
    if (parameters.fullscreen)
        return WS_POPUP | WS_VISIBLE | WS_SYSMENU;
    if (parameters.resizable)
        return WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
    return WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

// The outer rectangle that gives the client size of parameters: at the
// origin in fullscreen, else centred on the primary screen.
RECT outerRectangle(const DeviceCreationParameters& parameters)
{
    RECT outer = {0, 0, parameters.width, parameters.height};
    // AdjustWindowRect grows the client rectangle by the frame of the chosen style; the menu flag
    // is FALSE because the window is created without a menu.
    AdjustWindowRect(&outer, windowStyle(parameters), FALSE);
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    LONG x = 0;
    LONG y = 0;
    if (!parameters.fullscreen) {
        // Centring example: a frame of 816 by 639 on a 1920 by 1080 screen gives x = 552 and y =
        // 220, the integer division dropping the half pixel.
        x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    return RECT{x, y, x + width, y + height};
}

// Turns a failed ChangeDisplaySettingsW result into log text; codes not listed share the generic
// text.
const char* fullscreenFailure(LONG result)
{
    switch (result) {
    case DISP_CHANGE_RESTART:
        return "Switch to fullscreen: The computer must be restarted in order for the graphics mode to work.";
    case DISP_CHANGE_BADFLAGS:
        return "Switch to fullscreen: An invalid set of flags was passed in.";
    case DISP_CHANGE_BADPARAM:
        return "Switch to fullscreen: An invalid parameter was passed in. This can include an invalid flag or "
               "combination of flags.";
    case DISP_CHANGE_FAILED:
        return "Switch to fullscreen: The display driver failed the specified graphics mode.";
    case DISP_CHANGE_BADMODE:
        return "Switch to fullscreen: The graphics mode is not supported.";
    default:
        return "An unknown error occured while changing to fullscreen.";
    }
}

} // namespace

CVQMDeviceWin32::CVQMDeviceWin32(const DeviceCreationParameters& parameters) : PumpedDevice(parameters)
{
    adoptOsServices(new SystemInfoWin32,
                    new FileSystemWin32(EngineServices::instance()->getRandomGenerator(), getSettings()));

    // Display modes come first, and the window comes before the video driver, which is made for
    // it. With the null driver type no window is made.
    enumerateDisplayModes();
    createWindow();
    createAudioDriver();
    createVideoDriverForWindow();
    createSharedServices();
}

CVQMDeviceWin32::~CVQMDeviceWin32()
{
    HWND window = static_cast<HWND>(m_handle);
    // The window is unregistered first, so messages sent while it goes away get default handling
    // instead of this device's.
    unregisterWindow(window);
    // Puts back the desktop mode that switchToFullscreen replaced.
    if (isFullscreen())
        restoreDisplayMode();
    // The cursor control goes with the window it works on.
    setCursorControl(nullptr);
    // An external window belongs to the caller and is left alive. IsWindow skips a window already
    // destroyed, such as one closed through WM_CLOSE.
    if (window && !isExternalWindow() && IsWindow(window))
        DestroyWindow(window);
    // Only the device that registered the class unregisters it; a device that found it already
    // registered leaves it.
    if (m_registeredClass)
        UnregisterClassW(osText(m_className), GetModuleHandleW(nullptr));
    // The quit message of a destroyed window belongs to this device only.
    if (m_quitPosted) {
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

void CVQMDeviceWin32::enumerateDisplayModes()
{
    DisplayModeList* modes = getDisplayModes();
    DEVMODEW mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    // Index i runs until EnumDisplaySettingsW reports no more modes. mode is reused, with its
    // dmSize set once above as the call requires.
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i)
        modes->addMode({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel});

    // The current mode is taken as the desktop's; the screen size comes separately from the
    // screen's device context.
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        modes->setDesktopMode({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel});
    if (HDC screen = GetDC(nullptr)) {
        modes->setScreenSize({static_cast<u32>(GetDeviceCaps(screen, HORZRES)),
                              static_cast<u32>(GetDeviceCaps(screen, VERTRES)),
                              static_cast<u32>(GetDeviceCaps(screen, BITSPIXEL))});
        ReleaseDC(nullptr, screen);
    }
}

// Returns true with the window in both m_handle and parameters.window. Returns false for the null
// driver type or when class or window creation fails. When setVideoSettings calls it again, it
// keeps the existing window.
bool CVQMDeviceWin32::createWindow()
{
    DeviceCreationParameters& parameters = creationParameters();
    if (parameters.driverType == static_cast<u32>(DriverType::Null))
        return false;
    if (m_handle) {
        parameters.window = m_handle;
        return true;
    }

    HWND window = nullptr;
    if (parameters.window) {
        window = static_cast<HWND>(parameters.window);
        setExternalWindow(true);
        RECT outer;
        // A width or height of -1 means the external window keeps its size, read from its outer
        // rectangle, and fullscreen is turned off. Otherwise the window is resized in place
        // without moving, activating or redrawing it.
        if (parameters.width == -1 || parameters.height == -1) {
            if (GetWindowRect(window, &outer)) {
                parameters.width = outer.right - outer.left;
                parameters.height = outer.bottom - outer.top;
            }
            parameters.fullscreen = false;
        } else {
            SetWindowPos(window, nullptr, 0, 0, parameters.width, parameters.height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        }
    } else {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        // The caption setting names the class and titles the window; m_className is kept for
        // UnregisterClassW in the destructor.
        m_className = getSettings()->getStringW(kCaptionSetting);
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
        // Without the embedded icon resource, icon.ico is loaded from the current directory; if
        // that also fails, the class keeps a null icon.
        if (!windowClass.hIcon)
            windowClass.hIcon = static_cast<HICON>(
                LoadImageW(nullptr, L"icon.ico", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_LOADFROMFILE));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        windowClass.lpszClassName = osText(m_className);
        // A class left registered by an earlier device of this process serves
        // as well: it has the same procedure.
        if (RegisterClassExW(&windowClass))
            m_registeredClass = true;
        else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            getLogger()->log("Can't register window class", LogLevel::ERR);
            return false;
        }

        const RECT outer = outerRectangle(parameters);
        window =
            CreateWindowExW(0, osText(m_className), osText(m_className), windowStyle(parameters), outer.left, outer.top,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
        if (!window) {
            getLogger()->log("Can't create window", LogLevel::ERR);
            return false;
        }
    }

    m_handle = window;
    parameters.window = window;
    m_window.visible = true;
    m_window.active = true;
    // From here on, windowProcedure hands this window's messages to handleMessage.
    g_windows.push_back({window, this});
    WindowCursorWin32* cursor = new WindowCursorWin32(window);
    setCursorControl(cursor);
    cursor->release();

    // From now on the identity settings are final: crash dumps go to the
    // user's data folder.
    if (!isExternalWindow()) {
        stringw dumpFolder = getFileSystem()->getUserDataFolder();
        if (!dumpFolder.empty())
            setCrashDumpFolder(dumpFolder);
    }
    return true;
}

// Re-applies the style of the current creation parameters to an own window, putting it topmost in
// fullscreen and at the top otherwise. Size and position are left to placeWindow.
void CVQMDeviceWin32::applyWindowStyle()
{
    HWND window = static_cast<HWND>(m_handle);
    if (!window || isExternalWindow())
        return;
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(windowStyle(getCreationParameters())));
    SetWindowPos(window, isFullscreen() ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

// Moves and sizes an own window to the rectangle of the current parameters. A windowed one also
// loses topmost and is shown, and SWP_FRAMECHANGED makes the new frame take effect.
void CVQMDeviceWin32::placeWindow()
{
    HWND window = static_cast<HWND>(m_handle);
    if (!window || isExternalWindow())
        return;
    const RECT outer = outerRectangle(getCreationParameters());
    MoveWindow(window, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
    if (!isFullscreen())
        SetWindowPos(window, HWND_NOTOPMOST, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

bool CVQMDeviceWin32::lacksVideoDriver(u32) const
{
    // Both Direct3D drivers and OpenGL are built in: a failure is the game's
    // cue to try another type.
    return false;
}

// Returns null without a window, since the context is made on the window.
GlContext* CVQMDeviceWin32::createGlContext()
{
    return m_handle ? new WglContextWin32(m_handle) : nullptr;
}

// createWindow keeps an existing window, so only the video driver is remade for the new settings;
// the window is then made active and brought to the foreground.
bool CVQMDeviceWin32::setVideoSettings(const DeviceCreationParameters& parameters)
{
    takeVideoSettings(parameters);
    createWindow();
    const bool created = createVideoDriverForWindow();
    if (HWND window = static_cast<HWND>(m_handle)) {
        m_window.active = true;
        SetForegroundWindow(window);
    }
    return created;
}

bool CVQMDeviceWin32::setAudioSettings(u32 audioDriverType, bool audioUpdateThread)
{
    return applyAudioSettings(audioDriverType, audioUpdateThread);
}

bool CVQMDeviceWin32::switchToFullscreen(u32 width, u32 height, u32 bits)
{
    DEVMODEW mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    // Starts from the current mode so that fields not set below keep their values. The first try
    // keeps the current refresh rate; if the display refuses, the second try drops
    // DM_DISPLAYFREQUENCY.
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode);
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    LONG result = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        mode.dmFields &= ~DM_DISPLAYFREQUENCY;
        result = ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
    }
    if (result == DISP_CHANGE_SUCCESSFUL) {
        // The parameters are marked fullscreen only after the switch succeeds.
        creationParameters().fullscreen = true;
        return true;
    }
    getLogger()->log(fullscreenFailure(result), LogLevel::ERR);
    return false;
}

void CVQMDeviceWin32::restoreDisplayMode()
{
    // A null mode with no flags returns the display to the mode stored in the registry.
    ChangeDisplaySettingsW(nullptr, 0);
}

void CVQMDeviceWin32::closeDevice()
{
    PumpedDevice::closeDevice();
    // The default handling of the close message destroys the window.
    if (m_handle)
        SendMessageW(static_cast<HWND>(m_handle), WM_CLOSE, 0, 0);
    else
        m_window.closed = true;
}

void CVQMDeviceWin32::setWindowCaption(const stringw& caption)
{
    if (!m_handle)
        return;
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG and the 2000 ms limit keep a hung window from blocking the caller.
    SendMessageTimeoutW(static_cast<HWND>(m_handle), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(osText(caption)),
                        SMTO_ABORTIFHUNG, kCaptionTimeout, &result);
}

bool CVQMDeviceWin32::isWindowMinimized() const
{
    return m_handle && IsIconic(static_cast<HWND>(m_handle));
}

void CVQMDeviceWin32::hideWindow()
{
    if (m_handle)
        ShowWindow(static_cast<HWND>(m_handle), SW_HIDE);
}

bool CVQMDeviceWin32::setGammaRamp(f32 red, f32 green, f32 blue, f32 brightness, f32 contrast)
{
    WORD ramp[3][GammaRamp::kLevels];
    // Each channel's ramp is built from its own gamma plus the shared brightness and contrast,
    // then set for the whole screen.
    GammaRamp::build(red, brightness, contrast, ramp[0]);
    GammaRamp::build(green, brightness, contrast, ramp[1]);
    GammaRamp::build(blue, brightness, contrast, ramp[2]);
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    const bool set = SetDeviceGammaRamp(screen, ramp) != FALSE;
    ReleaseDC(nullptr, screen);
    return set;
}

bool CVQMDeviceWin32::getGammaRamp(f32& red, f32& green, f32& blue, f32& brightness, f32& contrast)
{
    WORD ramp[3][GammaRamp::kLevels];
    HDC screen = GetDC(nullptr);
    if (!screen)
        return false;
    const bool read = GetDeviceGammaRamp(screen, ramp) != FALSE;
    ReleaseDC(nullptr, screen);
    if (!read)
        return false;
    red = GammaRamp::gammaOf(ramp[0]);
    green = GammaRamp::gammaOf(ramp[1]);
    blue = GammaRamp::gammaOf(ramp[2]);
    // Only a gamma per channel is read back from the ramp; brightness and contrast are reported as
    // 0.
    brightness = 0.0f;
    contrast = 0.0f;
    return true;
}

bool CVQMDeviceWin32::openURL(const stringw& url)
{
    // ShellExecuteW returns a value above 32 on success. Any other result, and any url that
    // isWebLink rejects, is logged and gives false.
    if (isWebLink(url)) {
        const INT_PTR result =
            reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", osText(url), nullptr, nullptr, SW_SHOWNORMAL));
        if (result > kShellErrorLimit)
            return true;
    }
    logLine(LogLevel::WRN, "Unable to open URL: ", url);
    return false;
}

bool CVQMDeviceWin32::presentImage(const Image* image, void* window, const rectInt* source)
{
    HWND target = static_cast<HWND>(window ? window : m_handle);
    if (!image || !image->getData() || !target)
        return false;

    // Windows reads 24-bit pixels as blue, green, red: such images go over as
    // 32-bit ones.
    RefPtr<Image> converted;
    if (image->getColorFormat() == ColorFormat::R8G8B8) {
        // converted keeps the copy alive until drawing is done; a copy without data ends with
        // false.
        converted = makeRef<Image>(image->getContentKey(), ColorFormat::A8R8G8B8, image);
        if (!converted->getData())
            return false;
        image = converted.get();
    }

    HDC context = GetDC(target);
    if (!context)
        return false;
    struct
    {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } bitmap = {};
    bitmap.header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.header.biWidth = static_cast<LONG>(image->getWidth());
    bitmap.header.biHeight = -static_cast<LONG>(image->getHeight()); // top-down rows
    bitmap.header.biPlanes = 1;
    bitmap.header.biBitCount = static_cast<WORD>(image->getBitsPerPixel());
    // With BI_BITFIELDS, the three masks after the header give the red, green and blue layout of
    // each pixel.
    bitmap.header.biCompression = BI_BITFIELDS;
    bitmap.masks[0] = image->getRedMask();
    bitmap.masks[1] = image->getGreenMask();
    bitmap.masks[2] = image->getBlueMask();

    const rectInt whole(0, 0, static_cast<s32>(image->getWidth()), static_cast<s32>(image->getHeight()));
    const rectInt& from = source ? *source : whole;
    RECT client;
    GetClientRect(target, &client);
    // The source rectangle, the whole image by default, is stretched over the full client area.
    StretchDIBits(context, 0, 0, client.right, client.bottom, from.x0, from.y0, from.getWidth(), from.getHeight(),
                  image->getData(), reinterpret_cast<const BITMAPINFO*>(&bitmap), DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(target, context);
    return true;
}

// In wait mode, GetMessageW blocks; 0 means WM_QUIT, and -1 means an error, reported as no
// message. Otherwise PeekMessageW takes a message only if one is queued. TranslateMessage adds
// character messages for key presses before dispatch reaches windowProcedure.
PumpResult CVQMDeviceWin32::pumpMessage(bool wait)
{
    MSG message;
    // Without a window nothing would end the wait.
    if (wait && m_handle) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0)
            return PumpResult::Quit;
        if (result < 0)
            return PumpResult::None;
    } else if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        return PumpResult::None;
    }
    if (message.message == WM_QUIT)
        return PumpResult::Quit;
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return PumpResult::Dispatched;
}

// Reports 0 by 0 without a window.
void CVQMDeviceWin32::getClientSize(s32& width, s32& height) const
{
    RECT client = {0, 0, 0, 0};
    if (m_handle)
        GetClientRect(static_cast<HWND>(m_handle), &client);
    width = client.right;
    height = client.bottom;
}

bool CVQMDeviceWin32::holdsMouseCapture() const
{
    return m_handle && GetCapture() == static_cast<HWND>(m_handle);
}

void CVQMDeviceWin32::setMouseCapture(bool capture)
{
    if (capture)
        SetCapture(static_cast<HWND>(m_handle));
    else
        ReleaseCapture();
}

void CVQMDeviceWin32::postQuit()
{
    // m_quitPosted tells the destructor to remove the WM_QUIT left in the queue.
    m_quitPosted = true;
    PostQuitMessage(0);
}

void CVQMDeviceWin32::onApplicationActivation(bool active)
{
    VideoDriver* driver = getVideoDriver();
    // Only fullscreen OpenGL changes the display mode here. Losing activation restores the desktop
    // mode, and regaining it switches back to the driver's screen size at the creation colour
    // depth.
    if (!isFullscreen() || !driver || driver->getDriverType() != DriverType::OpenGL)
        return;
    if (active) {
        const size2du& screen = driver->getScreenSize();
        switchToFullscreen(screen.width, screen.height, getCreationParameters().colorBits);
    } else {
        restoreDisplayMode();
    }
}

// Messages handled in the switch return at once. The rest go on to convertWindowMessage, and
// whatever is neither converted nor handled by handleWindowInput gets the default procedure.
s64 CVQMDeviceWin32::handleMessage(void* handle, u32 message, u64 wParam, s64 lParam)
{
    HWND window = static_cast<HWND>(handle);
    const bool fullscreen = isFullscreen();
    switch (message) {
    case WM_DESTROY:
        getLogger()->log("WM_DESTROY command received", LogLevel::INF);
        break;
    case WM_ERASEBKGND:
        // Returning 0 leaves the background unerased.
        return 0;
    case WM_NCHITTEST:
        // In fullscreen every point counts as client area, so the window has no border or caption
        // to drag.
        if (fullscreen)
            return HTCLIENT;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_KEYDOWN:
        GetKeyboardState(g_keyboardState);
        break;
    case WM_SYSCOMMAND:
        // The mask clears the low four bits: a mouse drag sends 0xF012, which matches SC_MOVE
        // (0xF010) after masking.
        switch (wParam & kSystemCommandMask) {
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            getLogger()->log("SC_SCREENSAVE or SC_MONITORPOWER command received", LogLevel::INF);
            // Returning 0 suppresses the screen saver and monitor power-off.
            return 0;
        case SC_MOVE:
            getLogger()->log("SC_MOVE command received", LogLevel::INF);
            // A move stops the timer, then is treated like sizing below.
            if (!getTimer()->isStopped())
                getTimer()->stop();
            [[fallthrough]];
        case SC_SIZE:
        case SC_MAXIMIZE:
        case SC_KEYMENU:
            // In fullscreen these are swallowed, so the window can't be moved, sized or maximized,
            // and the keyboard can't open its menu.
            if (fullscreen)
                return 1;
            return DefWindowProcW(window, message, wParam, lParam);
        case SC_CLOSE:
            getLogger()->log("SC_CLOSE command received", LogLevel::INF);
            // Close goes on to the input conversion and, if not handled there, to the default
            // procedure.
            break;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
        break;
    default:
        break;
    }

    WindowMessageContext context;
    context.keyboardState = g_keyboardState;
    // Wheel messages carry screen coordinates, so the conversion is given the client origin in
    // screen space.
    if (message == WM_MOUSEWHEEL) {
        POINT origin = {0, 0};
        ClientToScreen(window, &origin);
        context.clientOriginX = origin.x;
        context.clientOriginY = origin.y;
    }
    WindowInput input;
    if (convertWindowMessage(message, wParam, lParam, context, input) && handleWindowInput(input))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace qe
