/*
 * Builds shader materials through the driver's ShaderProgramFactory, from GLSL sources and from
 * ARB assembly programs. It checks what they draw, how constants reach them, and how failures are
 * refused and logged. ConstantsCallback lets each test run its own code when a material sets its
 * constants, recording the type and user data it saw. DisplayOpenGLShaders adds a GLSL material
 * with kUserData, and draws a 16x16 white rectangle over kBackground to return its centre pixel.
 * Successful adds append after the built-in entries; refused ones leave the renderer count
 * unchanged.
 */
#include "engine/core/io/IInputFile.h"
#include "engine/video/driver/Material.h"
#include "engine/video/driver/MaterialRenderer.h"
#include "engine/video/driver/QuadBatcher.h"
#include "engine/video/driver/RenderServices.h"
#include "engine/video/driver/ShaderProgramFactory.h"
#include "engine/video/opengl/GlHeaders.h"
#include "tests/engine/video/opengl/OpenGLDisplayFixture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qe::test {
namespace {

// Equals materialRendererCount before a test adds anything, so the first added type gets this
// index.
constexpr u32 kBuiltInEntries = 27;
// Passed with each material added through addGlsl, so callbacks can check it comes back unchanged.
constexpr s32 kUserData = 7;
// Each channel is 0x40 = 64, the value the blending expectations below start from.
const color kBackground(0xFF404040u);

// Runs a test's own code where a shader material sets its constants.
class ConstantsCallback : public ShaderConstantCallback
{
public:
    // An empty function leaves onSetConstants only counting and recording.
    explicit ConstantsCallback(std::function<void(RenderServices*)> onConstants = {})
        : m_onConstants(std::move(onConstants))
    {
    }

    // Records the type being set, so tests can check the callback ran for their own material.
    void onSetMaterial(const Material& material) override
    {
        ++materialCalls;
        lastType = material.type;
    }

    // Counts and stores userData before the test's code runs, so the fields are filled even
    // without a function.
    void onSetConstants(RenderServices* services, s32 userData) override
    {
        ++constantCalls;
        lastUserData = userData;
        if (m_onConstants)
            m_onConstants(services);
    }

    u32 materialCalls = 0;
    u32 constantCalls = 0;
    s32 lastType = -1;
    s32 lastUserData = 0;

private:
    std::function<void(RenderServices*)> m_onConstants;
};

// The vertex stage of the GLSL cases: the fixed pipeline's transform,
// colour and texture coordinates.
const char* const kPassVertex = "void main() {\n"
                                "  gl_Position = ftransform();\n"
                                "  gl_FrontColor = gl_Color;\n"
                                "  gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                "}\n";

// Gives a fragment shader with the declarations followed by a main that writes the colour
// expression to gl_FragColor.
std::string fragmentShader(const std::string& declarations, const std::string& colour)
{
    return declarations + "\nvoid main() { gl_FragColor = " + colour + "; }\n";
}

class DisplayOpenGLShaders : public OpenGLDisplayTest
{
protected:
    ShaderProgramFactory* factory() { return driver->getShaderProgramFactory(); }

    // Both ARB program features are needed; if either is missing, the test is marked skipped.
    void requireAssemblyPrograms()
    {
        if (!driver->hasFeature(VideoFeature::ArbVertexProgram) ||
            !driver->hasFeature(VideoFeature::ArbFragmentProgram))
            GTEST_SKIP() << "this OpenGL offers no ARB assembly programs";
    }

    // vertex may be null for a fragment-only program. base defaults to Solid, whose states stay in
    // force under the program.
    s32 addGlsl(const char* vertex, const std::string& pixel, ShaderConstantCallback* callback = nullptr,
                s32 base = MaterialType::Solid)
    {
        return factory()->addProgramMaterial(vertex, "main", VertexShaderTarget::Vs11, pixel.c_str(), "main",
                                             PixelShaderTarget::Ps11, callback, base, kUserData);
    }

    static Material materialOf(s32 type)
    {
        Material material;
        material.type = type;
        material.lighting = false;
        material.zBuffer = DepthTest::Off;
        return material;
    }

    // What a rectangle drawn with material over the background shows.
    color drawnWith(const Material& material)
    {
        // The material is set before beginFrame and draws the rectangle; the pixel (8, 8) lies
        // inside the 16x16 rectangle.
        driver->setMaterial(material);
        driver->beginFrame(true, true, kBackground, nullptr, nullptr);
        driver->drawRectangle(color(0xFFFFFFFFu), rectInt(0, 0, 16, 16), nullptr);
        return capture()->getPixel(8, 8);
    }
};

