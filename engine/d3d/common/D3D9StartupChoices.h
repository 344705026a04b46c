#pragma once

// The choices the Direct3D 9 driver makes at start-up that need no device:
// the vendor's name, the presentation parameters, the anti-aliasing samples
// and the depth and stencil format. What only the device can answer comes
// in through small query interfaces, so that tests can answer instead.

#include "engine/core/base/Types.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/core/text/String.h"
#include "engine/d3d/common/D3D9Values.h"
#include "engine/video/image/ColorFormat.h"

namespace qe::d3d9 {

// The adapter maker's name for a PCI vendor id; "Unknown VendorId: " and the
// id in decimal for a vendor the table lacks.
string vendorName(u16 vendorId);

// What the presentation parameters hold besides the window and the fixed
// fields (one back buffer, discarded on present, automatic depth buffer).
struct PresentationChoice
{
    bool windowed = true;
    u32 backBufferWidth = 0; // 0 with 0 height: the window's client area
    u32 backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    bool waitForVerticalBlank = false; // else presents at once
};

// Windowed: the display's format at the client area's size. Fullscreen:
// the asked size, 32 colour bits as X8R8G8B8 and any other as R5G6B5.
PresentationChoice choosePresentation(const DeviceCreationParameters& parameters, Format displayFormat);

// The device's answer about multisampling at a sample count.
class MultiSampleQuery
{
public:
    virtual ~MultiSampleQuery() = default;
    // True when the back buffer can have samples; qualityLevels then holds
    // how many quality levels there are.
    virtual bool supportsSamples(u32 samples, u32& qualityLevels) = 0;
};

struct AntiAliasChoice
{
    u8 samples = 0; // 0: off
    u32 quality = 0;
};

// The most samples from requested (at most 16) down to fewest that the
// device accepts; fewest - 1 (off), with a log line, when it accepts none.
// A request below fewest asks nothing and stays. Direct3D 9 tries down to
// one sample, Direct3D 8 down to two.
AntiAliasChoice chooseAntiAliasing(u8 requested, MultiSampleQuery& query, u8 fewest = 1);

// The device's answers about depth formats, against the back buffer's format.
class DepthFormatQuery
{
public:
    virtual ~DepthFormatQuery() = default;
    virtual bool isDepthFormatAvailable(Format format) = 0;
    virtual bool matchesBackBuffer(Format format) = 0;
};

struct DepthStencilChoice
{
    bool found = false; // false: no depth format at all, start-up fails
    Format format = Format::Unknown;
    bool stencil = false; // a stencil buffer was wanted and is available
};

// With stencil wanted, the first stencil format the device has (D24S8 only
// when it also matches the back buffer); otherwise, or when it has none,
// the first plain depth format. Each step down is logged.
DepthStencilChoice chooseDepthStencil(bool stencilWanted, DepthFormatQuery& query);

// The engine's colour format of a back buffer or texture format; A1R5G5B5
// for a format the engine has no layout of.
ColorFormat colorFormatOf(Format format);

} // namespace qe::d3d9
