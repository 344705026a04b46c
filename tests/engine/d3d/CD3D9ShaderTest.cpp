/*
 * Exercises the Direct3D 9 driver's shader materials: an assembly pixel program and a high-level
 * one, each fed by a constant callback, programs that fail to assemble, named constants set on
 * materials that are not high-level, and a driver whose D3DX functions cannot be found. Each test
 * runs on the DisplayD3D9Driver fixture's window and driver. drawQuad renders one quad in a given
 * material type and reads back its middle pixel before the frame ends. Callbacks are created with
 * new, and each test drops its own reference with release() once it is done with them.
 */
#include "engine/d3d/CD3D9Driver.h"

#include "engine/d3d/common/D3DXFunctions.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/driver/ShaderProgramFactory.h"
#include "tests/engine/d3d/D3D9DriverFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::DisplayD3D9Driver;
using test::kClearColor;
using test::kDrawColor;
using test::LogCapture;
using test::readPixel;

// The packed pixel expected where the quad is drawn with kValue; it is compared by .value against
// the read-back colour.
constexpr color kMagenta{0xFFFF00FFu};

// Sets the pixel program's colour, by register or by name.
class ColorConstant : public ShaderConstantCallback
{
public:
    // A null name selects the register path, which writes c0 by index; a name selects a lookup of
    // the high-level variable of that name.
    explicit ColorConstant(const char* name = nullptr) : m_name(name) {}

    // Counts the calls and keeps the user data, so a test can check the value given when the
    // material was made (7 in the first test).
    void onSetConstants(RenderServices* services, s32 userData) override
    {
        ++calls;
        lastUserData = userData;
        // Only the by-name path records whether the lookup worked. The register path writes one
        // four-float register starting at c0, which kColorFromRegister copies to its output with
        // mov r0, c0.
        if (m_name)
            foundByName = services->setPixelShaderConstant(m_name, kValue, 4);
        else
            services->setPixelShaderConstant(kValue, 0, 1);
    }

    static constexpr f32 kValue[4] = {1.0f, 0.0f, 1.0f, 1.0f}; // magenta
    u32 calls = 0;
    s32 lastUserData = 0;
    bool foundByName = false;

private:
    // Not owned; it points at a string literal that lives for the whole program.
    const char* m_name;
};

// Finds nothing, as a machine without the D3DX library.
class NoLibrary : public d3d::LibraryFunctionLookup
{
public:
    // Every lookup fails, so a D3DXFunctions built over this has no entry points at all.
    void* find(const char*, const char*) override { return nullptr; }
};

const char* const kColorFromRegister = "ps.1.1\nmov r0, c0\n";
const char* const kColorByName = "float4 tint;\nfloat4 main() : COLOR { return tint; }\n";

class DisplayD3D9Shaders : public DisplayD3D9Driver
{
protected:
    // Draws a 16x16 quad at the origin in material type and answers the
    // colour of its middle.
    color drawQuad(s32 type)
    {
        // No lighting, no depth test, no culling and no layers, so only the material's program
        // decides the colour.
        const Material material = flatMaterial(type);
        // The clear colour is what the middle reads if nothing is drawn there.
        EXPECT_TRUE(driver->beginFrame(true, true, kClearColor, nullptr, nullptr));
        driver->setMaterial(material);
        QuadBatcher* batcher = driver->getQuadBatcher();
        batcher->begin();
        batcher->addQuad(&material, {0, 0}, {16, 0}, {16, 16}, {0, 16}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, 0.0f,
                         kDrawColor);
        batcher->end();
        // Read before endFrame: the device presents with a discarded swap effect, so the back
        // buffer's contents are not kept past the present.
        const color middle = readPixel(driver->getDevice(), 8, 8);
        EXPECT_TRUE(driver->endFrame());
        return middle;
    }
};

TEST_F(DisplayD3D9Shaders, AnAssemblyPixelProgramDrawsTheColourItsCallbackSets)
{
    ColorConstant* callback = new ColorConstant();
    const u32 typesBefore = driver->materialRendererCount();
    const s32 type =
        driver->getShaderProgramFactory()->addAssemblyMaterial(nullptr, kColorFromRegister, callback, -1, 7);
    // New types are numbered densely after the existing ones, so the first added type equals the
    // count before it.
    ASSERT_EQ(type, static_cast<s32>(typesBefore)) << "the new type follows the ones there were";

    EXPECT_EQ(drawQuad(type).value, kMagenta.value);
    // At least one call, not exactly one, since the callback may run more than once per frame.
    EXPECT_GE(callback->calls, 1u);
    EXPECT_EQ(callback->lastUserData, 7);

    // Another type takes the program away again.
    EXPECT_EQ(drawQuad(addVertexColorType()).value, kDrawColor.value);
    callback->release();
}