// Eight upper-case hex digits, for failure messages.
std::string hex(color value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value.value));
    return text;
}

// Allows one step per channel: 0.2, 0.4 and 0.6 times 255 are 51, 102 and 153 (0x33, 0x66, 0x99),
// and a GL may round either way.
#define EXPECT_COLOUR_NEAR(actual, expected)                                                                           \
    EXPECT_LE(channelDistance((actual), (expected)), 1u) << hex(actual) << " instead of " << hex(expected)

TEST_F(DisplayOpenGLShaders, HighLevelMaterialsDrawTheirProgramsColour)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        std::string pixel;
    };
    const Case cases[] = {
        {"fragment shader alone", nullptr, fragmentShader("", "vec4(0.2, 0.4, 0.6, 1.0)")},
        {"both shaders", "void main() { gl_Position = ftransform(); gl_FrontColor = vec4(0.2, 0.4, 0.6, 1.0); }",
         fragmentShader("", "gl_Color")},
    };
    // Every row adds a fresh type, so row r gets 27 + r.
    for (u32 row = 0; row < std::size(cases); ++row) {
        SCOPED_TRACE(cases[row].name);
        const s32 type = addGlsl(cases[row].vertex, cases[row].pixel);
        // Each new type goes to the end of the list.
        EXPECT_EQ(type, static_cast<s32>(kBuiltInEntries + row));
        EXPECT_COLOUR_NEAR(drawnWith(materialOf(type)), color(0xFF336699u));
    }
}

TEST_F(DisplayOpenGLShaders, AssemblyMaterialsDrawTheirProgramsColour)
{
    requireAssemblyPrograms();
    // ARB_position_invariant leaves the position to the fixed transform, and the program only
    // writes the colour.
    const char* const constantColourVertex = "!!ARBvp1.0\n"
                                             "OPTION ARB_position_invariant;\n"
                                             "MOV result.color, {0.2, 0.4, 0.6, 1.0};\n"
                                             "END\n";
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* pixel;
        bool vertexStage;
        bool pixelStage;
    };
    const Case cases[] = {
        {"fragment program alone", nullptr, "!!ARBfp1.0\nMOV result.color, {0.2, 0.4, 0.6, 1.0};\nEND\n", false, true},
        {"vertex program alone", constantColourVertex, nullptr, true, false},
        {"both programs", constantColourVertex, "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n", true, true},
    };
    for (u32 row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        // A null source stands for a stage with no program.
        const s32 type = factory()->addAssemblyMaterial(c.vertex, c.pixel, nullptr, MaterialType::Solid, kUserData);
        EXPECT_EQ(type, static_cast<s32>(kBuiltInEntries + row));
        EXPECT_COLOUR_NEAR(drawnWith(materialOf(type)), color(0xFF336699u));
        // Only the stages that have a program leave the fixed pipeline.
        EXPECT_EQ(glIsEnabled(GL_VERTEX_PROGRAM_ARB) == GL_TRUE, c.vertexStage);
        EXPECT_EQ(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB) == GL_TRUE, c.pixelStage);
        // A built-in material after it draws with the fixed pipeline again.
        EXPECT_EQ(drawnWith(materialOf(MaterialType::Solid)), color(0xFFFFFFFFu));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
        EXPECT_FALSE(glIsEnabled(GL_FRAGMENT_PROGRAM_ARB));
    }
}

TEST_F(DisplayOpenGLShaders, ProgramsReadFromFilesBuildTheirMaterials)
{
    // The source is served from a memory file named shade.frag; no vertex file is given.
    const RefPtr<IInputFile> glsl =
        RefPtr<IInputFile>::adopt(memoryFile(fragmentShader("", "vec4(0.2, 0.4, 0.6, 1.0)"), u"shade.frag"));
    const s32 glslType =
        factory()->addProgramMaterialFromFiles(nullptr, "main", VertexShaderTarget::Vs11, glsl.get(), "main",
                                               PixelShaderTarget::Ps11, nullptr, MaterialType::Solid, 0);
    ASSERT_GE(glslType, 0);
    EXPECT_COLOUR_NEAR(drawnWith(materialOf(glslType)), color(0xFF336699u));

    // The GLSL part runs before this, so it is checked even where assembly programs are missing.
    requireAssemblyPrograms();
    const RefPtr<IInputFile> assembly = RefPtr<IInputFile>::adopt(
        memoryFile("!!ARBfp1.0\nMOV result.color, {0.2, 0.4, 0.6, 1.0};\nEND\n", u"shade.fp"));
    const s32 assemblyType =
        factory()->addAssemblyMaterialFromFiles(nullptr, assembly.get(), nullptr, MaterialType::Solid, 0);
    ASSERT_GE(assemblyType, 0);
    EXPECT_COLOUR_NEAR(drawnWith(materialOf(assemblyType)), color(0xFF336699u));
}

