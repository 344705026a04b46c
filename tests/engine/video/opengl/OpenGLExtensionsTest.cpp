/*
 * Tests OpenGLExtensions::initExtensions against an implementation scripted by the test. The cases
 * cover reading the version and its log line, matching words of the extension list, capping
 * texture units, the shading-language version and the features derived from extensions. Each case
 * builds fresh ScriptedQueries and a fresh OpenGLExtensions, sets only the strings or integers it
 * needs, runs initExtensions and reads the getters. LogCapture collects what that run logged.
 */
#include "engine/video/opengl/OpenGLExtensions.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qe {
namespace {

using test::LogCapture;

// A GL implementation played by the test: strings, integers and entry
// points as set, and one pending error after the shading-language query
// when told so.
class ScriptedQueries : public IGlQueries
{
public:
    // The defaults describe a 2.1 implementation with no extensions, so a test that sets nothing
    // still has a version and limits to read.
    ScriptedQueries()
    {
        strings[GL_VERSION] = "2.1 Scripted";
        strings[GL_EXTENSIONS] = "";
        integers[GL_MAX_TEXTURE_UNITS] = 4;
        integers[GL_MAX_LIGHTS] = 8;
        integers[GL_MAX_CLIP_PLANES] = 6;
        integers[GL_AUX_BUFFERS] = 0;
    }

    const char* getString(GLenum name) override
    {
        // The error is raised only by the shading-language query, so a refused query looks like
        // that one query failing while its string may still be there.
        if (name == GL_SHADING_LANGUAGE_VERSION && noShadingLanguageVersion)
            m_error = GL_INVALID_ENUM;
        const auto found = strings.find(name);
        return found == strings.end() ? nullptr : found->second.c_str();
    }
    // operator[] yields 0 for any name not set here or by a test, and inserts it.
    GLint getInteger(GLenum name) override { return integers[name]; }
    void getFloats(GLenum name, GLfloat* values) override
    {
        // Point sizes read as 1 to 64; every other float pair reads as 16 to 64.
        values[0] = name == GL_ALIASED_POINT_SIZE_RANGE ? 1.0f : 16.0f;
        values[1] = 64.0f;
    }
    GLenum getError() override
    {
        // The error is cleared once read, so a single getError call sees it and the next one gets
        // GL_NO_ERROR.
        const GLenum error = m_error;
        m_error = GL_NO_ERROR;
        return error;
    }
    GlProc getProcAddress(const char* name) override
    {
        // Only names containing "Texture" resolve, and none when missingEntryPoints is set. With
        // them, the multitexture rows below find the entry points they need.
        return missingEntryPoints || std::string(name).find("Texture") == std::string::npos ? nullptr : &dummy;
    }

    static void dummy() {}

    std::map<GLenum, std::string> strings;
    std::map<GLenum, GLint> integers;
    bool noShadingLanguageVersion = false;
    bool missingEntryPoints = false;

private:
    GLenum m_error = GL_NO_ERROR;
};

// Major times hundred plus one minor digit: "1.1.0" reads 101 and is below 1.2, so it warns. The
// long text with a profile suffix reads 4*100+5 = 405, and "1.2.1 Build 7" reads 102.
TEST(OpenGLExtensions, TheVersionTextReadsAsMajorTimesHundredPlusOneMinorDigit)
{
    struct Case
    {
        const char* text;
        u16 version;
        const char* logged;
    };
    const Case cases[] = {
        {"1.1.0", 101, "WRN: OpenGL driver version is not 1.2 or better.\r\n"},
        {"1.2", 102, "INF: OpenGL driver version is 1.2 or better.\r\n"},
        {"3.0", 300, "INF: OpenGL driver version is 1.2 or better.\r\n"},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 405, "INF: OpenGL driver version is 1.2 or better.\r\n"},
        {"1.2.1 Build 7", 102, "INF: OpenGL driver version is 1.2 or better.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedQueries queries;
        queries.strings[GL_VERSION] = c.text;
        OpenGLExtensions extensions;
        LogCapture log;
        extensions.initExtensions(queries, false);
        EXPECT_EQ(extensions.getVersion(), c.version);
        // The capture starts just before initExtensions, so front() is the first line that run
        // logged.
        EXPECT_EQ(log.lines().front(), c.logged);
    }
}

TEST(OpenGLExtensions, EveryWordOfTheListSetsItsFlagTheLastOneToo)
{
    ScriptedQueries queries;
    // Single spaces and no trailing one: the last name counts only if the scan also ends a word at
    // the end of the string.
    queries.strings[GL_EXTENSIONS] = "GL_EXT_framebuffer_object GL_NOT_IN_THE_TABLE gl_arb_multisample "
                                     "GL_ARB_texture_non_power_of_two";
    OpenGLExtensions extensions;
    extensions.initExtensions(queries, true);

    EXPECT_TRUE(extensions.hasExtension(GlExtension::ExtFramebufferObject));
    EXPECT_TRUE(extensions.hasExtension(GlExtension::ArbTextureNonPowerOfTwo));
    // Case counts, and unknown names set nothing.
    EXPECT_FALSE(extensions.hasExtension(GlExtension::ArbMultisample));
    // Counting every flag proves that the unknown word and the lower-case one set nothing, leaving
    // exactly 2 on.
    u32 set = 0;
    for (u32 i = 0; i < GlExtension::Count; ++i)
        set += extensions.hasExtension(i) ? 1 : 0;
    EXPECT_EQ(set, 2u);
    EXPECT_STREQ(glExtensionName(GlExtension::ExtFramebufferObject), "GL_EXT_framebuffer_object");
    EXPECT_STREQ(glExtensionName(GlExtension::Count - 1), "GL_WIN_specular_fog");
    // An index one past the table gives null instead of a name.
    EXPECT_EQ(glExtensionName(GlExtension::Count), nullptr);
}

TEST(OpenGLExtensions, TextureUnitsAreCappedAndOneUnitMeansNoMultitexturing)
{
    struct Case
    {
        const char* name;
        GLint units;
        bool entryPoints;
        u8 kept;
        bool multiTexture;
        const char* warning;
    };
    // Eight reported units come back as four. One unit keeps one but turns multitexturing off.
    // Missing entry points keep four but also turn it off, each case with its own warning.
    const Case cases[] = {
        {"eight units", 8, true, 4, true, nullptr},
        {"one unit", 1, true, 1, false,
         "WRN: Warning: OpenGL device only has one texture unit. Disabling multitexturing.\r\n"},
        {"no entry points", 4, false, 4, false,
         "WRN: Failed to load OpenGL's multitexture extension, proceeding without.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQueries queries;
        queries.strings[GL_EXTENSIONS] = "GL_ARB_multitexture";
        queries.integers[GL_MAX_TEXTURE_UNITS] = c.units;
        queries.missingEntryPoints = !c.entryPoints;
        OpenGLExtensions extensions;
        LogCapture log;
        extensions.initExtensions(queries, false);
        EXPECT_EQ(extensions.getMaxTextureUnits(), c.kept);
        EXPECT_EQ(extensions.isMultiTexture(), c.multiTexture);
        EXPECT_EQ(extensions.hasFeature(VideoFeature::MultiTexture), c.multiTexture);
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning)) << log.text();
        else
            EXPECT_EQ(log.lineCount(), 1u) << log.text();
    }
}

