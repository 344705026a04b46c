#pragma once

// Makes the Direct3D 8 driver for a device: the one door to it that needs no
// Direct3D header. Only the Windows build has the driver; elsewhere the
// factory makes nothing, and the device reports that as a failed driver.

#include "engine/core/system/DeviceCreationParameters.h"

namespace qe {

class FileSystem;
class VideoDriver;

// The started driver with one reference for the caller, or null (logged)
// when "d3d8.dll" or a device cannot be had.
VideoDriver* makeD3D8Driver(const DeviceCreationParameters& parameters, FileSystem* fileSystem);

} // namespace qe
