#pragma once

// Makes the OpenGL driver for a device: the one door to it that needs no GL
// headers, for the device code.

#include "engine/core/system/DeviceCreationParameters.h"

namespace qe {

class FileSystem;
class GlContext;
class VideoDriver;

// The OpenGL driver over context (made by the device for its window; owned
// by the driver from now on, deleted here when the driver cannot start),
// with one reference for the caller; null when context is null or the
// driver cannot start (logged).
VideoDriver* makeOpenGLDriver(const DeviceCreationParameters& parameters, FileSystem* fileSystem, GlContext* context);

} // namespace qe
