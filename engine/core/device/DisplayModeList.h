#pragma once

// What the platform device learned about the display at start-up: the modes
// it offers, the desktop's mode and the screen size. Filled once, then read.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"

namespace qe {

struct DisplayMode
{
    u32 width = 0;
    u32 height = 0;
    u32 bits = 0;

    // By width, then height, then bits.
    bool operator<(const DisplayMode& other) const
    {
        if (width != other.width)
            return width < other.width;
        if (height != other.height)
            return height < other.height;
        return bits < other.bits;
    }

    bool operator==(const DisplayMode& other) const
    {
        return width == other.width && height == other.height && bits == other.bits;
    }
};

class DisplayModeList : public ReferenceCounted
{
public:
    // Adds mode unless it is present and keeps the list in ascending order;
    // false for a duplicate.
    bool addMode(const DisplayMode& mode);

    const array<DisplayMode>& getModes() const { return m_modes; }

    const DisplayMode& getDesktopMode() const { return m_desktopMode; }
    void setDesktopMode(const DisplayMode& mode) { m_desktopMode = mode; }

    // Size and bits of the display's device context.
    const DisplayMode& getScreenSize() const { return m_screenSize; }
    void setScreenSize(const DisplayMode& size) { m_screenSize = size; }

private:
    array<DisplayMode> m_modes;
    DisplayMode m_desktopMode;
    DisplayMode m_screenSize;
};

} // namespace qe
