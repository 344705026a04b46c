/*
 * Loads particle collection XML through the content manager of test::ParticleWorld, saves it, and
 * loads it again. A collection builds each ParticleEmitter element by its Type attribute, keeps
 * the named ones in its emitter map, and registers each of them under its name as BaseEmitter
 * content in the manager. Because of those registrations, rereading a saved copy needs
 * manager->clear() first. A separate .pemt file loads one emitter through the same emitter content
 * type.
 */
#include "engine/nodes/particles/ParticleCollection.h"
#include "engine/nodes/particles/PointEmitter.h"
#include "engine/nodes/particles/RectangleEmitter.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

// The six emitters each meet one rule: a full PointEmitter named Sparks, a rectangle that reuses
// that name, a BaseEmitter holding a nested emitter, a self-closed element, a named rectangle, and
// a point emitter without a Name.
const char* const kCollection = R"(<?xml version="1.0"?>
<ParticleCollection>
<ParticleEmitter Type="PointEmitter">
<Properties>
<string Name="Name" Value="Sparks"/>
<vector2d Name="PPSRange" Value="20;30"/>
<vector2d Name="RadiusRange" Value="1;2"/>
<vector2d Name="AccelerationYRange" Value="-9;-8"/>
<color Name="ColorEnd" Value="00ff0000"/>
<string Name="ColorsRange" Value="ff0000ff;8000ff00"/>
<atlasTexture Name="AtlasTexture" Value="spark.png"/>
</Properties>
</ParticleEmitter>
<ParticleEmitter Type="RectangleEmitter">
<Properties><string Name="Name" Value="Sparks"/><vector2d Name="XRange" Value="4;5"/></Properties>
</ParticleEmitter>
<ParticleEmitter Type="BaseEmitter">
<Properties><string Name="Name" Value="Base"/></Properties>
<ParticleEmitter Type="PointEmitter"><Properties><string Name="Name" Value="Nested"/></Properties></ParticleEmitter>
</ParticleEmitter>
<ParticleEmitter Type="RectangleEmitter"/>
<ParticleEmitter Type="RectangleEmitter">
<Properties><string Name="Name" Value="Frame"/><vector2d Name="YRange" Value="6;7"/><float Name="ScaleVariation" Value="0.5"/></Properties>
</ParticleEmitter>
<ParticleEmitter Type="PointEmitter"><Properties><vector2d Name="PPSRange" Value="1;1"/></Properties></ParticleEmitter>
</ParticleCollection>
)";

class ParticleCollectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both files must exist before any test loads. The texture is created next to the
        // collection for its AtlasTexture value.
        world.texture("scenes/spark.png");
        world.content.writeText("scenes/ParticleCollection.xml", kCollection);
    }

    // Loading goes through the manager, so asking for the same path again returns the cached
    // collection.
    RefPtr<ParticleCollection> load(const char* path)
    {
        return world.manager()->loadAs<ParticleCollection>(ParticleCollection::kContentType, stringw(path), false);
    }

    // Returns the whole text of a file in the test file system, or an empty string when it cannot
    // be opened.
    std::string fileText(const char* path) const
    {
        const RefPtr<IInputFile> file =
            RefPtr<IInputFile>::adopt(world.content.fileSystem->createReadFile(stringw(path)));
        return file ? test::readAll(file.get()) : std::string();
    }

    test::ParticleWorld world;
};

TEST_F(ParticleCollectionTest, LoadsNamedEmittersAndRegistersThem)
{
    const RefPtr<ParticleCollection> collection = load("scenes/ParticleCollection.xml");
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->getName(), stringw(u"scenes/ParticleCollection.xml"));

    // The first "Sparks" keeps the name; the base type, its content, the
    // unnamed emitters and the self-closed one leave nothing behind.
    std::string names;
    for (auto it = collection->getEmitters().getIterator(); !it.atEnd(); ++it)
        names += std::string(it->key.c_str()) + " ";
    // Only Frame and the first Sparks stay, in this iteration order.
    EXPECT_EQ(names, "Frame Sparks ");

    auto* sparks = dynamic_cast<PointEmitter*>(collection->findEmitter(string("Sparks")));
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->getPPSRange(), vector2d(20, 30));
    EXPECT_EQ(sparks->radiusRange, vector2d(1, 2));
    EXPECT_EQ(sparks->accelerationYRange, vector2d(-9, -8));
    EXPECT_EQ(sparks->colorEnd, color(0x00ff0000u));
    EXPECT_EQ(sparks->getColors().size(), 2u);
    // The atlas texture named in the file must have been loaded together with its texture.
    ASSERT_TRUE(sparks->getAtlasTexture());
    EXPECT_TRUE(sparks->getAtlasTexture()->getTexture());

    auto* frame = dynamic_cast<RectangleEmitter*>(collection->findEmitter(string("Frame")));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->yRange, vector2d(6, 7));
    // XRange is not in Frame's properties, so it keeps its zero default.
    EXPECT_EQ(frame->xRange, vector2d());
    EXPECT_EQ(frame->scaleVariation, 0.5f);

    CContentManager* manager = world.manager();
    // Each kept emitter is also registered in the manager under its own name, and the cached
    // object is the one the collection holds.
    EXPECT_EQ(manager->findCached(BaseEmitter::kContentType, ContentKey(manager, stringw(u"Sparks"))), sparks);
    EXPECT_EQ(manager->findCached(BaseEmitter::kContentType, ContentKey(manager, stringw(u"Frame"))), frame);
    for (const char16_t* gone : {u"Base", u"Nested"})
        EXPECT_EQ(manager->findCached(BaseEmitter::kContentType, ContentKey(manager, stringw(gone))), nullptr);

    // A second load answers the same collection from the cache.
    EXPECT_EQ(load("scenes/ParticleCollection.xml").get(), collection.get());
}

