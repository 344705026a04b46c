/*
 * Tests texture-backed content: how AtlasImage splits its resource name into base, frame number
 * and extension and takes its size from a texture rectangle plus margins, and how ImageTexture
 * decides whether later driver textures keep their pictures. The processor tests load a whole
 * picture onto a padded texture. They also replace the video driver through removal and creation
 * events. Across those events every AtlasImage and ImageTexture object stays the same while only
 * the driver textures inside them are dropped and rebuilt.
 */
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/content/textures/ImageTexture.h"

#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/content/fonts/Font.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::ContentWorld;
using test::DriverTexture;
using test::narrowUtf8;
using test::TexturingVideoDriver;

TEST(AtlasImage, NamesSplitIntoBaseFrameNumberAndExtension)
{
    struct Case
    {
        const char* name;
        const char* base;
        s32 frame;
        const char* extension;
    };
    // Trailing digits before the extension become the frame and leave the base, e.g. walk_0012
    // gives 12 and walk_. No digits gives -1, and so does a run too long to be a frame
    // (big99999999999), which still leaves the base. walk12 has no extension and gives an empty
    // base and no frame. .png alone gives the base . and no extension.
    const Case cases[] = {
        {"fx/spark_07.png", "fx/spark_", 7, ".png"},
        {"anim/walk_0012.png", "anim/walk_", 12, ".png"},
        {"ui/button.png", "ui/button", -1, ".png"},
        {"a.b/c12.qimg", "a.b/c", 12, ".qimg"},
        {"walk12", "", -1, ""},
        {".png", ".", -1, ""},
        {"big99999999999.png", "big", -1, ".png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image =
            makeRef<AtlasImage>(ContentKey(nullptr, stringw(c.name)), nullptr, rect(), vector2d(), vector2d());
        EXPECT_EQ(narrowUtf8(image->getBaseName()), c.base);
        EXPECT_EQ(image->getFrameNumber(), c.frame);
        EXPECT_EQ(narrowUtf8(image->getExtension()), c.extension);
        EXPECT_EQ(image->getResourceName(), stringw(c.name));
    }
}

TEST(AtlasImage, SizeIsTheRectangleOnTheDriverTexturePlusMargins)
{
    const auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(256, 128));
    const auto texture = makeRef<DriverTexture>(picture.get(), size2du(256, 128), DriverType::Null);
    const auto holder = makeRef<ImageTexture>(ContentKey(), stringw("p.png"), texture.get());
    const auto empty = makeRef<ImageTexture>(ContentKey(), stringw("p.png"), nullptr);
    // The left half of the texture in normalised coordinates.
    const rect half(0.0f, 0.0f, 0.5f, 1.0f);
    struct Case
    {
        const char* label;
        ImageTexture* texture;
        vector2d size;
    };
    // 134 = 0.5 x 256 + 2 + 4 and 136 = 1 x 128 + 3 + 5: the rectangle's share of the texture plus
    // both margins on each axis. With no texture at either level the size is zero, margins
    // included.
    const Case cases[] = {
        {"on a 256 x 128 texture", holder.get(), vector2d(134.0f, 136.0f)},
        {"without a driver texture", empty.get(), vector2d()},
        {"without an image texture", nullptr, vector2d()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto image = makeRef<AtlasImage>(ContentKey(), c.texture, half, vector2d(2, 3), vector2d(4, 5));
        EXPECT_EQ(image->getSize(), c.size);
    }
}

TEST(ImageTexture, ATextureThatDroppedItsImageMakesLaterTexturesDropTheirs)
{
    const auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(2, 2));
    const auto first = makeRef<DriverTexture>(picture.get(), size2du(2, 2), DriverType::Null);
    // The first driver texture gives up its picture before the holder is made from it.
    first->releaseImage();
    const auto holder = makeRef<ImageTexture>(ContentKey(), stringw("p.png"), first.get());
    EXPECT_EQ(holder->getTextureImage(), nullptr);
    const auto dropped = makeRef<DriverTexture>(picture.get(), size2du(2, 2), DriverType::OpenGL);
    // The holder's first texture had no picture, so the new texture drops its picture as well.
    holder->setTexture(dropped.get());
    EXPECT_EQ(dropped->getImage(), nullptr);

    // One made with a texture that keeps its image lets later ones keep theirs.
    const auto second = makeRef<DriverTexture>(picture.get(), size2du(2, 2), DriverType::OpenGL);

    // keeper starts from second, which still holds its picture.
    const auto keeper = makeRef<ImageTexture>(ContentKey(), stringw("p.png"), second.get());
    const auto third = makeRef<DriverTexture>(picture.get(), size2du(2, 2), DriverType::OpenGL);
    keeper->setTexture(third.get());
    // third keeps the picture, and keeper reaches it.
    EXPECT_EQ(keeper->getTextureImage(), picture.get());
}

