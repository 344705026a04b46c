/*
 * Creates and drives the WGL rendering context of one window. create first picks a pixel format.
 * Without anti-aliasing the format comes straight from the window's device context. With
 * anti-aliasing it comes through a hidden temporary window, whose short-lived current context
 * makes wglChoosePixelFormatARB reachable. The chosen format is then set on the real window, a
 * context is made current on it, and the format's actual colour and stencil bits are read back.
 * The device context and rendering context are kept until destruction; swapBuffers returns false
 * until create has stored a device context.
 */
#include "engine/platform/win32/device/WglContextWin32.h"

#include "engine/core/system/Logger.h"
#include "engine/platform/win32/WindowsHeader.h"
#include "engine/video/opengl/PixelFormatLadder.h"

#include <GL/gl.h>
#include <GL/wglext.h>

namespace qe {

namespace {

// The window class of the temporary window that multisampled formats are
// chosen through.
constexpr const char* kTemporaryClassName = "GLCVQMDeviceWin32";
// A colorBits of exactly 32 asks the multisampled attributes for 24 colour bits plus 8 alpha bits.
// Any other depth, such as 16, asks for 15 plus 1.
constexpr u32 kTrueColorBits = 32;
constexpr int kTrueColorRgbBits = 24;
constexpr int kHighColorRgbBits = 15;
constexpr int kTrueColorAlphaBits = 8;
constexpr int kHighColorAlphaBits = 1;
// A chosen format with eight red bits maps to the 8-bit-per-channel colour formats; anything else
// maps to the 5-bit ones.
constexpr int kEightBits = 8;

// Builds a double-buffered RGBA window descriptor from one ladder rung. Each bit count is narrowed
// to BYTE, so values above 255 wrap.
PIXELFORMATDESCRIPTOR describe(const PixelFormatRequest& request)
{
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(request.colorBits);
    descriptor.cDepthBits = static_cast<BYTE>(request.depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(request.stencilBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// The first format of the ladder that dc offers; 0 (logged) when none.
int climbOn(HDC dc, const DeviceCreationParameters& parameters, const char* noFormatText)
{
    // The callback reports whether ChoosePixelFormat matched the rung, and format holds the latest
    // answer. format is therefore either the match or 0 after the ladder ends.
    int format = 0;
    climbPixelFormatLadder(parameters, noFormatText, [&](const PixelFormatRequest& request) {
        const PIXELFORMATDESCRIPTOR descriptor = describe(request);
        format = ChoosePixelFormat(dc, &descriptor);
        return format != 0;
    });
    return format;
}

// A hidden window of the device's size and style, only for its pixel formats.
HWND createTemporaryWindow(const DeviceCreationParameters& parameters)
{
    // Uses the executable's own module, so the class and window belong to it and not to a DLL.
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kTemporaryClassName;
    // A second driver finds the class registered by the first.
    RegisterClassExA(&windowClass);

    // Uses the same style as the device's window, so the adjusted size and the offered formats
    // correspond to it.
    const DWORD style = parameters.fullscreen ? WS_POPUP : WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
    RECT outer = {0, 0, parameters.width, parameters.height};
    // Grows the rectangle so the client area, not the outer frame, is width by height.
    AdjustWindowRect(&outer, style, FALSE);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // Centres the window. For example, a 1920-wide screen and an 816-wide outer rectangle give x =
    // 552.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    return CreateWindowExA(0, kTemporaryClassName, "", style, x, y, width, height, nullptr, nullptr, instance, nullptr);
}

} // namespace

// Nothing is taken from the window until create, so a context that was never created releases
// nothing.
WglContextWin32::WglContextWin32(void* window) : m_window(window)
{
}

WglContextWin32::~WglContextWin32()
{
    // The context is unmade current before it is deleted. The device context is released only
    // afterwards, because the context was bound to it.
    if (m_context) {
        if (!wglMakeCurrent(nullptr, nullptr))
            getLogger()->log("Release of dc and rc failed.", LogLevel::WRN);
        if (!wglDeleteContext(static_cast<HGLRC>(m_context)))
            getLogger()->log("Release of rendering context failed.", LogLevel::WRN);
    }
    if (m_dc)
        ReleaseDC(static_cast<HWND>(m_window), static_cast<HDC>(m_dc));
}

int WglContextWin32::choosePixelFormat(const DeviceCreationParameters& parameters, u8& antiAlias)
{
    // Without anti-aliasing, the window's own device context is only queried here and released at
    // once. The format is set on it later in create.
    if (antiAlias == 0) {
        HDC dc = GetDC(static_cast<HWND>(m_window));
        if (!dc) {
            getLogger()->log("Cannot create a GL device context.", LogLevel::ERR);
            return 0;
        }
        const int format = climbOn(dc, parameters, kNoSuitableFormatText);
        ReleaseDC(static_cast<HWND>(m_window), dc);
        return format;
    }

    // A window's pixel format can be set only once, so the multisampled search runs on a throwaway
    // window whose format and context can be discarded.
    HWND window = createTemporaryWindow(parameters);
    if (!window) {
        getLogger()->log("Cannot create a temporary window.", LogLevel::ERR);
        return 0;
    }
    HDC dc = GetDC(window);
    int format = dc ? climbOn(dc, parameters, kNoSuitableTemporaryFormatText) : 0;
    // This descriptor is the one SetPixelFormat receives, here and again in create.
    const PIXELFORMATDESCRIPTOR descriptor = describe(firstPixelFormatRequest(parameters));
    HGLRC context = nullptr;
    if (format) {
        SetPixelFormat(dc, format, &descriptor);
        context = wglCreateContext(dc);
        if (!context) {
            getLogger()->log("Cannot create a temporary GL rendering context.", LogLevel::ERR);
        } else if (!wglMakeCurrent(dc, context)) {
            getLogger()->log("Cannot activate a temporary GL rendering context.", LogLevel::ERR);
            wglDeleteContext(context);
            context = nullptr;
        }
    }
    // Every failure path ends here: it releases whatever was obtained and destroys the temporary
    // window, with the result 0.
    if (!context) {
        if (dc)
            ReleaseDC(window, dc);
        DestroyWindow(window);
        return 0;
    }

    // The extension entry point exists only while a context is current, which is why the temporary
    // context was made current first.
    const auto chooseArb = reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglChoosePixelFormatARB")));
    // Without the extension, no multisampled format can be chosen. The ladder's plain format is
    // returned and antiAlias is reset to 0.
    if (!chooseArb) {
        antiAlias = 0;
    } else {
        const bool trueColor = parameters.colorBits == kTrueColorBits;
        // The callback asks for one accelerated, double-buffered RGBA format with one sample
        // buffer and the given sample count. On success it overwrites format with that format and
        // returns true.
        const u8 samples = chooseSampleCount(antiAlias, [&](u8 count) {
            const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                      1,
                                      WGL_SUPPORT_OPENGL_ARB,
                                      1,
                                      WGL_ACCELERATION_ARB,
                                      WGL_FULL_ACCELERATION_ARB,
                                      WGL_COLOR_BITS_ARB,
                                      trueColor ? kTrueColorRgbBits : kHighColorRgbBits,
                                      WGL_ALPHA_BITS_ARB,
                                      trueColor ? kTrueColorAlphaBits : kHighColorAlphaBits,
                                      WGL_DEPTH_BITS_ARB,
                                      parameters.depthBits,
                                      WGL_STENCIL_BITS_ARB,
                                      parameters.stencilBuffer ? 1 : 0,
                                      WGL_DOUBLE_BUFFER_ARB,
                                      1,
                                      WGL_SAMPLE_BUFFERS_ARB,
                                      1,
                                      WGL_SAMPLES_ARB,
                                      count,
                                      WGL_PIXEL_TYPE_ARB,
                                      WGL_TYPE_RGBA_ARB,
                                      0,
                                      0};
            // An empty float attribute list, terminated by its zero pair.
            const FLOAT noFloats[] = {0.0f, 0.0f};
            int found = 0;
            UINT foundCount = 0;
            // A call that succeeds but matches nothing also counts as failure for this sample
            // count.
            if (!chooseArb(dc, attributes, noFloats, 1, &found, &foundCount) || foundCount == 0)
                return false;
            format = found;
            return true;
        });
        // No multisampled format: the plain one stays, and so does the request.
        if (samples != 0)
            antiAlias = samples;
    }

    // The temporary context is unmade current before deletion, and its device context is released
    // before its window is destroyed.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    DestroyWindow(window);
    return format;
}

bool WglContextWin32::create(const DeviceCreationParameters& parameters, u8& antiAlias)
{
    // antiAlias may come back lowered here. It then describes the multisampling actually obtained.
    const int format = choosePixelFormat(parameters, antiAlias);
    if (!format)
        return false;

    HWND window = static_cast<HWND>(m_window);
    HDC dc = GetDC(window);
    if (!dc) {
        getLogger()->log("Cannot create a GL device context.", LogLevel::ERR);
        return false;
    }
    // The device context is stored before SetPixelFormat is attempted, so the destructor releases
    // it even when a later step fails.
    m_dc = dc;
    PIXELFORMATDESCRIPTOR descriptor = describe(firstPixelFormatRequest(parameters));
    if (!SetPixelFormat(dc, format, &descriptor)) {
        getLogger()->log("Cannot set the pixel format.", LogLevel::ERR);
        return false;
    }
    // Only found while some context is current; otherwise the plain call.
    const auto createWithAttributes = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglCreateContextAttribsARB")));
    // With a null share context and null attributes, the extension call makes a context with
    // default attributes.
    HGLRC context = createWithAttributes ? createWithAttributes(dc, nullptr, nullptr) : wglCreateContext(dc);
    if (!context) {
        getLogger()->log("Cannot create a GL rendering context.", LogLevel::ERR);
        return false;
    }
    // A context that cannot be made current is deleted here, so m_context stays null and the
    // destructor does not touch it.
    if (!wglMakeCurrent(dc, context)) {
        getLogger()->log("Cannot activate GL rendering context", LogLevel::ERR);
        wglDeleteContext(context);
        return false;
    }
    m_context = context;

    // Replaces the requested fields with those of the format actually set, so the colour format
    // and stencil flag reflect the driver's choice.
    DescribePixelFormat(dc, format, sizeof descriptor, &descriptor);
    const bool eightBitRed = descriptor.cRedBits == kEightBits;
    // For example, 8 red bits with 8 alpha bits give A8R8G8B8, and 5 red bits without alpha give
    // R5G6B5.
    if (descriptor.cAlphaBits > 0)
        m_colorFormat = eightBitRed ? ColorFormat::A8R8G8B8 : ColorFormat::A1R5G5B5;
    else
        m_colorFormat = eightBitRed ? ColorFormat::R8G8B8 : ColorFormat::R5G6B5;
    m_stencil = descriptor.cStencilBits > 0;
    return true;
}

// Looks the name up through wglGetProcAddress at each call. It depends on the context current on
// the calling thread.
GlProc WglContextWin32::getProcAddress(const char* name) const
{
    return reinterpret_cast<GlProc>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

bool WglContextWin32::swapBuffers()
{
    // Returns false until create has stored a device context.
    return m_dc && SwapBuffers(static_cast<HDC>(m_dc)) == TRUE;
}

void WglContextWin32::setSwapInterval(s32 interval)
{
    // The function is looked up again at each call. Without the extension the call has no effect.
    // An interval of 0 swaps without waiting; 1 waits for one vertical blank.
    const auto swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (swapInterval)
        swapInterval(interval);
}

} // namespace qe
