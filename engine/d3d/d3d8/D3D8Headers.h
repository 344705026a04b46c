#pragma once

// The one way into the platform's Direct3D 8 header, after our Windows header.

#include "engine/platform/win32/WindowsHeader.h"

#include <d3d8.h>