TEST(AtlasImageProcessor, AWholePictureCoversItsImageOnAPaddedTexture)
{
    ContentWorld world(DriverType::OpenGL, true);
    world.writePng("pics/wide.png", 100, 50);
    const RefPtr<AtlasImage> image =
        world.manager->loadAs<AtlasImage>(AtlasImage::kContentType, stringw("pics/wide.png"), false);
    ASSERT_TRUE(image);
    // The 100 x 50 picture sits on a 128 x 64 texture, and the source rectangle is its share from
    // the top left: 100/128 by 50/64.
    EXPECT_EQ(image->getSourceRect(), rect(0.0f, 0.0f, 100.0f / 128.0f, 50.0f / 64.0f));
    // The size is the picture's own, not the padded texture's.
    EXPECT_EQ(image->getSize(), vector2d(100.0f, 50.0f));
    EXPECT_EQ(image->getImageTexture()->getName(), stringw("pics/wide.png"));
}

TEST(TextureProcessor, ReplacingTheDriverKeepsEveryResourceObject)
{
    ContentWorld world;
    world.writePng("pics/a.png", 8, 4);
    world.writePng("atlases/page.png", 16, 16);
    // One page with one named entry, ui/icon.png, an 8 x 8 rectangle at the origin of page 0.
    world.writeText("atlases/set.xml", R"(<AtlasTextureCollection>
<a f="page.png"/>
<t n="ui/icon.png" i="0" r="0,0,8,8"/>
</AtlasTextureCollection>)");
    world.writePng("fonts/page.png", 8, 8);
    world.writeText("fonts/f.qfnt", test::fontFile("page.png", R"(<c c="A" r="0;0;4;4"/>)"));

    CContentManager& manager = *world.manager;
    const RefPtr<AtlasImage> whole = manager.loadAs<AtlasImage>(AtlasImage::kContentType, stringw("pics/a.png"), false);
    const RefPtr<AtlasTextureCollection> set =
        manager.loadAs<AtlasTextureCollection>(AtlasTextureCollection::kContentType, stringw("atlases/set.xml"), false);
    const RefPtr<Font> font = manager.loadAs<Font>(Font::kContentType, stringw("fonts/f.qfnt"), false);
    const RefPtr<AtlasImage> icon = manager.loadAs<AtlasImage>(AtlasImage::kContentType, stringw("ui/icon.png"), false);
    ASSERT_TRUE(whole && set && font && icon);
    // Kept to check later that rebuilding swaps the driver texture inside these same objects.
    ImageTexture* wholeTexture = whole->getImageTexture();
    ImageTexture* iconTexture = icon->getImageTexture();
    ASSERT_TRUE(whole->getTexture() && icon->getTexture());
    // Font pages keep no picture in their textures.
    EXPECT_EQ(font->getPage(0)->getImageTexture()->getTextureImage(), nullptr);

    auto removed = makeRef<VideoDriverRemovedEvent>();
    // Removal drops the driver textures but keeps the objects; the icon's size follows its texture
    // and falls to zero.
    world.post(removed.get());
    EXPECT_EQ(whole->getTexture(), nullptr);
    EXPECT_EQ(icon->getTexture(), nullptr);
    EXPECT_EQ(icon->getSize(), vector2d());

    // The null driver makes no textures: nothing is rebuilt for it.
    const auto nullDriver = makeRef<TexturingVideoDriver>(DriverType::Null);
    auto nullCreated = makeRef<VideoDriverCreatedEvent>(nullDriver.get());
    world.post(nullCreated.get());
    EXPECT_EQ(whole->getTexture(), nullptr);
    EXPECT_EQ(nullDriver->texturesMade, 0u);
    // Removed again so the real driver's creation starts from no driver at all.
    world.post(removed.get());

    const auto realDriver = makeRef<TexturingVideoDriver>(DriverType::OpenGL);
    auto realCreated = makeRef<VideoDriverCreatedEvent>(realDriver.get());
    world.post(realCreated.get());
    // Both the manager and the processors take the new driver from the event.
    EXPECT_EQ(manager.getVideoDriver(), realDriver.get());
    EXPECT_EQ(world.processors->getVideoDriver(), realDriver.get());
    EXPECT_EQ(whole->getImageTexture(), wholeTexture);
    EXPECT_EQ(icon->getImageTexture(), iconTexture);
    ASSERT_TRUE(whole->getTexture() && icon->getTexture());
    EXPECT_EQ(whole->getTexture()->getDriverType(), DriverType::OpenGL);
    // 8 x 8 again: the icon's rectangle on the rebuilt page.
    EXPECT_EQ(icon->getSize(), vector2d(8.0f, 8.0f));
    // Loading the icon again returns the same cached object.
    EXPECT_EQ(manager.loadAs<AtlasImage>(AtlasImage::kContentType, stringw("ui/icon.png"), false), icon);
}

} // namespace
} // namespace qe
