#pragma once

// The cursor control of the Win32 device's window.

#include "engine/core/device/WindowCursor.h"

namespace qe {

class WindowCursorWin32 : public WindowCursor
{
public:
    // window is the device's window (an HWND), which outlives the control.
    explicit WindowCursorWin32(void* window);
    ~WindowCursorWin32() override;

    void setVisible(bool visible) override;
    bool isVisible() const override { return m_visible; }
    void setPosition(s32 x, s32 y) override;
    vector2di getPosition() const override { return m_positions[0]; }
    void updatePosition() override;
    array<vector2di> getPositions() const override { return m_positions; }
    const array<vector2di>& getPositionArray() const override { return m_positions; }
    void setCursorImage(const Image* image, s32 hotspotX, s32 hotspotY) override;
    void setCursorFromFile(const stringw& path, s32 unusedX, s32 unusedY) override;

private:
    // Makes cursor the current one and the window class's.
    void useCursor(void* cursor);

    void* m_window;
    array<vector2di> m_positions;
    bool m_visible = true;
    // A cursor made from an image, destroyed once the class no longer uses it.
    void* m_madeCursor = nullptr;
};

} // namespace qe
