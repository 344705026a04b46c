#pragma once

// The cursor control of the Linux device's window. Hiding gives the window
// an empty cursor; pictures become ARGB cursors through Xcursor.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/device/WindowCursor.h"
#include "engine/platform/linux/DisplayConnectionLinux.h"

namespace qe {

class WindowCursorLinux : public WindowCursor
{
public:
    // window belongs to the device and outlives the control.
    WindowCursorLinux(DisplayConnectionLinux* connection, unsigned long window);
    ~WindowCursorLinux() override;

    void setVisible(bool visible) override;
    bool isVisible() const override { return m_visible; }
    void setPosition(s32 x, s32 y) override;
    vector2di getPosition() const override { return m_positions[0]; }
    void updatePosition() override;
    array<vector2di> getPositions() const override { return m_positions; }
    const array<vector2di>& getPositionArray() const override { return m_positions; }
    // The picture's alpha is kept; a hot spot outside the picture moves to
    // its nearest edge.
    void setCursorImage(const Image* image, s32 hotspotX, s32 hotspotY) override;
    // An Xcursor file (the format X cursor themes use).
    void setCursorFromFile(const stringw& path, s32 unusedX, s32 unusedY) override;

private:
    // Makes cursor the one shown over the window (unless hidden); a cursor
    // made here before is freed.
    void useCursor(unsigned long cursor, bool made);
    void showCurrent();

    RefPtr<DisplayConnectionLinux> m_connection;
    unsigned long m_window;
    array<vector2di> m_positions;
    bool m_visible = true;
    unsigned long m_arrow = 0;
    unsigned long m_blank = 0;
    unsigned long m_current = 0;
    bool m_currentMade = false;
};

} // namespace qe