TEST_F(DisplayD3D9Shaders, AProgramThatDoesNotAssembleMakesNoMaterial)
{
    const struct
    {
        const char* vertex;
        const char* pixel;
        // The two failures log differently: a vertex failure is a warning with the message on the
        // same line, while a pixel failure is an information line that ends before the message.
        const char* firstLine;
    } rows[] = {
        {"vs.1.1\nnot an instruction\n", nullptr, "WRN: Vertex shader compilation failed: "},
        {nullptr, "ps.1.1\nnot an instruction\n", "INF: Pixel shader compilation failed:\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.firstLine);
        const u32 typesBefore = driver->materialRendererCount();
        LogCapture log;
        // A failed program returns -1 and registers no renderer, so the count must stay unchanged.
        EXPECT_EQ(driver->addAssemblyMaterial(row.vertex, row.pixel, nullptr, -1, 0), -1);
        EXPECT_EQ(driver->materialRendererCount(), typesBefore);
        ASSERT_GE(log.lineCount(), 1u);
        // rfind(prefix, 0) == 0 is a starts-with test on the first captured line.
        EXPECT_EQ(log.lines()[0].rfind(row.firstLine, 0), 0u) << log.text();
    }
}

TEST_F(DisplayD3D9Shaders, AHighLevelProgramTakesItsConstantByName)
{
    ColorConstant* callback = new ColorConstant("tint");
    LogCapture log;
    const s32 type = driver->addProgramMaterial(nullptr, nullptr, VertexShaderTarget::Vs11, kColorByName, "main",
                                                PixelShaderTarget::Ps20, callback, -1, 0);
    // The test releases the callback before skipping, because GTEST_SKIP returns from the test
    // body.
    if (type < 0) {
        callback->release();
        GTEST_SKIP() << "the D3DX compiler here refuses the program: " << log.text();
    }
    EXPECT_EQ(drawQuad(type).value, kMagenta.value);
    EXPECT_TRUE(callback->foundByName);
    callback->release();

    // A name the program lacks: the program's constants are listed.
    driver->setMaterial(flatMaterial(type));
    // Applies the material set above, so the named lookups that follow run against this program.
    ASSERT_TRUE(driver->prepare2DMaterialMode());
    log.clear();
    const f32 value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // An unknown name fails, and the log then lists each variable with its register range: tint
    // starts at register 0 and spans one register.
    EXPECT_FALSE(driver->setPixelShaderConstant("shade", value, 4));
    ASSERT_EQ(log.lineCount(), 2u) << log.text();
    EXPECT_EQ(log.lines()[0], "WRN: HLSL Variable to set not found: 'shade'. Available variables are:\r\n");
    EXPECT_EQ(log.lines()[1], "INF:   'tint' Registers:[begin:0, count:1]\r\n");
    // The pixel program has no vertex constants.
    EXPECT_FALSE(driver->setVertexShaderConstant("tint", value, 4));
}

TEST_F(DisplayD3D9Shaders, NamedConstantsNeedAHighLevelMaterial)
{
    // Assembly programs have no variable names, so this type is expected to refuse a named
    // constant.
    const s32 type = driver->addAssemblyMaterial(nullptr, kColorFromRegister, nullptr, -1, 0);
    ASSERT_GE(type, 0);
    const f32 value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const struct
    {
        s32 type;
        const char* line;
    } rows[] = {{type, "INF: Invalid material to set variable in.\r\n"},
                {static_cast<s32>(MaterialType::SpriteColorModulate), "INF: Invalid material to set variable in.\r\n"},
                {static_cast<s32>(MaterialType::Solid2Layer) + 1, nullptr}}; // a type without a renderer
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        driver->setMaterial(flatMaterial(row.type));
        LogCapture log;
        EXPECT_FALSE(driver->setPixelShaderConstant("tint", value, 4));
        if (row.line)
            EXPECT_EQ(log.text(), row.line);
        else
            EXPECT_EQ(log.lineCount(), 0u);
    }
}

TEST_F(DisplayD3D9Shaders, WithoutTheD3DXLibraryEachKindFailsWithOneLineOnce)
{
    NoLibrary lookup;
    d3d::D3DXFunctions functions(lookup);
    // The driver looks up D3DX through functions from here on; functions lives on the stack until
    // the test ends.
    driver->useD3DXFunctions(&functions);
    const u32 typesBefore = driver->materialRendererCount();
    {
        LogCapture log;
        EXPECT_EQ(driver->addAssemblyMaterial(nullptr, kColorFromRegister, nullptr, -1, 0), -1);
        // The first failure names the missing function and the library it was looked for in.
        EXPECT_EQ(
            log.text(),
            "ERR: Could not load shader function D3DXAssembleShader from dll, shaders disabled: d3dx9_30.dll\r\n");
        log.clear();
        // A second assembly attempt, even with only a vertex program, logs nothing, so the missing
        // assembler is reported once.
        EXPECT_EQ(driver->addAssemblyMaterial("vs.1.1\nmov oPos, v0\n", nullptr, nullptr, -1, 0), -1);
        EXPECT_EQ(log.lineCount(), 0u) << log.text();
    }
    {
        LogCapture log;
        const auto addProgram = [&] {
            return driver->addProgramMaterial(nullptr, nullptr, VertexShaderTarget::Vs11, kColorByName, "main",
                                              PixelShaderTarget::Ps20, nullptr, -1, 0);
        };
        EXPECT_EQ(addProgram(), -1);
        EXPECT_EQ(log.text(),
                  "ERR: Could not load shader function D3DXCompileShader from dll, shaders disabled: d3dx9_30.dll\r\n");
        log.clear();
        // The compiler's absence is likewise reported only on the first attempt.
        EXPECT_EQ(addProgram(), -1);
        EXPECT_EQ(log.lineCount(), 0u) << log.text();
    }
    // None of the failed attempts registered a type.
    EXPECT_EQ(driver->materialRendererCount(), typesBefore);
}

} // namespace
} // namespace qe
