/*
 * Answers the Direct3D 9 driver's start-up questions from plain data and two query interfaces, so
 * each function runs without a device. The functions keep no state between calls.
 * chooseAntiAliasing and chooseDepthStencil log a warning through the engine logger whenever they
 * step down to a lesser choice, and still return a choice.
 */
#include "engine/d3d/common/D3D9StartupChoices.h"

#include "engine/core/system/Logger.h"

namespace qe::d3d9 {

namespace {

// Upper bound on the sample count tried: a request of 20 starts the search at 16.
constexpr u8 kMostSamples = 16;

struct VendorEntry
{
    u16 id;
    const char* name;
};

constexpr VendorEntry kVendors[] = {
    {VendorId::Ati, "ATI Technologies Inc."}, {VendorId::Matrox, "Matrox Electronic Systems Ltd."},
    {VendorId::Nvidia, "NVIDIA Corporation"}, {VendorId::ThreeDfx, "3dfx Interactive Inc"},
    {VendorId::S3, "S3 Graphics Co., Ltd."},  {VendorId::Intel, "Intel Corporation"},
};

} // namespace

string vendorName(u16 vendorId)
{
    // Linear scan of the table; the ids in it are all distinct, so at most one entry matches.
    for (const VendorEntry& entry : kVendors)
        if (entry.id == vendorId)
            return string(entry.name);
    string unknown("Unknown VendorId: ");
    unknown.appendUnsigned(vendorId);
    return unknown;
}

PresentationChoice choosePresentation(const DeviceCreationParameters& parameters, Format displayFormat)
{
    PresentationChoice choice;
    choice.waitForVerticalBlank = parameters.verticalSync;
    if (parameters.fullscreen) {
        choice.windowed = false;
        // A zero or negative asked size becomes 0 rather than wrapping to a huge unsigned value.
        choice.backBufferWidth = parameters.width > 0 ? static_cast<u32>(parameters.width) : 0u;
        choice.backBufferHeight = parameters.height > 0 ? static_cast<u32>(parameters.height) : 0u;
        // Only exactly 32 picks X8R8G8B8; 24 or 16 colour bits both give R5G6B5.
        choice.backBufferFormat = parameters.colorBits == 32 ? Format::X8R8G8B8 : Format::R5G6B5;
    } else {
        // Width and height stay 0, so the back buffer takes the client area's size.
        choice.backBufferFormat = displayFormat;
    }
    return choice;
}

AntiAliasChoice chooseAntiAliasing(u8 requested, MultiSampleQuery& query, u8 fewest)
{
    AntiAliasChoice choice;
    // Below fewest the request is returned with quality 0 and the query is never asked.
    if (requested < fewest) {
        choice.samples = requested;
        return choice;
    }
    // Counts down from the smaller of requested and 16. For example, requested 8 and a device
    // accepting only 4 with 3 quality levels: 8, 7, 6 and 5 are refused, then 4 is taken with
    // quality 2, the highest level index.
    for (u32 samples = requested < kMostSamples ? requested : kMostSamples; samples >= fewest; --samples) {
        u32 qualityLevels = 0;
        if (query.supportsSamples(samples, qualityLevels)) {
            choice.samples = static_cast<u8>(samples);
            choice.quality = qualityLevels > 0 ? qualityLevels - 1 : 0;
            return choice;
        }
    }
    getLogger()->log("Anti aliasing disabled because hardware/driver lacks necessary caps.", LogLevel::WRN);
    // With the default fewest of 1 this is 0 samples, i.e. off.
    choice.samples = static_cast<u8>(fewest - 1);
    return choice;
}

DepthStencilChoice chooseDepthStencil(bool stencilWanted, DepthFormatQuery& query)
{
    DepthStencilChoice choice;
    if (stencilWanted) {
        // D24S8 is the only stencil format checked against the back buffer. When it exists but
        // does not match, the smaller stencil formats are not tried and the code drops to plain
        // depth.
        if (query.isDepthFormatAvailable(Format::D24S8)) {
            if (query.matchesBackBuffer(Format::D24S8)) {
                choice = {true, Format::D24S8, true};
                return choice;
            }
            getLogger()->log("Depth-stencil format is not compatible with display format, disabling stencil buffer.",
                             LogLevel::WRN);
        } else {
            // The smaller stencil formats are taken without the match test.
            for (Format format : {Format::D24X4S4, Format::D15S1})
                if (query.isDepthFormatAvailable(format)) {
                    choice = {true, format, true};
                    return choice;
                }
            getLogger()->log("Device does not support stencilbuffer, disabling stencil buffer.", LogLevel::WRN);
        }
    }
    // Reached with stencil unwanted or unavailable, so stencil stays false; formats go from most
    // depth bits down.
    for (Format format : {Format::D32, Format::D24X8, Format::D16})
        if (query.isDepthFormatAvailable(format)) {
            choice.found = true;
            choice.format = format;
            return choice;
        }
    getLogger()->log("Device does not support required depth buffer.", LogLevel::WRN);
    // Here found is false and format stays Unknown.
    return choice;
}

ColorFormat colorFormatOf(Format format)
{
    switch (format) {
    case Format::R8G8B8:
        return ColorFormat::R8G8B8;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
    case Format::A8B8G8R8:
        return ColorFormat::A8R8G8B8;
    case Format::R5G6B5:
        return ColorFormat::R5G6B5;
    case Format::A4R4G4B4:
        return ColorFormat::A4R4G4B4;
    // X1R5G5B5, the float formats and any format not listed land here.
    default:
        return ColorFormat::A1R5G5B5;
    }
}

} // namespace qe::d3d9
