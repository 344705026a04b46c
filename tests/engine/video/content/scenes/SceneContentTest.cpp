// Scenes loaded as content: atlas sub-images and fonts named in scene files,
// "File" children and "Uses", from a mounted folder and from a packed
// archive, and the bound on the nodes one load may create.

#include "engine/core/io/FileSystem.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/content/fonts/Font.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/atlaspack/AtlasPacker.h"
#include "tools/qcapack/PackerCommands.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::ContentWorld;
using test::LogCapture;

// A node that keeps the atlas image and the font its scene file names.
class ResourceNode : public BaseNode
{
public:
    ResourceNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    // One name serves as both type and class name, and registerResourceNode registers the factory
    // under it, so scene files can say Type="TestResourceNode".
    static const stringw& getStaticClassName()
    {
        static const stringw name(u"TestResourceNode");
        return name;
    }
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    // cloneAs copies the BaseNode part, and image and font are copied by hand, so a clone shares
    // its prototype's AtlasImage and Font; the File children rely on this when their images
    // compare equal.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        auto* copy = static_cast<ResourceNode*>(cloneAs<ResourceNode>(parent, sceneManager));
        copy->image = image;
        copy->font = font;
        return copy;
    }

    // Reads the base properties first, then keeps Image and Font only when they are atlas-texture
    // and font values; a missing property or one of another kind leaves the field as it was.
    void readProperties(Properties& set) override
    {
        BaseNode::readProperties(set);
        // The cast yields null for any image that is not an AtlasImage, and null is what then gets
        // assigned.
        if (auto* value = dynamic_cast<CPropertyDataAtlasTexture*>(set.get("Image").get()))
            image.assign(dynamic_cast<AtlasImage*>(value->getImage()));
        if (auto* value = dynamic_cast<CPropertyDataFont*>(set.get("Font").get()))
            font.assign(dynamic_cast<Font*>(value->getFont()));
    }

    RefPtr<AtlasImage> image;
    RefPtr<Font> font;
};

void registerResourceNode()
{
    EngineServices::instance()->getNodeFactory()->registerClass(ResourceNode::getStaticClassName(),
                                                                &NodeFactory::createNodeOf<ResourceNode>);
}

// Counts a node and all of its descendants: a leaf gives 1, and a root with ten leaf children
// gives 11.
u32 countNodes(const BaseNode* node)
{
    u32 count = 1;
    for (const BaseNode* child : node->getChildren())
        count += countNodes(child);
    return count;
}

RefPtr<BaseNode> loadScene(CContentManager& manager, const char* path)
{
    // relative is false, so the path is taken from the mount root and not from the directory
    // stack.
    return manager.loadAs<BaseNode>(BaseNode::kContentType, stringw(path), false);
}

// Writes the game's kind of content under src/: an atlas made by the packer
// with an icon and four walk frames, a font with its page, and a main scene
// that uses the atlas, names the icon and the font, and includes a part
// twice.
void writeContentSet(const ContentWorld& world)
{
    // Five pictures, 10 to 14 pixels wide and 12 high: i = 0 is the icon, and i = 1 to 4 become
    // walk frames 0 to 3.
    std::vector<AtlasFrame> frames;
    for (u32 i = 0; i < 5; ++i) {
        auto picture = makeRef<Image>(ContentKey(), ColorFormat::A8R8G8B8, size2du(10 + i, 12));
        // The low byte takes 0, 40, 80, 120 and 160 under full alpha, so each picture gets its own
        // colour.
        picture->fill(color(0xFF000000u | (i * 40)));
        // With i - 1 as the frame, images/anim/walk_0002.png is the picture made at i = 3, 13
        // pixels wide, which the later checks expect.
        frames.push_back(AtlasFrame{i == 0 ? stringw("images/ui/icon.png")
                                           : frameName(stringw("images/anim/walk_"), i - 1, stringw(".png")),
                                    picture});
    }
    AtlasBuild build;
    std::string error;
    // The atlas is called ui and written to src/atlases/ui.xml, which Main.qscn reaches as
    // ../atlases/ui.xml from src/scenes.
    ASSERT_TRUE(buildAtlas(frames, AtlasOptions(), stringw("ui"), build, error)) << error;
    ASSERT_TRUE(writeAtlas(*world.fileSystem, stringw("src/atlases/ui.xml"), build, error)) << error;

    world.writePng("src/fonts/page.png", 16, 16);
    // Glyph A is 8 wide and 10 high and the space is 4 wide; both use the page.png next to the
    // font file.
    world.writeText("src/fonts/Caption.qfnt",
                    test::fontFile("page.png", R"(<c c="A" r="0;0;8;10"/><c c=" " r="0;0;4;0"/>)"));
    // Part names walk frame 2 relative to scenes/, so ../images/anim/walk_0002.png becomes the
    // atlas entry images/anim/walk_0002.png.
    world.writeText("src/scenes/Part.qscn", R"(<?xml version="1.0"?>
<SceneNode Type="TestResourceNode">
  <Properties><atlasTexture Name="Image" Value="../images/anim/walk_0002.png"/></Properties>
  <SceneNode Type="BaseNode"></SceneNode>
</SceneNode>
)");
    // Uses brings in the atlas collection whose images the Image properties name, and the two File
    // children include the same Part.
    world.writeText("src/scenes/Main.qscn", R"(<?xml version="1.0"?>
<SceneNode Type="TestResourceNode">
  <Uses><AtlasTextureCollection Value="../atlases/ui.xml"/></Uses>
  <Properties>
    <atlasTexture Name="Image" Value="../images/ui/icon.png"/>
    <font Name="Font" Value="../fonts/Caption.qfnt"/>
  </Properties>
  <SceneNode File="Part.qscn"/>
  <SceneNode File="Part.qscn"/>
</SceneNode>
)");
}