TEST_F(ParticleCollectionTest, SavedCollectionsReadBackAlike)
{
    const RefPtr<ParticleCollection> collection = load("scenes/ParticleCollection.xml");
    ASSERT_TRUE(collection);
    CContentManager* manager = world.manager();
    ASSERT_TRUE(
        manager->save(ParticleCollection::kContentType, collection.get(), stringw(u"scenes/Saved.xml"), nullptr));

    // Read again after the cache is emptied, so that the names are free.
    manager->clear();
    const RefPtr<ParticleCollection> reread = load("scenes/Saved.xml");
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->getEmitters().size(), collection->getEmitters().size());
    // Each emitter is matched by name and must have the same type name. Its written properties
    // must agree in count and order, and in value when compared as text.
    for (auto it = collection->getEmitters().getIterator(); !it.atEnd(); ++it) {
        SCOPED_TRACE(it->key.c_str());
        BaseEmitter* copy = reread->findEmitter(it->key);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getTypeName(), it->value->getTypeName());
        auto before = makeRef<Properties>();
        auto after = makeRef<Properties>();
        it->value->writeProperties(*before);
        copy->writeProperties(*after);
        ASSERT_EQ(after->getCount(), before->getCount());
        for (u32 i = 0; i < before->getCount(); ++i) {
            EXPECT_EQ(after->getNameAt(i), before->getNameAt(i));
            EXPECT_EQ(propertyValueToString(after->getAt(i)), propertyValueToString(before->getAt(i)));
        }
    }

    // And writing it again gives the same file.
    ASSERT_TRUE(manager->save(ParticleCollection::kContentType, reread.get(), stringw(u"scenes/Again.xml"), nullptr));
    // A second save of the reread collection must give a file identical to the first one, so
    // nothing drifts over a load and save.
    EXPECT_EQ(fileText("scenes/Again.xml"), fileText("scenes/Saved.xml"));
}

TEST_F(ParticleCollectionTest, AnEmitterFileLoadsOnItsOwn)
{
    // The emitters may sit under another root element. The named RectangleEmitter is the one that
    // loads here, not the unnamed PointEmitter that follows it.
    world.content.writeText("fx/Glow.pemt", R"(<Effects><ParticleEmitter Type="RectangleEmitter">
<Properties><string Name="Name" Value="Glow"/><vector2d Name="XRange" Value="1;3"/></Properties>
</ParticleEmitter><ParticleEmitter Type="PointEmitter"/></Effects>)");
    world.content.writeText("fx/Unknown.pemt", R"(<ParticleEmitter Type="ConeEmitter"/>)");
    CContentManager* manager = world.manager();

    const RefPtr<RectangleEmitter> glow =
        manager->loadAs<RectangleEmitter>(BaseEmitter::kContentType, stringw(u"fx/Glow.pemt"), false);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->xRange, vector2d(1, 3));
    // Registered under its name; the requester holds a copy of its own.
    IContent* named = manager->findCached(BaseEmitter::kContentType, ContentKey(manager, stringw(u"Glow")));
    ASSERT_TRUE(named);
    // The registered emitter and the one returned to the caller are different objects.
    EXPECT_NE(named, glow.get());
    // An unknown Type yields no content at all.
    EXPECT_EQ(manager->load(BaseEmitter::kContentType, stringw(u"fx/Unknown.pemt"), false), nullptr);
}

} // namespace
} // namespace qe
