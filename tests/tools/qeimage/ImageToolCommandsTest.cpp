/*
 * Runs the image tool's commands in process against a padded PNG written into a scratch folder.
 * Each conversion is checked by running the tool's own info command on the output and comparing
 * its one-line report. Bad argument lists are checked for their status, for a message on the error
 * stream, and for the absence of any output file. The last test feeds each generated seed through
 * the image loader registry.
 */
#include "tools/qeimage/ImageToolCommands.h"

#include "engine/video/image/codecs/PngImageWriter.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tools/qeimage/FixtureEncoders.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

// Takes the arguments by value, so the braced lists in the tests each build a vector for the call.
ImageToolStatus run(std::vector<std::string> arguments, ImageToolReport& report)
{
    return runImageTool(arguments, report);
}

// A 6 x 5 picture whose visible pixels span columns 1 to 3 and rows 2 to 3.
std::string paddedPng()
{
    const RefPtr<Image> picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(6, 5));
    picture->fill(color(0x00FFFFFF));
    for (u32 y = 2; y <= 3; ++y)
        for (u32 x = 1; x <= 3; ++x)
            picture->setPixel(x, y, color(0xFF000000 | (x << 8) | y));
    return writeToBytes(PngImageWriter(), *picture, 0);
}

TEST(ImageToolCommands, WritesFilesTheEngineLoads)
{
    test::ScratchFolder folder;
    const std::string dir = folder.path().string();
    test::writeDiskFile(folder.path() / "in.png", paddedPng());
    // Trimming the 6 by 5 picture to columns 1 to 3 and rows 2 to 3 leaves 3 by 2, with margins
    // left 1, top 2, right 6 - 4 = 2 and bottom 5 - 4 = 1. The version 258 output reports zero
    // margins, and the jpga output keeps the full size.
    const struct
    {
        std::vector<std::string> arguments;
        std::string info;
    } rows[] = {
        {{"qimg", dir + "/in.png", dir + "/a.qimg"}, "6x5 A8R8G8B8 flag 0 margins 0,0,0,0\n"},
        {{"qimg", dir + "/in.png", dir + "/b.qimg", "--trim", "--flag", "--format", "A1R5G5B5", "--color", "raw"},
         "3x2 A1R5G5B5 flag 1 margins 1,2,2,1\n"},
        {{"qimg", dir + "/in.png", dir + "/c.qimg", "--trim", "--version", "258", "--color", "jpeg", "--alpha", "png"},
         "3x2 A8R8G8B8 flag 0 margins 0,0,0,0\n"},
        {{"jpga", dir + "/in.png", dir + "/d.jpga", "--quality", "80", "--alpha-quality", "70"},
         "6x5 A8R8G8B8 flag 0 margins 0,0,0,0\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments[2]);
        ImageToolReport report;
        ASSERT_EQ(run(row.arguments, report), ImageToolStatus::Done) << report.err;
        ImageToolReport info;
        // The output is read back by the tool itself, so info must read every format the tool
        // writes.
        ASSERT_EQ(run({"info", row.arguments[2]}, info), ImageToolStatus::Done) << info.err;
        EXPECT_EQ(info.out, row.info);
    }
}

TEST(ImageToolCommands, RefusesBadArguments)
{
    test::ScratchFolder folder;
    const std::string dir = folder.path().string();
    test::writeDiskFile(folder.path() / "in.png", paddedPng());
    const std::string in = dir + "/in.png";
    const std::string out = dir + "/out.qimg";
    // Usage covers malformed lists: an unknown command, a missing output, an unknown color or
    // format, version 260 where 258 is accepted, an option with no value, and quality 0 for jpga.
    // Failed covers lists that parse but cannot be carried out.
    const struct
    {
        std::vector<std::string> arguments;
        ImageToolStatus status;
    } rows[] = {
        {{}, ImageToolStatus::Usage},
        {{"convert", in, out}, ImageToolStatus::Usage},
        {{"qimg", in}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--color", "none"}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--format", "RGB"}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--version", "260"}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--quality"}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--bogus"}, ImageToolStatus::Usage},
        {{"jpga", in, out, "--quality", "0"}, ImageToolStatus::Usage},
        {{"qimg", in, out, "--alpha", "raw", "--format", "A1R5G5B5"}, ImageToolStatus::Failed},
        {{"qimg", dir + "/missing.png", out}, ImageToolStatus::Failed},
        {{"info", dir + "/missing.png"}, ImageToolStatus::Failed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.empty() ? "no command"
                                           : row.arguments[0] + " " + std::to_string(row.arguments.size()));
        ImageToolReport report;
        EXPECT_EQ(run(row.arguments, report), row.status);
        // Every refusal, whether Usage or Failed, must explain itself on the error stream.
        EXPECT_FALSE(report.err.empty());
    }
    // No row may leave an output file behind, including the run that fails after parsing.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out.qimg"));
}

TEST(ImageToolCommands, SeedsCoverEveryLoader)
{
    for (const auto& [name, bytes] : makeImageSeeds()) {
        SCOPED_TRACE(name);
        // The name is widened one byte per unit, which keeps ASCII names as they were.
        const std::u16string wide(name.begin(), name.end());
        // Each seed must decode through the registry under its own name.
        EXPECT_TRUE(test::decodeWithRegistry(bytes, wide.c_str()));
    }
}

} // namespace
} // namespace qe