TEST(SceneContent, AScenesAtlasImagesAndFontLoadFromAFolderAndFromAPackedArchive)
{
    // Registered once for both rounds; each round builds a new ContentWorld.
    registerResourceNode();
    const char* kPassword = "test-password";
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed archive" : "mounted folder");
        ContentWorld world;
        writeContentSet(world);
        if (packed) {
            PackerReport report;
            // Packs src with the password and then deletes src, so every later read has to come
            // through the archive.
            ASSERT_TRUE(packFolder(stringw("src"), stringw("assets.qca"), kPassword, report)) << report.err;
            std::filesystem::remove_all("src");
            ASSERT_TRUE(world.fileSystem->addArchive(stringw("assets.qca"), kPassword));
        } else {
            // The folder itself is mounted, with no password.
            ASSERT_TRUE(world.fileSystem->addArchive(stringw("src"), nullptr));
        }

        const RefPtr<BaseNode> scene = loadScene(*world.manager, "scenes/Main.qscn");
        ASSERT_TRUE(scene);
        auto* root = dynamic_cast<ResourceNode*>(scene.get());
        ASSERT_TRUE(root);
        ASSERT_TRUE(root->image);
        // The name is the atlas entry, not the scene's spelling ../images/ui/icon.png.
        EXPECT_EQ(root->image->getResourceName(), stringw("images/ui/icon.png"));
        // The picture made at i = 0, 10 x 12.
        EXPECT_EQ(root->image->getSize(), vector2d(10.0f, 12.0f));
        ASSERT_TRUE(root->font);
        // A, space, A: 8 + 4 + 8 = 20 wide, and 10 high from A's rectangle.
        EXPECT_EQ(root->font->measureText(stringw(u"A A"), vector2d()), vector2d(20.0f, 10.0f));
        ASSERT_TRUE(root->font->getPage(0) && root->font->getPage(0)->getTexture());

        // Each "File" child is a clone of one cached prototype.
        ASSERT_EQ(root->getChildren().size(), 2u);
        auto* first = dynamic_cast<ResourceNode*>(root->getChildren()[0]);
        auto* second = dynamic_cast<ResourceNode*>(root->getChildren()[1]);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->getChildren().size(), 1u);
        ASSERT_TRUE(first->image);
        EXPECT_EQ(first->image, second->image);
        // Frame 2 is the picture made at i = 3, 10 + 3 = 13 wide.
        EXPECT_EQ(first->image->getFrameNumber(), 2);
        EXPECT_EQ(first->image->getSize(), vector2d(13.0f, 12.0f));
        // Part's prototype stays cached under its path from the mount root.
        EXPECT_TRUE(world.manager->findCached(BaseNode::kContentType,
                                              ContentKey(world.manager.get(), stringw("scenes/Part.qscn"))));

        // A second load is a clone of the cached scene.
        const RefPtr<BaseNode> again = loadScene(*world.manager, "scenes/Main.qscn");
        ASSERT_TRUE(again);
        EXPECT_NE(again, scene);
        // The same shape as the first tree: the root, two parts and each part's one child, 5
        // nodes.
        EXPECT_EQ(countNodes(again.get()), countNodes(scene.get()));
    }
}

