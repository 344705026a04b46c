// The standard nodes in the node factory, and a scene file made of them
// that loads its fonts and pictures through the content manager, draws
// through the quad batcher and saves back to the same text.

#include "engine/nodes/StandardNodes.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/text/Dictionary.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/shapes/PolygonNode.h"
#include "engine/nodes/sprite/NineGridSpriteNode.h"
#include "engine/nodes/sprite/SpriteNode.h"
#include "engine/nodes/text/TextNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/RecordingVideoDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::ContentWorld;

// registerStandardNodes puts four node types into a fresh factory. Each node must report its name
// as both class name and type name, carry its own type id, count as a kind of Base, and not count
// as a kind of Control.
TEST(StandardNodes, AreMadeByTheirClassNames)
{
    NodeFactory factory;
    registerStandardNodes(factory);
    struct Case
    {
        const char16_t* name;
        u32 typeId;
    };
    const Case cases[] = {
        {u"TextNode", NodeTypeId::Text},
        {u"SpriteNode", NodeTypeId::Sprite},
        {u"NineGridSpriteNode", NodeTypeId::NineGridSprite},
        {u"PolygonNode", NodeTypeId::Polygon},
    };
    for (const Case& c : cases) {
        const stringw name(c.name);
        SCOPED_TRACE(c.typeId);
        // adopt takes over the reference that createNode returns without adding another.
        const RefPtr<BaseNode> node = RefPtr<BaseNode>::adopt(factory.createNode(name, ContentKey()));
        ASSERT_TRUE(node);
        EXPECT_EQ(node->getClassName(), name);
        EXPECT_EQ(node->getTypeName(), name);
        EXPECT_EQ(node->getNodeTypeId(), c.typeId);
        EXPECT_TRUE(node->isKindOf(c.typeId));
        EXPECT_TRUE(node->isKindOf(NodeTypeId::Base));
        EXPECT_FALSE(node->isKindOf(NodeTypeId::Control));
    }
}

const char kScene[] = R"(<?xml version="1.0"?>
<SceneNode Type="BaseNode">
  <SceneNode Type="SpriteNode">
    <Properties>
      <vector3d Name="Bounds" Value="60;30;0"/>
      <int Name="ImageStretchX" Value="1"/>
      <bool Name="FlipX" Value="true"/>
      <atlasTexture Name="AtlasTexture" Value="../pics/panel.png"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="NineGridSpriteNode">
    <Properties>
      <vector3d Name="Bounds" Value="200;100;0"/>
      <atlasTexture Name="AtlasTexture" Value="../pics/panel.png"/>
      <vector2d Name="TopLeftDelta" Value="8;8"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="TextNode">
    <Properties>
      <int Name="TextHAlign" Value="2"/>
      <font Name="Font" Value="../fonts/f.qfnt"/>
      <stringw Name="Text" Value="AB A"/>
    </Properties>
  </SceneNode>
  <SceneNode Type="PolygonNode">
    <Properties>
      <bool Name="VisibleInGame" Value="true"/>
      <string Name="Vertices" Value="0;0,100;0,50;80"/>
    </Properties>
  </SceneNode>
</SceneNode>
)";

// Writes the header and the root into a 4096-byte memory file, then reads back every byte written.
// The writer goes out of scope at the inner brace, before the size is taken.
std::string savedText(BaseNode& root)
{
    const auto file = makeRef<MemoryFile>(stringw("saved.qscn"), 4096);
    {
        const auto writer = makeRef<XmlWriter>(file.get());
        writer->writeHeader();
        root.saveToXml(writer.get());
    }
    std::string text(static_cast<std::size_t>(file->getSize()), '\0');
    file->seek(0);
    file->read(text.data(), static_cast<s32>(text.size()));
    return text;
}

