/*
 * Tests the choices made while starting a Direct3D device, each a function of the requested
 * parameters and a small query interface faked here. vendorName and colorFormatOf are plain
 * mappings, and choosePresentation picks windowed or fullscreen back-buffer settings.
 * chooseAntiAliasing and chooseDepthStencil step down through candidates, asking FakeMultiSample
 * or FakeDepthFormats at each step and logging a warning when they give up or must drop the
 * stencil. LogCapture collects those warnings so each test can compare the exact text and the line
 * count.
 */
#include "engine/d3d/common/D3D9StartupChoices.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qe::d3d9 {
namespace {

using test::LogCapture;

TEST(D3D9StartupChoices, VendorNamesComeFromTheTableOrNameTheId)
{
    const struct
    {
        u16 id;
        const char* name;
    } rows[] = {
        {VendorId::Ati, "ATI Technologies Inc."}, {VendorId::Nvidia, "NVIDIA Corporation"},
        {VendorId::Intel, "Intel Corporation"},   {VendorId::S3, "S3 Graphics Co., Ltd."},
        {0x15AD, "Unknown VendorId: 5549"},       {0, "Unknown VendorId: 0"},
    };
    for (const auto& row : rows) {
        // Unknown ids are printed in decimal after the prefix, so 0x15AD reads as 5549.
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(vendorName(row.id).c_str(), row.name);
    }
}

TEST(D3D9StartupChoices, WindowedTakesTheDisplayFormatAndTheClientAreaFullscreenTheAskedMode)
{
    const struct
    {
        bool fullscreen;
        u32 bits;
        bool vsync;
        PresentationChoice expected;
    } rows[] = {
        {false, 32, false, {true, 0, 0, Format::X8R8G8B8, false}},
        {false, 16, true, {true, 0, 0, Format::X8R8G8B8, true}},
        {true, 32, false, {false, 1024, 768, Format::X8R8G8B8, false}},
        {true, 16, true, {false, 1024, 768, Format::R5G6B5, true}},
        {true, 24, false, {false, 1024, 768, Format::R5G6B5, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fullscreen << " " << row.bits << " " << row.vsync);
        DeviceCreationParameters parameters;
        parameters.width = 1024;
        parameters.height = 768;
        parameters.fullscreen = row.fullscreen;
        parameters.colorBits = row.bits;
        parameters.verticalSync = row.vsync;
        // Windowed leaves the back buffer at 0x0 and takes the display format passed in, whatever
        // the colour bits; fullscreen takes the asked 1024x768 and uses X8R8G8B8 only for 32 bits,
        // so 16 and 24 both get R5G6B5. Vertical sync passes through unchanged.
        const PresentationChoice choice = choosePresentation(parameters, Format::X8R8G8B8);
        EXPECT_EQ(choice.windowed, row.expected.windowed);
        EXPECT_EQ(choice.backBufferWidth, row.expected.backBufferWidth);
        EXPECT_EQ(choice.backBufferHeight, row.expected.backBufferHeight);
        EXPECT_EQ(choice.backBufferFormat, row.expected.backBufferFormat);
        EXPECT_EQ(choice.waitForVerticalBlank, row.expected.waitForVerticalBlank);
    }
}

// Accepts the sample counts it holds and records every count asked.
class FakeMultiSample : public MultiSampleQuery
{
public:
    explicit FakeMultiSample(std::set<u32> accepted) : m_accepted(std::move(accepted)) {}

    // Reports three quality levels for every count, accepted or not, so the chosen quality can be
    // checked as the highest index, 2.
    bool supportsSamples(u32 samples, u32& qualityLevels) override
    {
        asked.push_back(samples);
        qualityLevels = 3;
        return m_accepted.count(samples) != 0;
    }

    std::vector<u32> asked;

private:
    std::set<u32> m_accepted;
};

TEST(D3D9StartupChoices, AntiAliasingStepsDownFromAtMostSixteenSamples)
{
    LogCapture log;
    FakeMultiSample device({4});
    // A request of 20 is capped to 16, and each refusal lowers the count by one until 4 is
    // accepted; success logs nothing.
    const AntiAliasChoice choice = chooseAntiAliasing(20, device);
    EXPECT_EQ(choice.samples, 4);
    EXPECT_EQ(choice.quality, 2u); // the highest of three levels
    ASSERT_FALSE(device.asked.empty());
    EXPECT_EQ(device.asked.front(), 16u);
    EXPECT_EQ(device.asked.back(), 4u);
    EXPECT_EQ(log.lineCount(), 0u);
}

TEST(D3D9StartupChoices, AntiAliasingOffAsksNothingAndRefusedIsLogged)
{
    LogCapture log;
    FakeMultiSample none({});
    EXPECT_EQ(chooseAntiAliasing(0, none).samples, 0);
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(log.lineCount(), 0u);

    // A refused request of 2 tries 2 and then 1 before giving up at 0 samples with a warning.
    EXPECT_EQ(chooseAntiAliasing(2, none).samples, 0);
    EXPECT_EQ(none.asked, (std::vector<u32>{2, 1}));
    EXPECT_EQ(log.text(), "WRN: Anti aliasing disabled because hardware/driver lacks necessary caps.\r\n");
}

// Direct3D 8 asks from two samples up: one sample is neither asked nor
// reported, and a refusal leaves one.
TEST(D3D9StartupChoices, Direct3D8AntiAliasingStartsAtTwoSamples)
{
    const struct
    {
        u8 requested;
        std::vector<u32> asked;
        u8 samples;
        u32 lines;
    } rows[] = {{1, {}, 1, 0}, {2, {2}, 1, 1}, {20, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, 1, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<u32>(row.requested));
        LogCapture log;
        FakeMultiSample none({});
        // The third argument is the lowest count asked; with it at 2, a request of 20 walks from
        // 16 down to 2, fifteen queries.
        EXPECT_EQ(chooseAntiAliasing(row.requested, none, 2).samples, row.samples);
        EXPECT_EQ(none.asked, row.asked);
        EXPECT_EQ(log.lineCount(), row.lines);
    }
    FakeMultiSample four({4});
    // An accepted count below the request is still taken: 8 steps down to 4.
    EXPECT_EQ(chooseAntiAliasing(8, four, 2).samples, 4);
}

class FakeDepthFormats : public DepthFormatQuery
{
public:
    FakeDepthFormats(std::set<Format> available, bool matches) : m_available(std::move(available)), m_matches(matches)
    {
    }

    bool isDepthFormatAvailable(Format format) override { return m_available.count(format) != 0; }
    // Counts how often a format is checked against the back buffer; the rows show a check only
    // when D24S8 is available with stencil wanted.
    bool matchesBackBuffer(Format) override
    {
        ++matchTests;
        return m_matches;
    }

    u32 matchTests = 0;

private:
    std::set<Format> m_available;
    bool m_matches;
};

TEST(D3D9StartupChoices, DepthAndStencilFormatsStepDownAsTheDeviceRefuses)
{
    const std::string noMatch =
        "WRN: Depth-stencil format is not compatible with display format, disabling stencil buffer.\r\n";
    const std::string noStencil = "WRN: Device does not support stencilbuffer, disabling stencil buffer.\r\n";
    const std::string noDepth = "WRN: Device does not support required depth buffer.\r\n";
    const struct
    {
        const char* name;
        bool stencil;
        std::set<Format> available;
        bool matches;
        DepthStencilChoice expected;
        u32 matchTests;
        std::string log;
    } rows[] = {
        {"stencil on D24S8", true, {Format::D24S8, Format::D16}, true, {true, Format::D24S8, true}, 1, ""},
        {"D24S8 not matching", true, {Format::D24S8, Format::D24X8}, false, {true, Format::D24X8, false}, 1, noMatch},
        {"only D15S1, no match test", true, {Format::D15S1}, false, {true, Format::D15S1, true}, 0, ""},
        {"D24X4S4 before D15S1", true, {Format::D15S1, Format::D24X4S4}, false, {true, Format::D24X4S4, true}, 0, ""},
        {"no stencil format", true, {Format::D16}, true, {true, Format::D16, false}, 0, noStencil},
        {"depth only, best first",
         false,
         {Format::D16, Format::D32, Format::D24S8},
         true,
         {true, Format::D32, false},
         0,
         ""},
        {"no depth format", false, {Format::D24S8}, true, {false, Format::Unknown, false}, 0, noDepth},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        FakeDepthFormats device(row.available, row.matches);
        // With stencil wanted, D24S8 comes first and is kept only if it matches the back buffer,
        // otherwise D24X8 is used without stencil; D24X4S4 is taken before D15S1, and with no
        // stencil format the best depth-only format is used with stencil off. Depth-only requests
        // prefer D32 over D16 and never take D24S8, so a device with only D24S8 finds nothing and
        // returns Unknown.
        const DepthStencilChoice choice = chooseDepthStencil(row.stencil, device);
        EXPECT_EQ(choice.found, row.expected.found);
        EXPECT_EQ(choice.format, row.expected.format);
        EXPECT_EQ(choice.stencil, row.expected.stencil);
        EXPECT_EQ(device.matchTests, row.matchTests);
        EXPECT_EQ(log.text(), row.log);
    }
}

TEST(D3D9StartupChoices, BackBufferFormatsBecomeEngineFormats)
{
    const struct
    {
        Format format;
        ColorFormat expected;
    } rows[] = {
        {Format::X8R8G8B8, ColorFormat::A8R8G8B8}, {Format::A8R8G8B8, ColorFormat::A8R8G8B8},
        {Format::A8B8G8R8, ColorFormat::A8R8G8B8}, {Format::R5G6B5, ColorFormat::R5G6B5},
        {Format::R8G8B8, ColorFormat::R8G8B8},     {Format::A4R4G4B4, ColorFormat::A4R4G4B4},
        {Format::X1R5G5B5, ColorFormat::A1R5G5B5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<u32>(row.format));
        // X8R8G8B8 and A8B8G8R8 are both reported as A8R8G8B8, and X1R5G5B5 as A1R5G5B5.
        EXPECT_EQ(colorFormatOf(row.format), row.expected);
    }
}

} // namespace
} // namespace qe::d3d9
