#include "engine/d3d/d3d8/MakeD3D8Driver.h"

namespace qe {

// Direct3D exists on Windows only.
VideoDriver* makeD3D8Driver(const DeviceCreationParameters&, FileSystem*)
{
    return nullptr;
}

} // namespace qe
