#pragma once

// The mouse cursor over the device's window: shown or hidden, its position in
// client pixels (refreshed once per frame tick), and its picture. The
// platform device makes one with its window. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/math/RectInt.h"
#include "engine/core/text/String.h"

namespace qe {

class Image;

class WindowCursor : public virtual ReferenceCounted
{
public:
    // Shows or hides the system cursor and puts it back where it was.
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;

    // Moves the system cursor to a point of the client area.
    virtual void setPosition(s32 x, s32 y) = 0;
    // The position stored by the last setPosition or updatePosition.
    virtual vector2di getPosition() const = 0;

    // Reads the system cursor's position into the stored one.
    virtual void updatePosition() = 0;

    // The stored positions (there is one).
    virtual array<vector2di> getPositions() const = 0;
    virtual const array<vector2di>& getPositionArray() const = 0;

    // Makes image the window's cursor with its hot spot at (hotspotX,
    // hotspotY); null brings the standard arrow back.
    virtual void setCursorImage(const Image* image, s32 hotspotX, s32 hotspotY) = 0;

    // The window's cursor from a cursor file; the standard arrow when it
    // cannot be loaded.
    virtual void setCursorFromFile(const stringw& path, s32 unusedX, s32 unusedY) = 0;
};

} // namespace qe