TEST(OpenGLExtensions, AMissingShadingLanguageVersionTextMeansVersionOne)
{
    ScriptedQueries queries;
    queries.strings[GL_VERSION] = "2.0";
    // "1.20" reads 1*100+2 = 102, by the same rule as GL_VERSION.
    queries.strings[GL_SHADING_LANGUAGE_VERSION] = "1.20";
    OpenGLExtensions readable;
    readable.initExtensions(queries, false);
    EXPECT_EQ(readable.getShadingLanguageVersion(), 102);

    // Same queries object, so the text is still there. The query now leaves GL_INVALID_ENUM
    // pending, and the version falls back to 100.
    queries.noShadingLanguageVersion = true;
    OpenGLExtensions refused;
    refused.initExtensions(queries, false);
    EXPECT_EQ(refused.getShadingLanguageVersion(), 100);

    // Before 2.0 and without the extension it is not asked for.
    queries.strings[GL_VERSION] = "1.5";
    OpenGLExtensions old;
    old.initExtensions(queries, false);
    EXPECT_EQ(old.getShadingLanguageVersion(), 0);
    EXPECT_FALSE(old.hasFeature(VideoFeature::Glsl));
}

TEST(OpenGLExtensions, FeaturesFollowTheirExtensions)
{
    struct Case
    {
        VideoFeature feature;
        const char* extension; // null: answered without one
        bool withoutExtension;
    };
    // Rows with a null extension are answered from version 1.5 alone. The others are off until
    // their one extension is listed.
    const Case cases[] = {
        {VideoFeature::RenderToTarget, nullptr, true},
        {VideoFeature::BilinearFilter, nullptr, true},
        {VideoFeature::MipMap, nullptr, true},
        {VideoFeature::NonSquareTexture, nullptr, true},
        {VideoFeature::ColorMask, nullptr, true},
        {VideoFeature::HardwareTransformAndLighting, nullptr, false},
        {VideoFeature::Hlsl, nullptr, false},
        {VideoFeature::AutomaticMipMap, "GL_SGIS_generate_mipmap", false},
        {VideoFeature::ArbVertexProgram, "GL_ARB_vertex_program", false},
        {VideoFeature::ArbFragmentProgram, "GL_ARB_fragment_program", false},
        {VideoFeature::Glsl, "GL_ARB_shading_language_100", false},
        {VideoFeature::NonPowerOfTwoTexture, "GL_ARB_texture_non_power_of_two", false},
        {VideoFeature::FrameBufferObject, "GL_EXT_framebuffer_object", false},
        {VideoFeature::VertexBufferObject, "GL_ARB_vertex_buffer_object", false},
        {VideoFeature::AlphaToCoverage, "GL_ARB_multisample", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<u32>(c.feature));
        ScriptedQueries queries;
        // 1.5 is below 2.0, so Glsl can come only from its extension here.
        queries.strings[GL_VERSION] = "1.5";
        OpenGLExtensions plain;
        plain.initExtensions(queries, false);
        EXPECT_EQ(plain.hasFeature(c.feature), c.withoutExtension);
        if (!c.extension)
            continue;
        queries.strings[GL_EXTENSIONS] = c.extension;
        OpenGLExtensions extended;
        extended.initExtensions(queries, false);
        EXPECT_TRUE(extended.hasFeature(c.feature));
    }

    ScriptedQueries queries;
    OpenGLExtensions stencil;
    // Default queries give version 2.1 with an empty list. Passing true as the second argument
    // turns StencilBuffer on.
    stencil.initExtensions(queries, true);
    EXPECT_TRUE(stencil.hasFeature(VideoFeature::StencilBuffer));
    EXPECT_TRUE(stencil.hasFeature(VideoFeature::Glsl)); // version 2.1
}

} // namespace
} // namespace qe
