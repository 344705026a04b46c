/*
 * Picks the X visual, depth and GLX framebuffer configuration for the device's window from the
 * creation parameters. The constructor starts from the screen's default visual, then builds a GLX
 * attribute list. choose takes the first matching configuration of the screen's depth, which also
 * replaces the visual fields; without GLX or a match, the defaults stay.
 */
#include "engine/platform/linux/device/GlxVisualLinux.h"

#include "engine/platform/linux/DisplayConnectionLinux.h"

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

// Colour bits per channel at 16 bits per pixel (5, 6, 5) and above.
constexpr u32 kHighColorBits = 16;
constexpr int kRed16 = 5;
constexpr int kGreen16 = 6;
constexpr int kBlue16 = 5;
constexpr int kChannel32 = 8;
constexpr int kStencilBits = 8;
constexpr int kMaxAttributes = 32;

} // namespace

GlxVisualLinux::GlxVisualLinux(DisplayConnectionLinux* connection, const DeviceCreationParameters& parameters)
{
    Display* display = connection->getDisplay();
    const int screen = DefaultScreen(display);
    m_visual = DefaultVisual(display, screen);
    m_depth = DefaultDepth(display, screen);
    m_visualId = XVisualIDFromVisual(DefaultVisual(display, screen));

    int errorBase = 0;
    int eventBase = 0;
    // Without GLX, the default visual and depth set above are the result.
    if (!glXQueryExtension(display, &errorBase, &eventBase))
        return;

    const bool highColor = parameters.colorBits > kHighColorBits;
    int attributes[kMaxAttributes];
    int count = 0;
    auto add = [&](int name, int value) {
        attributes[count++] = name;
        attributes[count++] = value;
    };
    add(GLX_X_RENDERABLE, True);
    add(GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT);
    add(GLX_RENDER_TYPE, GLX_RGBA_BIT);
    add(GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR);
    add(GLX_DOUBLEBUFFER, True);
    add(GLX_RED_SIZE, highColor ? kChannel32 : kRed16);
    add(GLX_GREEN_SIZE, highColor ? kChannel32 : kGreen16);
    add(GLX_BLUE_SIZE, highColor ? kChannel32 : kBlue16);
    add(GLX_DEPTH_SIZE, parameters.depthBits);
    add(GLX_STENCIL_SIZE, parameters.stencilBuffer ? kStencilBits : 0);
    // The place where the terminator goes to drop the two sample pairs.
    const int withoutSamples = count;
    if (parameters.antiAliasing > 0) {
        add(GLX_SAMPLE_BUFFERS, 1);
        add(GLX_SAMPLES, parameters.antiAliasing);
    }
    attributes[count] = 0;
    if (choose(connection, attributes))
        return;
    // Anti-aliasing is a wish: without it rather than without GL.
    attributes[withoutSamples] = 0;
    // Without anti-aliasing, the list just tried already had no samples, so a second try would
    // only repeat it.
    if (parameters.antiAliasing > 0)
        choose(connection, attributes);
}

bool GlxVisualLinux::choose(DisplayConnectionLinux* connection, const int* attributes)
{
    Display* display = connection->getDisplay();
    const int screen = DefaultScreen(display);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    if (!configs)
        return false;
    // Stops at the first configuration, in GLX's order, whose visual has the screen's default
    // depth. m_config is null on entry, since a second call only follows a failed first one.
    for (int i = 0; i < count && !m_config; ++i) {
        XVisualInfo* info = glXGetVisualFromFBConfig(display, configs[i]);
        if (!info)
            continue;
        if (info->depth == DefaultDepth(display, screen)) {
            m_config = configs[i];
            m_visual = info->visual;
            m_depth = info->depth;
            m_visualId = info->visualid;
        }
        XFree(info);
    }
    XFree(configs);
    return m_config != nullptr;
}

} // namespace qe