TEST(SceneContent, AtlasTextureValuesStepThroughFramesOfTheRealManager)
{
    ContentWorld world;
    writeContentSet(world);
    ASSERT_TRUE(world.fileSystem->addArchive(stringw("src"), nullptr));
    // Only once the collection is loaded can its entries be loaded by name as AtlasImage.
    ASSERT_TRUE(world.manager->loadAs<AtlasTextureCollection>(AtlasTextureCollection::kContentType,
                                                              stringw("atlases/ui.xml"), false));
    const auto frame = [&](const char* name) {
        return world.manager->loadAs<AtlasImage>(AtlasImage::kContentType, stringw(name), false);
    };
    const auto start = makeRef<CPropertyDataAtlasTexture>(frame("images/anim/walk_0000.png").get());
    const auto end = makeRef<CPropertyDataAtlasTexture>(frame("images/anim/walk_0003.png").get());
    // Fills start's frame cache with the frames from start to end, both ends included: walk 0, 1,
    // 2 and 3.
    start->prepareTransition(*end);
    ASSERT_EQ(start->getFrameCache().size(), 4u);
    const auto out = makeRef<CPropertyDataAtlasTexture>(world.manager.get());
    struct Case
    {
        f32 t;
        const char* frame;
    };
    // The cases agree with frame index floor(t x 3) over four frames: 0.5 gives 1.5, so frame 1;
    // 0.99 gives 2.97, so frame 2; and only t = 1 reaches frame 3.
    const Case cases[] = {{0.0f, "images/anim/walk_0000.png"},
                          {0.5f, "images/anim/walk_0001.png"},
                          {0.99f, "images/anim/walk_0002.png"},
                          {1.0f, "images/anim/walk_0003.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        start->lerp(*end, *out, c.t);
        // frame() loads again, and a match means lerp picked the same cached AtlasImage.
        EXPECT_EQ(out->getImage(), frame(c.frame).get());
    }
    // Written back relative to the manager's current directory.
    stringw text;
    // No directory is pushed here, so the relative form is the whole atlas name.
    out->toStringw(text);
    EXPECT_EQ(text, stringw("images/anim/walk_0003.png"));
}

// Level n of a chain: a node with ten "File" children of level n + 1.
void writeChain(const ContentWorld& world, u32 levels)
{
    // Writes l0 to l(levels - 1); the last level gets no children because level + 1 < levels fails
    // there.
    for (u32 level = 0; level < levels; ++level) {
        std::string body = "<SceneNode Type=\"BaseNode\">\n";
        // Ten children per level, so five levels hold 1 + 10 + 100 + 1000 + 10000 nodes.
        for (u32 i = 0; level + 1 < levels && i < 10; ++i)
            body += "<SceneNode File=\"l" + std::to_string(level + 1) + ".qscn\"/>\n";
        body += "</SceneNode>\n";
        world.writeText("chain/l" + std::to_string(level) + ".qscn", body);
    }
}

TEST(SceneContent, OneLoadCreatesAtMostTheNodeLimit)
{
    // Pins the default so that the budget restored below is a known value.
    EXPECT_EQ(CContentManager::kDefaultSceneNodeLimit, 100000u);
    struct Case
    {
        const char* label;
        bool caching;
    };
    const Case cases[] = {{"clones of cached prototypes", true}, {"every file read afresh", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ContentWorld world;
        // Five levels would make 11,111 nodes in the tree handed out.
        writeChain(world, 5);
        world.manager->setCaching(c.caching);
        // Well below the 11111 nodes the whole chain needs, so the load must stop early.
        world.manager->setSceneNodeLimit(3000);
        LogCapture log;
        // A count of all BaseNodes ever made, read before and after so that the difference covers
        // this load alone, prototypes included.
        const u64 before = BaseNode::getCreatedCount();
        const RefPtr<BaseNode> root = loadScene(*world.manager, "chain/l0.qscn");
        const u64 created = BaseNode::getCreatedCount() - before;
        ASSERT_TRUE(root);
        // The tree within the limit; with caching, its prototype besides.
        EXPECT_LE(countNodes(root.get()), 3000u);
        // More than 100 shows the load used much of its budget instead of stopping near the root;
        // levels 0 to 2 alone are 111 nodes.
        EXPECT_GT(countNodes(root.get()), 100u);
        // 6000 is 2 x 3000: one budget for the tree handed out and one for the prototypes.
        EXPECT_LE(created, c.caching ? 6000u : 3000u);
        // The limit is reported once per load, not once for each node that is refused.
        EXPECT_EQ(log.lineCount(), 1u);
        EXPECT_TRUE(log.contains("Scene node limit reached"));

        // The next load has a budget of its own.
        log.clear();
        world.manager->setSceneNodeLimit(CContentManager::kDefaultSceneNodeLimit);
        // Clears the cache so that prototypes cut short by the 3000 limit are not cloned into this
        // load.
        world.manager->clear();
        const RefPtr<BaseNode> whole = loadScene(*world.manager, "chain/l0.qscn");
        ASSERT_TRUE(whole);
        // All of the chain fits within the default 100000, and nothing is logged.
        EXPECT_EQ(countNodes(whole.get()), 11111u);
        EXPECT_EQ(log.lineCount(), 0u);
    }
}

} // namespace
} // namespace qe
