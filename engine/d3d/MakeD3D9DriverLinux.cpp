#include "engine/d3d/MakeD3D9Driver.h"

namespace qe {

// Direct3D exists on Windows only.
VideoDriver* makeD3D9Driver(const DeviceCreationParameters&, FileSystem*)
{
    return nullptr;
}

} // namespace qe
