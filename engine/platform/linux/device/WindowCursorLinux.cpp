/*
 * Controls the pointer shown over one X window. It keeps a theme arrow, a transparent cursor for
 * hiding and the current cursor, which may have been made here from a picture or an Xcursor file.
 * showCurrent puts the current or the blank cursor on the window, and useCursor swaps cursors and
 * frees the ones made here. The tracked position sits in a one-element array refreshed by querying
 * the pointer.
 */
#include "engine/platform/linux/device/WindowCursorLinux.h"

#include "engine/core/text/Utf8.h"
#include "engine/video/image/Image.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/linux/XlibHeader.h"

namespace qe {

namespace {

constexpr u32 kAlphaShift = 24;
constexpr u32 kRedShift = 16;
constexpr u32 kGreenShift = 8;
constexpr u32 kChannelMask = 0xFF;
constexpr u32 kChannelMax = 255;

// Xcursor wants colours multiplied by their alpha.
XcursorPixel premultiplied(u32 argb)
{
    // Rounds to nearest: for 0x80FF0000, alpha is 128 and red becomes (255 × 128 + 127) / 255 =
    // 128, giving 0x80800000.
    const u32 alpha = argb >> kAlphaShift;
    auto scale = [alpha](u32 channel) { return (channel * alpha + kChannelMax / 2) / kChannelMax; };
    return (alpha << kAlphaShift) | (scale((argb >> kRedShift) & kChannelMask) << kRedShift) |
           (scale((argb >> kGreenShift) & kChannelMask) << kGreenShift) | scale(argb & kChannelMask);
}

} // namespace

WindowCursorLinux::WindowCursorLinux(DisplayConnectionLinux* connection, unsigned long window) : m_window(window)
{
    m_connection.assign(connection);
    // The position array keeps its one element from here on, so getPosition may read index 0.
    m_positions.push_back(vector2di(0, 0));
    Display* display = connection->getDisplay();
    // The theme's arrow comes first; the core font arrow is used when no theme provides one.
    m_arrow = XcursorLibraryLoadCursor(display, "left_ptr");
    if (!m_arrow)
        m_arrow = XCreateFontCursor(display, XC_left_ptr);
    // One transparent pixel.
    const char empty[1] = {0};
    Pixmap pixels = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black = {};
    // The bitmap is all zero, so its mask hides every pixel; the pixmap is no longer needed once
    // the cursor exists.
    m_blank = XCreatePixmapCursor(display, pixels, pixels, &black, &black, 0, 0);
    XFreePixmap(display, pixels);
    // The arrow is not marked as made, so useCursor never frees it; only the destructor does.
    m_current = m_arrow;
    showCurrent();
}

WindowCursorLinux::~WindowCursorLinux()
{
    Display* display = m_connection->getDisplay();
    // The window may be gone already.
    DisplayConnectionLinux::ErrorTrap trap(m_connection.get());
    XUndefineCursor(display, m_window);
    // A current cursor made here is freed along with the two cursors the constructor made.
    if (m_currentMade)
        XFreeCursor(display, m_current);
    XFreeCursor(display, m_blank);
    XFreeCursor(display, m_arrow);
}

void WindowCursorLinux::showCurrent()
{
    XDefineCursor(m_connection->getDisplay(), m_window, m_visible ? m_current : m_blank);
    XFlush(m_connection->getDisplay());
}

void WindowCursorLinux::setVisible(bool visible)
{
    // Asking for the state already in place sends no X requests.
    if (visible == m_visible)
        return;
    m_visible = visible;
    showCurrent();
    updatePosition();
}

void WindowCursorLinux::setPosition(s32 x, s32 y)
{
    Display* display = m_connection->getDisplay();
    // Moves the pointer to x, y within the window; the position is recorded at once rather than
    // read back.
    XWarpPointer(display, x11::kNone, m_window, 0, 0, 0, 0, x, y);
    XFlush(display);
    m_positions[0] = vector2di(x, y);
}

void WindowCursorLinux::updatePosition()
{
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int buttons = 0;
    // False while the pointer is on another screen: the position stays.
    if (XQueryPointer(m_connection->getDisplay(), m_window, &root, &child, &rootX, &rootY, &x, &y, &buttons))
        m_positions[0] = vector2di(x, y);
}

void WindowCursorLinux::useCursor(unsigned long cursor, bool made)
{
    const unsigned long previous = m_current;
    const bool previousMade = m_currentMade;
    m_current = cursor;
    m_currentMade = made;
    // The new cursor is put on the window before the old one is freed, and setting the same cursor
    // again never frees it.
    showCurrent();
    if (previousMade && previous != cursor)
        XFreeCursor(m_connection->getDisplay(), previous);
}

void WindowCursorLinux::setCursorImage(const Image* image, s32 hotspotX, s32 hotspotY)
{
    Cursor cursor = 0;
    RefPtr<Image> converted;
    // Other formats are converted first, so each pixel can be read as one 32-bit ARGB value.
    if (image && image->getData() && image->getColorFormat() != ColorFormat::A8R8G8B8) {
        converted = makeRef<Image>(image->getContentKey(), ColorFormat::A8R8G8B8, image);
        image = converted.get();
    }
    if (image && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) {
        const u32 width = image->getWidth();
        const u32 height = image->getHeight();
        if (XcursorImage* picture = XcursorImageCreate(static_cast<int>(width), static_cast<int>(height))) {
            // Example: width 32 and hotspotX 40 give 31; hotspotX -3 gives 0.
            picture->xhot = static_cast<XcursorDim>(std::clamp<s32>(hotspotX, 0, static_cast<s32>(width) - 1));
            picture->yhot = static_cast<XcursorDim>(std::clamp<s32>(hotspotY, 0, static_cast<s32>(height) - 1));
            const u8* row = image->getData();
            // Rows advance by the pitch, which may exceed width times 4; memcpy reads each pixel
            // without assuming alignment.
            for (u32 y = 0; y < height; ++y, row += image->getPitch()) {
                for (u32 x = 0; x < width; ++x) {
                    u32 argb = 0;
                    std::memcpy(&argb, row + x * sizeof(argb), sizeof(argb));
                    picture->pixels[y * width + x] = premultiplied(argb);
                }
            }
            cursor = XcursorImageLoadCursor(m_connection->getDisplay(), picture);
            // Once the cursor is loaded the picture is no longer needed, so it is freed right
            // away.
            XcursorImageDestroy(picture);
        }
    }
    // A missing picture, an empty one or a failed load falls back to the arrow.
    if (cursor)
        useCursor(cursor, true);
    else
        useCursor(m_arrow, false);
    updatePosition();
}

void WindowCursorLinux::setCursorFromFile(const stringw& path, s32, s32)
{
    // The hot spot comes from the file, so the offsets are ignored; an empty path or a failed load
    // gives the arrow.
    const Cursor cursor =
        path.empty() ? 0 : XcursorFilenameLoadCursor(m_connection->getDisplay(), toUtf8(path).c_str());
    if (cursor)
        useCursor(cursor, true);
    else
        useCursor(m_arrow, false);
}

} // namespace qe
