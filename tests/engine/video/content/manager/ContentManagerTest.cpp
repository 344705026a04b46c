/*
 * Checks the content manager against a temporary content world: loads that are shared, cloned or
 * left uncached depending on the object's share mode and the caching switch, the fallback from a
 * missing picture to a .qimg file, add, remove and removeUnused on the cache, the directory stack
 * behind relative paths, failures that stay silent, processor registration, and saves that replace
 * a file only when they succeed. Each test gets its own ContentWorld, which SetUp fills with a 4 x
 * 4 PNG, a two-node scene and an atlas collection that names that PNG.
 */
#include "engine/video/content/manager/CContentManager.h"

#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/atlases/AtlasTextureCollection.h"
#include "engine/video/content/textures/ImageTexture.h"
#include "engine/video/image/Image.h"
#include "tests/support/ContentTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qe {
namespace {

using test::ContentWorld;
using test::LogCapture;

// The root's class override names no registered class: it falls back to
// its type, so every load of this scene also shows the fallback.
const char kScene[] = R"(<?xml version="1.0"?>
<SceneNode Type="BaseNode" ClassOverride="NoSuchClass">
  <SceneNode Type="BaseNode"></SceneNode>
</SceneNode>
)";

// Adopts the reference that load hands back instead of adding another one, so the counts the tests
// compare hold only real holders, e.g. 1 for an uncached image.
RefPtr<IContent> load(CContentManager& manager, u32 type, const char* path, bool relative = false)
{
    return RefPtr<IContent>::adopt(manager.load(type, stringw(path), relative));
}

class ContentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.writePng("pics/a.png", 4, 4);
        world.writeText("scenes/s.qscn", kScene);
        // From atlases/, the entry's ../pics/a.png points at the same picture that the image case
        // loads.
        world.writeText("atlases/x.xml", "<AtlasTextureCollection><a f=\"../pics/a.png\"/></AtlasTextureCollection>");
    }

    CContentManager& manager() { return *world.manager; }

    // gtest builds a new fixture for each test, so each test starts with its own manager and
    // cache.
    ContentWorld world;
};