TEST_F(DisplayOpenGLShaders, UniformsSetByNameReachTheProgramAsTheirTypeTakesThem)
{
    // Matrices are given column by column and not transposed.
    struct Case
    {
        const char* declaration;
        const char* colour;
        std::vector<f32> values;
    };
    // Each row delivers 0.2, 0.4, 0.6 through a uniform of another type. Column 0 of mat2 is (0.2,
    // 0.4) and column 1 starts with 0.6, and the third column of mat3 and the fourth of mat4 hold
    // the colour, so the values fill the matrix column after column.
    const Case cases[] = {
        {"uniform float u;", "vec4(u, 0.4, 0.6, 1.0)", {0.2f}},
        {"uniform vec2 u;", "vec4(u, 0.6, 1.0)", {0.2f, 0.4f}},
        {"uniform vec3 u;", "vec4(u, 1.0)", {0.2f, 0.4f, 0.6f}},
        {"uniform vec4 u;", "u", {0.2f, 0.4f, 0.6f, 1.0f}},
        {"uniform mat2 u;", "vec4(u[0], u[1].x, 1.0)", {0.2f, 0.4f, 0.6f, 0.0f}},
        {"uniform mat3 u;", "vec4(u[2], 1.0)", {0, 0, 0, 0, 0, 0, 0.2f, 0.4f, 0.6f}},
        {"uniform mat4 u;", "u[3]", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2f, 0.4f, 0.6f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        bool accepted = false;
        const RefPtr<ConstantsCallback> callback = makeRef<ConstantsCallback>([&](RenderServices* services) {
            // Setting by name returns whether the uniform was found and set.
            accepted = services->setPixelShaderConstant("u", c.values.data(), static_cast<s32>(c.values.size()));
        });
        const s32 type = addGlsl(kPassVertex, fragmentShader(c.declaration, c.colour), callback.get());
        ASSERT_GE(type, 0);
        EXPECT_COLOUR_NEAR(drawnWith(materialOf(type)), color(0xFF336699u));
        EXPECT_TRUE(accepted);
        // The callback saw the material of this very type and the kUserData given when it was
        // added.
        EXPECT_EQ(callback->lastType, type);
        EXPECT_EQ(callback->lastUserData, kUserData);
    }
}

TEST_F(DisplayOpenGLShaders, AssemblyConstantsSetByRegisterReachTheProgram)
{
    requireAssemblyPrograms();
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* pixel;
        bool vertexConstant;
    };
    const Case cases[] = {
        {"fragment program", nullptr, "!!ARBfp1.0\nMOV result.color, program.local[2];\nEND\n", false},
        {"vertex program", "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.color, program.local[2];\nEND\n",
         nullptr, true},
    };
    // Register 2 holds the colour; registers 1 and 3 hold something else.
    const f32 registers[] = {1, 1, 1, 1, 0.2f, 0.4f, 0.6f, 1.0f, 0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Start register 1 with count 3 takes all twelve floats, four per register, so register 2
        // gets 0.2, 0.4, 0.6, 1 and registers 1 and 3 get the rest.
        const RefPtr<ConstantsCallback> callback = makeRef<ConstantsCallback>([&](RenderServices* services) {
            if (c.vertexConstant)
                services->setVertexShaderConstant(registers, 1, 3);
            else
                services->setPixelShaderConstant(registers, 1, 3);
        });
        const s32 type =
            factory()->addAssemblyMaterial(c.vertex, c.pixel, callback.get(), MaterialType::Solid, kUserData);
        ASSERT_GE(type, 0);
        EXPECT_COLOUR_NEAR(drawnWith(materialOf(type)), color(0xFF336699u));
        EXPECT_EQ(callback->lastUserData, kUserData);
    }
}

