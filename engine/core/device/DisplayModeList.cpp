#include "engine/core/device/DisplayModeList.h"

namespace qe {

bool DisplayModeList::addMode(const DisplayMode& mode)
{
    if (m_modes.linearSearch(mode) >= 0)
        return false;
    // The platform enumerates a few dozen modes once; re-sorting the whole
    // list after each append is cheap enough and keeps it ordered throughout.
    m_modes.push_back(mode);
    m_modes.sort();
    return true;
}

} // namespace qe