TEST_F(ContentManagerTest, RequestersGetWhatTheShareModeSays)
{
    struct Case
    {
        const char* label;
        u32 type;
        const char* path;
        bool sameObject; // the second load gives the first load's object
        // Whether an entry under the path exists after both loads, whatever object it holds.
        bool cached;
    };
    // The image is handed out straight from the cache, the scene is cached as a prototype but each
    // requester gets its own clone, and the atlas collection is never cached, so each load reads
    // it afresh.
    const Case cases[] = {
        {"shared image", kImageContentType, "pics/a.png", true, true},
        {"cloned scene", BaseNode::kContentType, "scenes/s.qscn", false, true},
        {"uncached atlas collection", AtlasTextureCollection::kContentType, "atlases/x.xml", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RefPtr<IContent> first = load(manager(), c.type, c.path);
        ASSERT_TRUE(first);
        // Read before the second load so that a shared hand-out shows as exactly one more, e.g. 2
        // (cache and first) becoming 3.
        const s32 countBefore = first->getReferenceCount();
        const RefPtr<IContent> second = load(manager(), c.type, c.path);
        ASSERT_TRUE(second);
        EXPECT_EQ(first == second, c.sameObject);
        // Builds the key from the same manager and path that the load used, so a hit is the entry
        // that load made.
        IContent* cached = manager().findCached(c.type, ContentKey(&manager(), stringw(c.path)));
        EXPECT_EQ(cached != nullptr, c.cached);
        // In the other modes the requester must never get the cached object: a clone and an
        // uncached object both differ from whatever the cache holds, including null.
        if (c.sameObject)
            EXPECT_EQ(second->getReferenceCount(), countBefore + 1);
        else
            EXPECT_NE(cached, second.get());
    }
    // A clone is a whole tree of its own.
    const RefPtr<IContent> scene = load(manager(), BaseNode::kContentType, "scenes/s.qscn");
    // The clone carries the root's one child from kScene, so cloning copies the subtree and not
    // just the root.
    EXPECT_EQ(static_cast<BaseNode*>(scene.get())->getChildren().size(), 1u);
}

TEST_F(ContentManagerTest, WithCachingOffEachLoadIsNewAndNothingIsCached)
{
    // Turned off before any load, so no cache map for images is ever made.
    manager().setCaching(false);
    const RefPtr<IContent> first = load(manager(), kImageContentType, "pics/a.png");
    const RefPtr<IContent> second = load(manager(), kImageContentType, "pics/a.png");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // Only the requester holds the object: 1, where a cached image would show 2.
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(manager().getCache(kImageContentType), nullptr);
}

TEST_F(ContentManagerTest, MissingPicturesAreLookedForAsCombinedImages)
{
    // The registry recognises the bytes, whatever the extension says.
    world.writePng("pics/b.qimg", 3, 2);
    world.writePng("pics/noext.qimg", 5, 1);
    // Neither file is on disk: pics/b.png is found as pics/b.qimg (extension replaced) and
    // pics/noext as pics/noext.qimg (extension added).
    const char* requests[] = {"pics/b.png", "pics/noext"};
    for (const char* request : requests) {
        SCOPED_TRACE(request);
        const RefPtr<IContent> first = load(manager(), kImageContentType, request);
        ASSERT_TRUE(first);
        // The object is keyed and cached under the requested name, not the file actually read, so
        // a repeat request hits the cache.
        EXPECT_EQ(first->getContentKey().getGroupName(), stringw(request));
        EXPECT_EQ(manager().findCached(kImageContentType, ContentKey(&manager(), stringw(request))), first.get());
        EXPECT_EQ(load(manager(), kImageContentType, request), first);
    }
    // Only picture types fall back.
    world.writeText("scenes/t.qimg", kScene);
    // scenes/t.qimg holds valid scene text, so the null comes from the scene type not getting the
    // fallback, not from bytes it cannot read.
    EXPECT_FALSE(load(manager(), BaseNode::kContentType, "scenes/t.qscn"));
}

TEST_F(ContentManagerTest, AddKeepsTheFirstObjectUnderAName)
{
    const RefPtr<IContent> image = load(manager(), kImageContentType, "pics/a.png");
    // A new image under the key that is already cached, so add meets a name that is taken.
    const auto other = makeRef<Image>(image->getContentKey(), ColorFormat::A8R8G8B8, size2du(1, 1));
    EXPECT_FALSE(manager().add(other.get()));
    // The refused add takes no reference: the test's RefPtr is still the only holder.
    EXPECT_EQ(other->getReferenceCount(), 1);
    // The first object keeps the entry; a refused add does not replace it.
    EXPECT_EQ(manager().findCached(kImageContentType, image->getContentKey()), image.get());
    EXPECT_FALSE(manager().add(nullptr));

    // Atlas collections are uncached, so add refuses them even under a name nobody uses.
    const auto uncached = makeRef<AtlasTextureCollection>(ContentKey(&manager(), stringw("c.xml")));
    EXPECT_FALSE(manager().add(uncached.get()));
}

TEST_F(ContentManagerTest, RemoveUnusedDropsWhatOnlyTheCacheHolds)
{
    world.writePng("pics/b.png", 2, 2);
    const RefPtr<IContent> held = load(manager(), kImageContentType, "pics/a.png");
    // The returned RefPtr is a temporary that dies at the end of the statement, so the cache is
    // b's only holder.
    load(manager(), kImageContentType, "pics/b.png");
    // Drops each entry whose only reference is the cache's: a stays because held also counts it, b
    // goes.
    manager().removeUnused();
    EXPECT_EQ(manager().findCached(kImageContentType, held->getContentKey()), held.get());
    EXPECT_EQ(manager().findCached(kImageContentType, ContentKey(&manager(), stringw("pics/b.png"))), nullptr);
    // The cache's reference and held's.
    EXPECT_EQ(held->getReferenceCount(), 2);

    // remove drops the entry under the name, whichever object asks.
    const auto stranger = makeRef<Image>(held->getContentKey(), ColorFormat::A8R8G8B8, size2du(1, 1));
    manager().remove(stranger.get());
    EXPECT_EQ(manager().findCached(kImageContentType, held->getContentKey()), nullptr);
    // Down from 2 to 1: removing the entry released the cache's reference to held, not anything of
    // stranger's.
    EXPECT_EQ(held->getReferenceCount(), 1);
}

TEST_F(ContentManagerTest, TheDirectoryStackKeepsItsFirstEntryAndResolvesAgainstTheTop)
{
    // The bottom entry cannot be popped: the pop yields an empty name and the depth stays at 1.
    EXPECT_EQ(manager().popDirectory(), stringw());
    EXPECT_EQ(manager().getDirectoryDepth(), 1u);

    world.writePng("levels/level3/Objects.png", 2, 2);
    // The pushed entry is a file path, and relative names resolve against its folder,
    // levels/level3.
    manager().pushDirectory(stringw("levels/level3/Level.qscn"));
    EXPECT_EQ(manager().resolvePath(stringw("Objects.xml")), stringw("levels/level3/Objects.xml"));
    // The inverse of resolvePath for a path under the top folder.
    EXPECT_EQ(manager().makeRelativePath(stringw("levels/level3/Objects.xml")), stringw("Objects.xml"));
    // relative = true is what sends Objects.png through the directory stack, and the cache key
    // becomes the resolved path.
    const RefPtr<IContent> image = load(manager(), kImageContentType, "Objects.png", true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getContentKey().getGroupName(), stringw("levels/level3/Objects.png"));
    // The pop returns the path that was pushed and brings the depth back to 1.
    EXPECT_EQ(manager().popDirectory(), stringw("levels/level3/Level.qscn"));
}

TEST_F(ContentManagerTest, FailuresGiveNullWithoutALogLine)
{
    LogCapture log;
    // A type that no processor serves.
    EXPECT_FALSE(load(manager(), makeContentType('n', 'o', 'n', 'e'), "pics/a.png"));
    EXPECT_FALSE(load(manager(), kImageContentType, ""));
    EXPECT_FALSE(load(manager(), BaseNode::kContentType, "scenes/missing.qscn"));
    // A save under a type with no processor reports false.
    EXPECT_FALSE(manager().save(makeContentType('n', 'o', 'n', 'e'), nullptr, stringw("out.bin"), nullptr));
    EXPECT_EQ(log.lineCount(), 0u);
}

// A processor that caches what it makes under the load's own name, so that
// the manager's own add is refused.
class SelfCachingProcessor : public IContentProcessor
{
public:
    // A type that no standard processor handles, so only this processor serves it.
    static constexpr u32 kType = makeContentType('s', 'e', 'l', 'f');

    class Object : public IContent
    {
    public:
        // Shared mode is what makes the manager try to cache the result after load returns.
        explicit Object(const ContentKey& key) : IContent(key) { setShareMode(ContentShareMode::Shared); }
        u32 getContentType() const override { return kType; }
    };

    u32 getContentType() const override { return kType; }
    IContent* load(CContentManager* manager, IInputFile*, const ContentKey& key) override
    {
        auto* object = new Object(key);
        // The reference from new goes to the caller through the return; the cache gets its own
        // through this add.
        manager->add(object);
        return object;
    }
    bool save(CContentManager*, IContent*, IOutputFile*, const void*) override { return false; }
    void reload(Event*, ContentCacheMap&) override {}
};

TEST_F(ContentManagerTest, AnObjectTheCacheRefusesGoesToTheRequesterAsMade)
{
    // The temporary from makeRef is gone after this statement, so the load below depends on the
    // processors manager keeping its own hold on the processor.
    world.processors->addProcessor(makeRef<SelfCachingProcessor>().get());
    const RefPtr<IContent> object = load(manager(), SelfCachingProcessor::kType, "pics/a.png");
    ASSERT_TRUE(object);
    // The cache's reference and the requester's: no third one is left over.
    EXPECT_EQ(object->getReferenceCount(), 2);
    // clear drops the cache's reference, leaving only the requester's.
    manager().clear();
    EXPECT_EQ(object->getReferenceCount(), 1);
}

TEST_F(ContentManagerTest, ASecondProcessorOfATypeIsIgnored)
{
    LogCapture log;
    // The world's setup has already registered a processor for images.
    IContentProcessor* first = world.processors->getProcessor(kImageContentType);
    world.processors->addProcessor(makeRef<SelfCachingProcessor>().get());
    // Both register under the self type and neither under the image type; the image processor must
    // stay the first one, and nothing is logged.
    world.processors->addProcessor(makeRef<SelfCachingProcessor>().get());
    EXPECT_EQ(world.processors->getProcessor(kImageContentType), first);
    EXPECT_EQ(log.lineCount(), 0u);
}

// Writes a few bytes, then answers what the test asks for.
class HalfWritingProcessor : public IContentProcessor
{
public:
    // type chooses which content type this instance serves; succeeds is what save reports after
    // writing.
    HalfWritingProcessor(u32 type, bool succeeds) : m_type(type), m_succeeds(succeeds) {}
    u32 getContentType() const override { return m_type; }
    IContent* load(CContentManager*, IInputFile*, const ContentKey&) override { return nullptr; }
    bool save(CContentManager*, IContent*, IOutputFile* file, const void*) override
    {
        // Writes before giving its answer, so a refused save leaves partial output that must not
        // reach the target.
        file->write("new", 3);
        return m_succeeds;
    }
    void reload(Event*, ContentCacheMap&) override {}

private:
    u32 m_type;
    bool m_succeeds;
};

TEST_F(ContentManagerTest, ASaveReplacesTheOldFileOnlyWhenItSucceeds)
{
    for (const bool succeeds : {false, true}) {
        SCOPED_TRACE(succeeds ? "processor succeeds" : "processor refuses");
        // Rewritten each round so that both rounds start from the same old text.
        world.writeText("out.bin", "old file");
        // A different type for each round, since a second processor for a type is ignored and the
        // succeeding round would otherwise reach the refusing one.
        const u32 type = succeeds ? makeContentType('w', 'h', 'o', 'l') : makeContentType('h', 'a', 'l', 'f');
        world.processors->addProcessor(makeRef<HalfWritingProcessor>(type, succeeds).get());
        EXPECT_EQ(manager().save(type, nullptr, stringw("out.bin"), nullptr), succeeds);
        // On refusal the three bytes written are discarded and the old text stays; on success the
        // file holds exactly new.
        EXPECT_EQ(test::readDiskFile("out.bin"), succeeds ? "new" : "old file");
        EXPECT_FALSE(std::filesystem::exists("out.bin.tmp"));
    }
}

TEST_F(ContentManagerTest, SavedImagesAndScenesLoadBack)
{
    const RefPtr<IContent> image = load(manager(), kImageContentType, "pics/a.png");
    // Handed to save through its options pointer.
    const s32 quality = 90;
    EXPECT_TRUE(manager().save(kImageContentType, image.get(), stringw("pics/copy.png"), &quality));
    const RefPtr<IContent> copy = load(manager(), kImageContentType, "pics/copy.png");
    ASSERT_TRUE(copy);
    // The copy reads back at the original 4 x 4.
    EXPECT_EQ(static_cast<Image*>(copy.get())->getSize(), size2du(4, 4));

    const RefPtr<IContent> scene = load(manager(), BaseNode::kContentType, "scenes/s.qscn");
    EXPECT_TRUE(manager().save(BaseNode::kContentType, scene.get(), stringw("scenes/copy.qscn"), nullptr));
    const RefPtr<IContent> reloaded = load(manager(), BaseNode::kContentType, "scenes/copy.qscn");
    ASSERT_TRUE(reloaded);
    // The saved scene keeps the root's single child.
    EXPECT_EQ(static_cast<BaseNode*>(reloaded.get())->getChildren().size(), 1u);
}

} // namespace
} // namespace qe
