/*
 * Controls the pointer over one Win32 window. The position is kept in client coordinates in the
 * only element of a one-element array, converted to screen coordinates on each set and from them
 * on each update. Visibility changes the system's show count. An image becomes a cursor installed
 * both as the current cursor and as the window class's cursor. The control owns the last cursor it
 * made from an image and destroys it once a newer cursor is installed, or on destruction.
 */
#include "engine/platform/win32/device/WindowCursorWin32.h"

#include "engine/platform/win32/WindowsHeader.h"
#include "engine/video/image/Image.h"

namespace qe {

namespace {

HWND asWindow(void* window)
{
    return static_cast<HWND>(window);
}

} // namespace

WindowCursorWin32::WindowCursorWin32(void* window) : m_window(window)
{
    // The array always holds exactly one position, so getPosition can read index 0 without a
    // check.
    m_positions.push_back(vector2di(0, 0));
}

WindowCursorWin32::~WindowCursorWin32()
{
    // The arrow is put back first, so the class no longer refers to the cursor when it is
    // destroyed. This is skipped when the window is already gone.
    if (m_madeCursor) {
        if (IsWindow(asWindow(m_window)))
            useCursor(LoadCursorW(nullptr, IDC_ARROW));
        DestroyCursor(static_cast<HCURSOR>(m_madeCursor));
    }
}

void WindowCursorWin32::setVisible(bool visible)
{
    // ShowCursor keeps a counter, so repeating the same state would unbalance it. Only real
    // changes reach it.
    if (visible == m_visible)
        return;
    m_visible = visible;
    ShowCursor(visible ? TRUE : FALSE);
    // The pointer is placed back at the last stored client position, even if it has moved since.
    const vector2di stored = m_positions[0];
    updatePosition();
    setPosition(stored.x, stored.y);
}

void WindowCursorWin32::setPosition(s32 x, s32 y)
{
    POINT point = {x, y};
    // Client coordinates become screen coordinates. For example, a client point of (10, 20) in a
    // client area whose origin is at (300, 200) on screen moves the pointer to (310, 220).
    ClientToScreen(asWindow(m_window), &point);
    SetCursorPos(point.x, point.y);
    m_positions[0] = vector2di(x, y);
}

void WindowCursorWin32::updatePosition()
{
    POINT point;
    // When the position cannot be read, the previous position stays.
    if (!GetCursorPos(&point))
        return;
    ScreenToClient(asWindow(m_window), &point);
    m_positions[0] = vector2di(point.x, point.y);
}

void WindowCursorWin32::useCursor(void* cursor)
{
    SetCursor(static_cast<HCURSOR>(cursor));
    // SetCursor changes the pointer at once. The class cursor is what the window shows when the
    // system sets the cursor again.
    SetClassLongPtrW(asWindow(m_window), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
}

void WindowCursorWin32::setCursorImage(const Image* image, s32 hotspotX, s32 hotspotY)
{
    // The previous cursor is destroyed only after the new one is installed, so neither the current
    // cursor nor the class ever refers to a destroyed cursor.
    void* previous = m_madeCursor;
    m_madeCursor = nullptr;
    HCURSOR cursor = nullptr;
    if (image && image->getData()) {
        // The picture serves as both mask and colour, as the game's cursor
        // pictures expect.
        HBITMAP bitmap = CreateBitmap(static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()), 1,
                                      image->getBitsPerPixel(), image->getData());
        if (bitmap) {
            ICONINFO info = {};
            info.fIcon = FALSE;
            info.xHotspot = static_cast<DWORD>(hotspotX);
            info.yHotspot = static_cast<DWORD>(hotspotY);
            info.hbmMask = bitmap;
            info.hbmColor = bitmap;
            cursor = CreateIconIndirect(&info);
            DeleteObject(bitmap);
            m_madeCursor = cursor;
        }
    }
    // A missing image or a failed creation falls back to the standard arrow, which the control
    // does not own.
    if (!cursor)
        cursor = LoadCursorW(nullptr, IDC_ARROW);
    useCursor(cursor);
    if (previous)
        DestroyCursor(static_cast<HCURSOR>(previous));
    // Re-reads the pointer position after the cursor change.
    updatePosition();
}

void WindowCursorWin32::setCursorFromFile(const stringw& path, s32, s32)
{
    // The hotspot arguments are not used; the cursor file's own hotspot applies. m_madeCursor is
    // left as it is.
    HCURSOR cursor = LoadCursorFromFileW(reinterpret_cast<const wchar_t*>(path.c_str()));
    if (!cursor)
        cursor = LoadCursorW(nullptr, IDC_ARROW);
    useCursor(cursor);
}

} // namespace qe
