/*
 * Chooses GLX framebuffer configurations and makes, activates and releases the OpenGL context of
 * an X window. chooseFramebufferConfig runs before the window exists: it walks the pixel-format
 * ladder with plain configurations, then tries to swap the winner for a multisampled one, and
 * visualIdOf gives the visual the window must be made with. create then takes that configuration,
 * or the one matching the window's visual, and makes the context (through
 * glXCreateContextAttribsARB when the server lists it). It makes the context current and reads
 * back the colour format, stencil and sample count it really got. ErrorTrap turns X errors raised
 * during these requests into a failed result.
 */
#include "engine/platform/linux/device/GlxContextLinux.h"

#include "engine/core/system/Logger.h"
#include "engine/video/opengl/PixelFormatLadder.h"

#include <cstring>

// Xlib's macros clash with engine names: its headers come last.
#include <GL/glx.h>

namespace qe {

namespace {

// Above this many colour bits a configuration asks for 8 bits per channel; at or below it, for 5,
// 6 and 5.
constexpr u32 kHighColorBits = 16;
// Room for every pair windowAttributes adds (at most 12 pairs, 24 values) plus the closing 0.
constexpr int kMaxAttributes = 40;

// Counts the X errors of the requests made while it lives, instead of
// Xlib's default handling, which ends the process.
class ErrorTrap
{
public:
    // Flushes and waits first, so errors of earlier requests are reported before the counter is
    // cleared and are not charged to this trap.
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        XSync(m_display, False);
        s_errors = 0;
        m_previous = XSetErrorHandler(&ErrorTrap::count);
    }

    // Puts back the handler that was installed before the trap.
    ~ErrorTrap() { XSetErrorHandler(m_previous); }

    // Waits for the server to answer every request sent so far, so their errors have reached count
    // before the counter is read.
    bool succeeded()
    {
        XSync(m_display, False);
        return s_errors == 0;
    }

private:
    // Xlib takes a plain function with no context, so the count lives in a static shared by every
    // trap.
    static int count(Display*, XErrorEvent*)
    {
        ++s_errors;
        return 0;
    }

    static inline int s_errors = 0;
    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

// The attribute list of a window configuration; samples 0: no multisampling.
struct ConfigAttributes
{
    int values[kMaxAttributes];
    int count = 0;