TEST_F(DisplayOpenGLShaders, SamplersReadTheMaterialsLayersOnTheirUnits)
{
    const RefPtr<Image> red = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    red->fill(color(0xFF400000u));
    const RefPtr<Image> green = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    green->fill(color(0xFF004000u));
    const RefPtr<Texture> first = RefPtr<Texture>::adopt(driver->createTextureFromImage(red.get()));
    const RefPtr<Texture> second = RefPtr<Texture>::adopt(driver->createTextureFromImage(green.get()));
    FakeTextureResource firstResource(first.get());
    FakeTextureResource secondResource(second.get());

    // Sampler uniforms take the unit number as an s32 in the float data.
    const RefPtr<ConstantsCallback> callback = makeRef<ConstantsCallback>([](RenderServices* services) {
        for (const s32 unit : {0, 1}) {
            f32 data = 0.0f;
            // The unit's bits are copied into the float, not converted; a plain 1.0f would carry
            // other bits.
            std::memcpy(&data, &unit, sizeof data);
            services->setPixelShaderConstant(unit == 0 ? "first" : "second", &data, 1);
        }
    });
    const s32 type = addGlsl(kPassVertex,
                             fragmentShader("uniform sampler2D first; uniform sampler2D second;",
                                            "texture2D(first, gl_TexCoord[0].xy) + texture2D(second, "
                                            "gl_TexCoord[0].xy)"),
                             callback.get());
    ASSERT_GE(type, 0);
    Material material = materialOf(type);
    material.layerCount = 2;
    material.layers[0].texture = &firstResource;
    // Layer 0 is bound to unit 0 and layer 1 to unit 1, the units the samplers were set to.
    material.layers[1].texture = &secondResource;

    driver->beginFrame(true, true, kBackground, nullptr, nullptr);
    QuadBatcher* batcher = driver->getQuadBatcher();
    batcher->begin();
    batcher->addQuad(&material, vector2d(0, 0), vector2d(8, 0), vector2d(8, 8), vector2d(0, 8), vector2d(0, 0),
                     vector2d(1, 0), vector2d(1, 1), vector2d(0, 1), 0.0f, color(0xFFFFFFFFu));
    batcher->end();
    // 0x40 red from the first layer plus 0x40 green from the second gives 0xFF404000.
    EXPECT_COLOUR_NEAR(capture()->getPixel(4, 4), color(0xFF404000u));
}

