/*
 * Checks the shared image codec registry: which loaders and writers it holds and in what order,
 * how it picks a loader for a file, and how it picks a writer by file name. Loading tries the
 * loader matching the name's extension first and falls back to probing the bytes, so a misnamed
 * file still decodes, but the failed loader leaves a log line. Fixtures are built in memory by the
 * codec writers and the tool encoders, and decoding goes through test::decodeWithRegistry. Written
 * files are compared byte for byte with the writers used directly.
 */
#include "engine/video/image/ImageLoaderRegistry.h"

#include "engine/core/io/MemoryFile.h"
#include "engine/core/system/EngineServices.h"
#include "engine/video/image/codecs/JpegImageLoader.h"
#include "engine/video/image/codecs/JpegImageWriter.h"
#include "engine/video/image/codecs/JpgaImageLoader.h"
#include "engine/video/image/codecs/PngImageLoader.h"
#include "engine/video/image/codecs/PngImageWriter.h"
#include "engine/video/image/codecs/QimgImageLoader.h"

#include "tests/support/ImageTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/qeimage/FixtureEncoders.h"
#include "tools/qeimage/JpgaWriter.h"
#include "tools/qeimage/QimgWriter.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::LogCapture;

TEST(ImageLoaderRegistry, RegistersTheCodecsInOrder)
{
    // The free function and the engine services hand out the same registry object.
    const ImageLoaderRegistry& registry = getImageLoaderRegistry();
    EXPECT_EQ(&registry, EngineServices::instance()->getImageLoaderRegistry());
    // Loader and writer indices follow registration order, which these checks pin down.
    ASSERT_EQ(registry.getLoaderCount(), 4u);
    EXPECT_NE(dynamic_cast<JpegImageLoader*>(registry.getLoader(0)), nullptr);
    EXPECT_NE(dynamic_cast<JpgaImageLoader*>(registry.getLoader(1)), nullptr);
    EXPECT_NE(dynamic_cast<PngImageLoader*>(registry.getLoader(2)), nullptr);
    EXPECT_NE(dynamic_cast<QimgImageLoader*>(registry.getLoader(3)), nullptr);
    ASSERT_EQ(registry.getWriterCount(), 2u);
    EXPECT_NE(dynamic_cast<JpegImageWriter*>(registry.getWriter(0)), nullptr);
    EXPECT_NE(dynamic_cast<PngImageWriter*>(registry.getWriter(1)), nullptr);
}

TEST(ImageLoaderRegistry, ChoosesByExtensionThenByProbe)
{
    const RefPtr<Image> picture = test::makeGradient(8, 8);
    const std::string png = writeToBytes(PngImageWriter(), *picture, 0);
    const std::string jpeg = writeToBytes(JpegImageWriter(), *picture, 90);
    std::string error;
    const std::string qimg = makeQimg(*picture, QimgOptions(), error);
    const std::string jpga = makeJpga(*picture, 90, 90);
    // Each row binds a reference to one of the encoded strings above, so the rows live only as
    // long as those strings.
    const struct
    {
        const char* what;
        const std::string& bytes;
        const char16_t* name;
        ColorFormat format;
        bool logs; // a loader chosen by the name failed first
    } rows[] = {
        {"png by extension", png, u"picture.png", ColorFormat::A8R8G8B8, false},
        {"png named JPG: the JPEG loader fails, the probe finds PNG", png, u"picture.JPG", ColorFormat::A8R8G8B8, true},
        {"png named bin", png, u"picture.bin", ColorFormat::A8R8G8B8, false},
        {"png without extension", png, u"dir.d/picture", ColorFormat::A8R8G8B8, false},
        {"jpeg named jpeg, found by its JFIF probe", jpeg, u"photo.jpeg", ColorFormat::R8G8B8, false},
        {"jpeg named png", jpeg, u"photo.png", ColorFormat::R8G8B8, true},
        {"qimg by extension", qimg, u"a.QIMG", ColorFormat::A8R8G8B8, false},
        {"qimg named bin", qimg, u"a.bin", ColorFormat::A8R8G8B8, false},
        {"jpga by extension", jpga, u"b.jpga", ColorFormat::A8R8G8B8, false},
        {"jpga without extension", jpga, u"b", ColorFormat::A8R8G8B8, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh capture per row, so the logs check sees only that row's messages.
        LogCapture log;
        const RefPtr<Image> image = test::decodeWithRegistry(row.bytes, row.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getColorFormat(), row.format);
        EXPECT_EQ(image->getSize(), size2du(8, 8));
        // A true logs value means the loader picked by extension failed and reported it before the
        // probe found the real format; the .jpeg and .bin rows decode without any log line.
        EXPECT_EQ(log.lineCount() > 0, row.logs) << log.text();
    }
}

TEST(ImageLoaderRegistry, NothingRecognisedGivesNull)
{
    LogCapture log;
    EXPECT_FALSE(test::decodeWithRegistry("just some text, not a picture", u"notes.txt"));
    // A null file gives null.
    EXPECT_EQ(getImageLoaderRegistry().load(nullptr, ContentKey()), nullptr);
    // A file named for a format it is not: that loader's complaint, then nothing.
    EXPECT_FALSE(test::decodeWithRegistry("just some text, not a picture", u"notes.png"));
    // The misnamed .png case must leave the PNG loader's complaint naming the file.
    EXPECT_TRUE(log.contains("ERR: Not really a png: notes.png"));
}

TEST(ImageLoaderRegistry, WritesWithTheWriterOfTheName)
{
    const RefPtr<Image> picture = test::makeGradient(16, 16);
    const ImageLoaderRegistry& registry = getImageLoaderRegistry();
    // Writes the picture into a fresh in-memory file called name and returns its bytes, or
    // "(failed)" when write returns false.
    auto written = [&](const char16_t* name, const s32* quality) {
        const RefPtr<MemoryFile> file = makeRef<MemoryFile>(stringw(name), 4096);
        if (!registry.write(picture.get(), file.get(), quality))
            return std::string("(failed)");
        std::string bytes(static_cast<size_t>(file->getSize()), '\0');
        // Reads from the start rather than from wherever writing left the position.
        file->seek(0);
        file->read(bytes.data(), file->getSize());
        return bytes;
    };
    const s32 sixty = 60;
    // A null quality writes JPEG at quality 100, and the extension match ignores case.
    EXPECT_EQ(written(u"shot.jpg", nullptr), writeToBytes(JpegImageWriter(), *picture, 100));
    EXPECT_EQ(written(u"shot.JPEG", &sixty), writeToBytes(JpegImageWriter(), *picture, 60));
    // The PNG writer ignores the quality, so 60 gives the same bytes as 0.
    EXPECT_EQ(written(u"shot.png", &sixty), writeToBytes(PngImageWriter(), *picture, 0));
    // No writer takes .bmp or a name without an extension, and a null file or a null image fails
    // as well.
    EXPECT_EQ(written(u"shot.bmp", nullptr), "(failed)");
    EXPECT_EQ(written(u"shot", nullptr), "(failed)");
    EXPECT_FALSE(registry.write(picture.get(), nullptr, nullptr));
    EXPECT_FALSE(registry.write(nullptr, makeRef<MemoryFile>(stringw("a.png"), 64).get(), nullptr));
}

} // namespace
} // namespace qe