class StandardNodesScene : public testing::Test
{
protected:
    void SetUp() override
    {
        // Uses the engine-wide node factory, not a local one as in the test above.
        registerStandardNodes(*EngineServices::instance()->getNodeFactory());
        world.writePng("pics/panel.png", 30, 30);
        world.writePng("fonts/page.png", 32, 16);
        // A is 8 wide with a="1;0", B is 6 wide and the space is 4 wide; these widths make up the
        // text width checked below.
        world.writeText("fonts/f.qfnt", test::fontFile("page.png", R"(<c c="A" r="0;0;8;10" a="1;0"/>
<c c="B" r="8;0;14;12"/>
<c c=" " r="14;0;18;0"/>
)"));
        world.writeText("scenes/nodes.qscn", kScene);
    }

    RefPtr<BaseNode> load(const char* path)
    {
        return world.manager->loadAs<BaseNode>(BaseNode::kContentType, stringw(path), false);
    }

    ContentWorld world;
};

TEST_F(StandardNodesScene, LoadsWithItsContent)
{
    const RefPtr<BaseNode> root = load("scenes/nodes.qscn");
    ASSERT_TRUE(root);
    ASSERT_EQ(root->getChildren().size(), 4u);
    auto* sprite = dynamic_cast<SpriteNode*>(root->getChildren()[0]);
    auto* grid = dynamic_cast<NineGridSpriteNode*>(root->getChildren()[1]);
    auto* text = dynamic_cast<TextNode*>(root->getChildren()[2]);
    auto* polygon = dynamic_cast<PolygonNode*>(root->getChildren()[3]);
    ASSERT_TRUE(sprite && grid && text && polygon);

    ASSERT_TRUE(sprite->getAtlasTexture());
    EXPECT_EQ(sprite->getAtlasTexture()->getSize(), vector2d(30, 30));
    EXPECT_EQ(sprite->getImageStretchX(), ImageStretch::Stretch);
    EXPECT_TRUE(sprite->getFlipX());
    // Stretched across, fitted down: the image gave the height.
    EXPECT_EQ(sprite->getBounds(), vector3d(60, 30, 0));
    EXPECT_EQ(grid->getAtlasTexture(), sprite->getAtlasTexture());
    EXPECT_EQ(grid->getTopLeftDelta(), vector2d(8, 8));
    ASSERT_TRUE(text->getFont());
    EXPECT_EQ(text->getLines().size(), 1u);
    // There are four glyph quads for the four characters of "AB A", the space included.
    EXPECT_EQ(text->getGlyphQuads().size(), 4u);
    // A counts as 8 wide plus 1 from a="1;0", so 9 + 6 + 4 + 9 = 28.
    EXPECT_EQ(text->getTextWidth(), 9.0f + 6.0f + 4.0f + 9.0f);
    EXPECT_EQ(polygon->getVertices().size(), 3u);
    // The point (50, 10) lies inside the triangle 0;0, 100;0, 50;80.
    EXPECT_TRUE(polygon->containsPoint(vector2d(50, 10)));
}

TEST_F(StandardNodesScene, DrawsThroughTheQuadBatcher)
{
    const RefPtr<BaseNode> root = load("scenes/nodes.qscn");
    ASSERT_TRUE(root);
    RenderQueue queue;
    root->collectRenderItems(queue);
    // Four render items, one for each of the four children.
    EXPECT_EQ(queue.size(), 4u);
    queue.sort();

    const auto driver = makeRef<test::RecordingVideoDriver>();
    driver->getQuadBatcher()->begin();
    for (const RenderItem& item : queue)
        item.node->render(driver.get(), 0);
    driver->getQuadBatcher()->end();

    u32 quads = 0;
    u32 lines = 0;
    for (const test::RecordedDraw& draw : driver->draws) {
        // The polygon is drawn as a line loop and counted by its primitives; every other draw is
        // counted as triangle pairs, two triangles per quad.
        if (draw.primitiveType == PrimitiveType::LineLoop)
            lines += draw.primitiveCount;
        else
            quads += draw.primitiveCount / 2;
    }
    EXPECT_EQ(quads, 1u + 9u + 4u) << "the sprite, the nine pieces, the glyphs";
    // Three lines, one for each edge of the three-vertex polygon.
    EXPECT_EQ(lines, 3u);
}

TEST_F(StandardNodesScene, SavesBackToTheSameScene)
{
    const RefPtr<BaseNode> root = load("scenes/nodes.qscn");
    ASSERT_TRUE(root);
    const std::string saved = savedText(*root);
    // The file is 16-bit text: its ASCII reads without the zero bytes.
    std::string ascii = saved;
    std::erase(ascii, '\0');
    EXPECT_NE(ascii.find("<string Name=\"Vertices\" Value=\"0;0,100;0,50;80\""), std::string::npos);
    // The atlas path is saved from the content root, not in the ../ form used in the scene text.
    EXPECT_NE(ascii.find("<atlasTexture Name=\"AtlasTexture\" Value=\"pics/panel.png\""), std::string::npos);
    // The font property must be written before the text property.
    EXPECT_LT(ascii.find("<font Name=\"Font\""), ascii.find("<stringw Name=\"Text\""));
    world.writeText("saved.qscn", saved);
    const RefPtr<BaseNode> again = load("saved.qscn");
    ASSERT_TRUE(again);
    // A second round trip must give identical bytes.
    EXPECT_EQ(savedText(*again), saved);
}

TEST_F(StandardNodesScene, ANewDictionaryReexpandsTextsAndReloadsTheirFont)
{
    Dictionary& dictionary = *EngineServices::instance()->getDictionary();
    // The phrase is set before loading, so a %Word% in the text expands through the dictionary.
    dictionary.setPhrase(string("Word"), stringw(u"A"));
    const RefPtr<BaseNode> root = load("scenes/nodes.qscn");
    ASSERT_TRUE(root);
    auto* text = dynamic_cast<TextNode*>(root->getChildren()[2]);
    ASSERT_TRUE(text);
    text->setText(stringw(u"%Word%"));
    const RefPtr<Font> before(text->getFont());

    dictionary.setPhrase(string("Word"), stringw(u"BB"));
    const auto event = makeRef<DictionaryChangedEvent>();
    // onEvent returns false, so the event goes on to other nodes.
    EXPECT_FALSE(text->onEvent(event.get())) << "every text node sees it";
    EXPECT_EQ(text->getDisplayText(), stringw(u"BB"));
    ASSERT_TRUE(text->getFont());
    // The dictionary change must replace the text's font object.
    EXPECT_NE(text->getFont(), before.get());
    // The expansion "BB" gives two glyph quads.
    EXPECT_EQ(text->getGlyphQuads().size(), 2u);
    // Clears the engine-wide dictionary so that later tests start with it empty.
    dictionary.clear();
}

} // namespace
} // namespace qe