TEST_F(DisplayOpenGLShaders, TheBaseMaterialsRenderStatesStayInForce)
{
    // The program draws (0.8, 0.2, 0.2) at half alpha over the grey background.
    struct Case
    {
        const char* name;
        s32 base;
        bool additive;
        u8 colorMask;
        bool transparent;
        color expected;
    };
    // The program's 0.8 and 0.2 are 204 (0xCC) and 51 (0x33) over a background of 64, and writing
    // red only leaves green and blue at 0x40. Half-alpha blending gives 0.5*204+32 = 134 (0x86)
    // and 25.5+32 ≈ 58 (0x3A). Adding gives 102+64 = 166 (0xA6) and 25.5+64 ≈ 90 (0x5A). Additive
    // colour gives 204+64*0.2 ≈ 217 (0xD9) and 51+64*0.8 ≈ 102 (0x66).
    const Case cases[] = {
        {"solid", MaterialType::Solid, false, ColorMaskBit::All, false, color(0xFFCC3333u)},
        {"solid writing red only", MaterialType::Solid, false, ColorMaskBit::Red | ColorMaskBit::Alpha, false,
         color(0xFFCC4040u)},
        {"sprite blending", MaterialType::SpriteColorModulate, false, ColorMaskBit::All, true, color(0xFF863A3Au)},
        {"sprite adding", MaterialType::SpriteColorModulate, true, ColorMaskBit::All, true, color(0xFFA65A5Au)},
        {"additive colour", MaterialType::TransparentAddColor, false, ColorMaskBit::All, true, color(0xFFD96666u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const s32 type = addGlsl(kPassVertex, fragmentShader("", "vec4(0.8, 0.2, 0.2, 0.5)"), nullptr, c.base);
        ASSERT_GE(type, 0);
        // Transparency follows the base type.
        EXPECT_EQ(driver->materialRendererAt(static_cast<u32>(type))->isTransparent(), c.transparent);
        Material material = materialOf(type);
        material.additiveBlending = c.additive;
        material.colorMask = c.colorMask;
        EXPECT_COLOUR_NEAR(drawnWith(material), c.expected);
    }
}

TEST_F(DisplayOpenGLShaders, ImagesDrawnBetweenShaderMaterialsKeepTheirOwnColours)
{
    const s32 type = addGlsl(kPassVertex, fragmentShader("", "vec4(0.2, 0.4, 0.6, 1.0)"));
    ASSERT_GE(type, 0);
    const RefPtr<Image> white = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(4, 4));
    white->fill(color(0xFFFFFFFFu));
    const RefPtr<Texture> texture = RefPtr<Texture>::adopt(driver->createTextureFromImage(white.get()));

    driver->setMaterial(materialOf(type));
    driver->beginFrame(true, true, kBackground, nullptr, nullptr);
    driver->drawRectangle(color(0xFFFFFFFFu), rectInt(0, 0, 8, 8), nullptr);
    // The image keeps its own colour between shaded rectangles: white stays exactly white.
    driver->drawImage(texture.get(), vector2di(20, 0), rectInt(0, 0, 4, 4), nullptr, color(0xFFFFFFFFu), false);
    driver->drawRectangle(color(0xFFFFFFFFu), rectInt(40, 0, 48, 8), nullptr);
    const RefPtr<Image> shot = capture();
    EXPECT_COLOUR_NEAR(shot->getPixel(4, 4), color(0xFF336699u));
    EXPECT_EQ(shot->getPixel(21, 1), color(0xFFFFFFFFu));
    // The shader material draws again after the image.
    EXPECT_COLOUR_NEAR(shot->getPixel(44, 4), color(0xFF336699u));
}

// The log line after the first one containing text, or "".
std::string lineAfter(const LogCapture& log, const std::string& text)
{
    const std::vector<std::string>& lines = log.lines();
    // i + 1 < size keeps the next line in range: an empty log, or a match only on the last line,
    // returns "".
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return lines[i + 1];
    return {};
}

TEST_F(DisplayOpenGLShaders, HighLevelProgramsThatDoNotBuildAddNothingAndLogWhy)
{
    struct Case
    {
        const char* name;
        const char* vertex;
        std::string pixel;
        const char* failure;
        const char* compilerSays; // a word the compiler's or linker's output names
    };
    // failure names the log line; compilerSays must appear in the line right after it, where the
    // compiler or linker output is expected.
    const Case cases[] = {
        {"fragment shader error", kPassVertex, fragmentShader("", "notDeclared"), "GLSL shader failed to compile",
         "notDeclared"},
        {"vertex shader error", "void main() { gl_Position = alsoNotDeclared; }", fragmentShader("", "gl_Color"),
         "GLSL shader failed to compile", "alsoNotDeclared"},
        {"unresolved function", kPassVertex, fragmentShader("vec4 shade();", "shade()"),
         "GLSL shader program failed to link", "shade"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const RefPtr<ConstantsCallback> callback = makeRef<ConstantsCallback>();
        // A refused program gives -1 and adds no entry.
        EXPECT_EQ(addGlsl(c.vertex, c.pixel, callback.get()), -1);
        EXPECT_EQ(driver->materialRendererCount(), kBuiltInEntries);
        // The refused renderer let go of the callback.
        EXPECT_EQ(callback->getReferenceCount(), 1);
        EXPECT_NE(lineAfter(log, c.failure).find(c.compilerSays), std::string::npos) << log.text();
    }
}

TEST_F(DisplayOpenGLShaders, AssemblyProgramsThatDoNotCompileAddNothingAndLogWhere)
{
    requireAssemblyPrograms();
    struct Case
    {
        const char* name;
        const char* vertex;
        const char* pixel;
        const char* failure;
    };
    const char* const goodPixel = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
    const Case cases[] = {
        {"vertex program", "!!ARBvp1.0\nMOV result.position, nonsense;\nEND\n", goodPixel,
         "Vertex shader compilation failed at position "},
        {"fragment program", nullptr, "!!ARBfp1.0\nMOV result.color, nonsense;\nEND\n",
         "Pixel shader compilation failed at position "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(factory()->addAssemblyMaterial(c.vertex, c.pixel, nullptr, MaterialType::Solid, 0), -1);
        EXPECT_EQ(driver->materialRendererCount(), kBuiltInEntries);
        const std::string text = log.text();
        const size_t at = text.find(c.failure);
        ASSERT_NE(at, std::string::npos) << text;
        // The position, then GL's description on the next line.
        const size_t lineBreak = text.find(":\n", at);
        ASSERT_NE(lineBreak, std::string::npos) << text;
        // atoi reads the digits right after the failure text; no digits would read 0 and fail.
        EXPECT_GT(std::atoi(text.c_str() + at + std::strlen(c.failure)), 0) << text;
        // The description starts right after the line break and is not an empty line.
        EXPECT_NE(text[lineBreak + 2], '\r') << text;
    }
}

TEST_F(DisplayOpenGLShaders, ProgramKindsTheDriverDoesNotOfferAreRefused)
{
    struct Case
    {
        const char* name;
        VideoFeature missing;
        bool assembly;
        const char* vertex;
        const char* pixel;
    };
    const Case cases[] = {
        {"shading language", VideoFeature::Glsl, false, nullptr, "void main() { gl_FragColor = vec4(1.0); }"},
        {"vertex programs", VideoFeature::ArbVertexProgram, true,
         "!!ARBvp1.0\nOPTION ARB_position_invariant;\nMOV result.color, vertex.color;\nEND\n", nullptr},
        {"fragment programs", VideoFeature::ArbFragmentProgram, true, nullptr,
         "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off for this row only and restored at its end, so each row lacks just one kind.
        driver->setFeatureEnabled(c.missing, false);
        const s32 type = c.assembly ? factory()->addAssemblyMaterial(c.vertex, c.pixel, nullptr, MaterialType::Solid, 0)
                                    : addGlsl(c.vertex, c.pixel);
        EXPECT_EQ(type, -1);
        EXPECT_EQ(driver->materialRendererCount(), kBuiltInEntries);
        driver->setFeatureEnabled(c.missing, true);
    }
}

TEST_F(DisplayOpenGLShaders, AHighLevelMaterialsServicesSetOnlyItsOwnUniformsByExactName)
{
    struct Answers
    {
        // Every answer starts opposite to what is expected, so a callback that never runs fails
        // the checks.
        bool exact = false;
        bool otherCase = true;
        bool unknown = true;
        bool onUniformFree = true;
        VideoDriver* driver = nullptr;
    } answers;
    const f32 value[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    LogCapture log;
    const RefPtr<ConstantsCallback> withUniform = makeRef<ConstantsCallback>([&](RenderServices* services) {
        answers.exact = services->setPixelShaderConstant("tint", value, 4);
        answers.otherCase = services->setPixelShaderConstant("Tint", value, 4);
        answers.unknown = services->setVertexShaderConstant("shade", value, 4);
        answers.driver = services->getVideoDriver();
        // Register-indexed calls on a high-level material set nothing, and the two info lines
        // checked below are expected from them.
        services->setVertexShaderConstant(value, 0, 1);
        services->setPixelShaderConstant(value, 0, 1);
    });
    const s32 type = addGlsl(kPassVertex, fragmentShader("uniform vec4 tint;", "tint"), withUniform.get());
    const RefPtr<ConstantsCallback> uniformFree = makeRef<ConstantsCallback>(
        [&](RenderServices* services) { answers.onUniformFree = services->setPixelShaderConstant("tint", value, 4); });
    const s32 plainType = addGlsl(kPassVertex, fragmentShader("", "gl_Color"), uniformFree.get());
    ASSERT_GE(type, 0);
    ASSERT_GE(plainType, 0);
    EXPECT_COLOUR_NEAR(drawnWith(materialOf(type)), color(0xFF336699u));
    // Drawn only to run the uniform-free callback; its colour is not checked.
    drawnWith(materialOf(plainType));

    EXPECT_TRUE(answers.exact);
    EXPECT_FALSE(answers.otherCase);
    EXPECT_FALSE(answers.unknown);
    EXPECT_FALSE(answers.onUniformFree);
    EXPECT_EQ(answers.driver, driver.get());
    EXPECT_TRUE(log.contains("INF: Cannot set constant, please use high level shader call instead.\r\n"));
    EXPECT_TRUE(log.contains("INF: Cannot set constant, use high level shader call.\r\n"));

    // The driver's own services have no program to name constants of.
    log.clear();
    // The driver is itself a RenderServices, but calls made on it have no material's program to
    // name constants of.
    RenderServices* own = driver.get();
    EXPECT_FALSE(own->setPixelShaderConstant("tint", value, 4));
    EXPECT_TRUE(log.contains(
        "INF: Error: Please call services->setPixelShaderConstant(), not VideoDriver->setPixelShaderConstant().\r\n"));
}

} // namespace
} // namespace qe::test