    // No bounds check: callers stay within kMaxAttributes and leave one slot for the terminator.
    void add(int name, int value)
    {
        values[count++] = name;
        values[count++] = value;
    }
};

// Example: colorBits 32 asks for 8/8/8 and colorBits 16 for 5/6/5; samples 4 adds
// GLX_SAMPLE_BUFFERS 1 and GLX_SAMPLES 4.
ConfigAttributes windowAttributes(u32 colorBits, u32 depthBits, u32 stencilBits, u8 samples)
{
    const bool highColor = colorBits > kHighColorBits;
    ConfigAttributes attributes;
    attributes.add(GLX_X_RENDERABLE, True);
    attributes.add(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
    attributes.add(GLX_RENDER_TYPE, GLX_RGBA_BIT);
    attributes.add(GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR);
    attributes.add(GLX_DOUBLEBUFFER, True);
    attributes.add(GLX_RED_SIZE, highColor ? 8 : 5);
    attributes.add(GLX_GREEN_SIZE, highColor ? 8 : 6);
    attributes.add(GLX_BLUE_SIZE, highColor ? 8 : 5);
    attributes.add(GLX_DEPTH_SIZE, static_cast<int>(depthBits));
    attributes.add(GLX_STENCIL_SIZE, static_cast<int>(stencilBits));
    if (samples > 0) {
        attributes.add(GLX_SAMPLE_BUFFERS, 1);
        attributes.add(GLX_SAMPLES, samples);
    }
    // glXChooseFBConfig reads name-value pairs up to a 0 name.
    attributes.values[attributes.count] = 0;
    return attributes;
}

// The first configuration of attributes whose visual has the screen's depth
// (deeper visuals are blended by compositors); null when none.
GLXFBConfig chooseConfig(Display* display, const ConfigAttributes& attributes)
{
    const int screen = DefaultScreen(display);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes.values, &count);
    if (!configs)
        return nullptr;
    GLXFBConfig chosen = nullptr;
    // Configurations come back in GLX's order of preference, so the first one with the screen's
    // depth is the best such match.
    for (int i = 0; i < count && !chosen; ++i) {
        XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
        if (!info)
            continue;
        if (info->depth == DefaultDepth(display, screen))
            chosen = configs[i];
        // Freed whether or not it matched; only the configuration handle is kept.
        XFree(info);
    }
    XFree(configs);
    return chosen;
}

int configAttribute(Display* display, GLXFBConfig config, int attribute)
{
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// Matches whole space-separated names only. Searching for GLX_EXT_swap_control skips
// GLX_EXT_swap_control_tear, because the character after the match is '_', and the search resumes
// one character later.
bool hasGlxExtension(Display* display, const char* name)
{
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace

GLXFBConfig GlxContextLinux::chooseFramebufferConfig(Display* display, const DeviceCreationParameters& parameters)
{
    if (!display) {
        getLogger()->log("Cannot create a GL device context.", LogLevel::ERR);
        return nullptr;
    }
    GLXFBConfig config = nullptr;
    // The ladder calls this with one request after another until it returns true, so config holds
    // the configuration of the step that succeeded.
    const bool found =
        climbPixelFormatLadder(parameters, kNoSuitableFormatText, [&](const PixelFormatRequest& request) {
            config =
                chooseConfig(display, windowAttributes(request.colorBits, request.depthBits, request.stencilBits, 0));
            return config != nullptr;
        });
    if (!found)
        return nullptr;
    // Multisampling is tried with the parameters' own colour and depth bits and a 1-bit stencil
    // when one is wanted. When no sample count finds a configuration, the plain one from the
    // ladder stays.
    if (parameters.antiAliasing > 0) {
        const u32 stencil = parameters.stencilBuffer ? 1 : 0;
        chooseSampleCount(parameters.antiAliasing, [&](u8 samples) {
            GLXFBConfig multisampled =
                chooseConfig(display, windowAttributes(parameters.colorBits, parameters.depthBits, stencil, samples));
            if (multisampled)
                config = multisampled;
            return multisampled != nullptr;
        });
    }
    return config;
}

// Also gives 0 when the configuration has no X visual.
unsigned long GlxContextLinux::visualIdOf(Display* display, GLXFBConfig config)
{
    if (!display || !config)
        return 0;
    XVisualInfo* info = glXGetVisualFromFBConfig(display, config);
    if (!info)
        return 0;
    const unsigned long id = info->visualid;
    XFree(info);
    return id;
}

GlxContextLinux::GlxContextLinux(Display* display, unsigned long window, GLXFBConfig config)
    : m_display(display), m_window(window), m_config(config)
{
}

// Releases the context from the thread before destroying it; a failed release is logged and
// destruction goes ahead.
GlxContextLinux::~GlxContextLinux()
{
    if (!m_context)
        return;
    if (!glXMakeCurrent(m_display, 0, nullptr))
        getLogger()->log("Release of dc and rc failed.", LogLevel::WRN);
    glXDestroyContext(m_display, m_context);
}

// Scans every configuration of the screen for a double-buffered one with the window's visual id;
// the first such one wins.
GLXFBConfig GlxContextLinux::configOfWindow() const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, m_window, &attributes) || !attributes.visual)
        return nullptr;
    const VisualID visual = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    GLXFBConfig* configs = glXGetFBConfigs(m_display, DefaultScreen(m_display), &count);
    if (!configs)
        return nullptr;
    GLXFBConfig found = nullptr;
    for (int i = 0; i < count && !found; ++i)
        if (static_cast<VisualID>(configAttribute(m_display, configs[i], GLX_VISUAL_ID)) == visual &&
            configAttribute(m_display, configs[i], GLX_DOUBLEBUFFER))
            found = configs[i];
    XFree(configs);
    return found;
}

bool GlxContextLinux::create(const DeviceCreationParameters&, u8& antiAlias)
{
    if (!m_display || !m_window) {
        getLogger()->log("Cannot create a GL device context.", LogLevel::ERR);
        return false;
    }
    // A configuration given at construction takes precedence over the window's own visual.
    if (!m_config)
        m_config = configOfWindow();
    if (!m_config) {
        getLogger()->log(kNoSuitableFormatText, LogLevel::ERR);
        return false;
    }

    using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
    CreateContextAttribs createWithAttributes = nullptr;
    // The ARB entry point is used only when the server lists the extension; its empty attribute
    // list leaves version and profile to the implementation.
    if (hasGlxExtension(m_display, "GLX_ARB_create_context"))
        createWithAttributes = reinterpret_cast<CreateContextAttribs>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    {
        ErrorTrap trap(m_display);
        const int noAttributes[] = {0};
        m_context = createWithAttributes ? createWithAttributes(m_display, m_config, nullptr, True, noAttributes)
                                         : glXCreateNewContext(m_display, m_config, GLX_RGBA_TYPE, nullptr, True);
        // A context returned despite an X error is not kept: it is destroyed and creation counts
        // as failed.
        if (!trap.succeeded() && m_context) {
            glXDestroyContext(m_display, m_context);
            m_context = nullptr;
        }
    }
    if (!m_context) {
        getLogger()->log("Cannot create a GL rendering context.", LogLevel::ERR);
        return false;
    }
    bool current = false;
    {
        ErrorTrap trap(m_display);
        // Both the call's result and the X errors it raised must be clean.
        current = glXMakeCurrent(m_display, m_window, m_context) && trap.succeeded();
    }
    if (!current) {
        getLogger()->log("Cannot activate GL rendering context", LogLevel::ERR);
        glXDestroyContext(m_display, m_context);
        m_context = nullptr;
        return false;
    }

    // Read back from the configuration, not from the request. Example: red 8 with alpha gives
    // A8R8G8B8; red 5 without alpha gives R5G6B5.
    const bool eightBitRed = configAttribute(m_display, m_config, GLX_RED_SIZE) == 8;
    if (configAttribute(m_display, m_config, GLX_ALPHA_SIZE) > 0)
        m_colorFormat = eightBitRed ? ColorFormat::A8R8G8B8 : ColorFormat::A1R5G5B5;
    else
        m_colorFormat = eightBitRed ? ColorFormat::R8G8B8 : ColorFormat::R5G6B5;
    m_stencil = configAttribute(m_display, m_config, GLX_STENCIL_SIZE) > 0;
    // antiAlias reports the samples actually obtained, and 0 when the configuration has no sample
    // buffer.
    antiAlias = configAttribute(m_display, m_config, GLX_SAMPLE_BUFFERS) > 0
                    ? static_cast<u8>(configAttribute(m_display, m_config, GLX_SAMPLES))
                    : 0;
    return true;
}

GlProc GlxContextLinux::getProcAddress(const char* name) const
{
    return reinterpret_cast<GlProc>(glXGetProcAddress(reinterpret_cast<const GLubyte*>(name)));
}

bool GlxContextLinux::swapBuffers()
{
    // False only when no context exists; the swap itself reports nothing.
    if (!m_context)
        return false;
    glXSwapBuffers(m_display, m_window);
    return true;
}

void GlxContextLinux::setSwapInterval(s32 interval)
{
    if (!m_context)
        return;
    // EXT sets the interval on this window and MESA, the fallback, on the current context; with
    // neither extension the call does nothing.
    if (hasGlxExtension(m_display, "GLX_EXT_swap_control")) {
        using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
        if (auto set = reinterpret_cast<SwapIntervalExt>(
                glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT"))))
            set(m_display, m_window, interval);
    } else if (hasGlxExtension(m_display, "GLX_MESA_swap_control")) {
        using SwapIntervalMesa = int (*)(unsigned int);
        if (auto set = reinterpret_cast<SwapIntervalMesa>(
                glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA"))))
            set(static_cast<unsigned int>(interval));
    }
}

void* GlxContextLinux::getNativeWindow() const
{
    // The X window id carried in a pointer-sized value.
    return reinterpret_cast<void*>(m_window);
}

} // namespace qe
