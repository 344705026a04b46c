/*
 * Tests the four resource-backed property values (atlas texture, file path, font and sound)
 * against fake content loaders that record every load call. Each test builds values on a loader
 * rooted at "scenes/" or, where a foreign loader is needed, "other/". It feeds them text, XML or
 * resources, then checks the text written back, the calls made, reference counts, equality,
 * cloning and interpolation. The atlas texture tests also cover numbered frame sequences:
 * prepareTransition fills a frame cache between two numbered images, and later lerp or interpolate
 * calls are expected to take frames from that cache instead of loading.
 */
#include "engine/scene/properties/PropertyDataResource.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/PropertyText.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"


#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::FakeAtlasImage;
using test::FakeContentLoader;
using test::FakeResource;
using test::narrowUtf8;
using test::textOf;

// Content type codes registered with the fake loader; tests compare them with the type recorded in
// each load call, so each value kind must request its own code.
constexpr u32 kAtex = makeContentType('a', 't', 'e', 'x');
constexpr u32 kFont = makeContentType('f', 'o', 'n', 't');
constexpr u32 kSound = makeContentType('i', 's', 'n', 'd');

// Gives a resource's name as plain text for comparisons, with a placeholder when an output or
// cache slot holds nothing, so a failed expectation still prints readably.
std::string nameOf(const IContentResource* resource)
{
    return resource ? narrowUtf8(resource->getResourceName()) : std::string("<none>");
}

class PropertyDataResourceTest : public ::testing::Test
{
protected:
    // The main loader resolves text against "scenes/"; the other exists so tests can see a value
    // adopt the loader of a resource it is given.
    PropertyDataResourceTest() : loader(u"scenes/"), otherLoader(u"other/") {}

    // Registers an image under its full resolved path and returns the loader's object, so tests
    // can compare identity and reference counts against it.
    IAtlasImageResource* addImage(const char16_t* resolvedPath)
    {
        return loader.addImage(stringw(resolvedPath));
    }

    // Frames base + 0003 ... base + 0007 and more, as the content manager would find them.
    void addFrames(s32 first, s32 last)
    {
        // Inclusive range: addFrames(1, 9) registers nine names, Walk0001 through Walk0009.
        for (s32 n = first; n <= last; ++n) {
            char name[32];
            // %04d pads to four digits, so 3 becomes Walk0003, while numbers above 9999 keep all
            // their digits.
            std::snprintf(name, sizeof(name), "scenes/Walk%04d.png", n);
            loader.addShared(kAtex, stringw(name));
        }
    }

    FakeContentLoader loader;
    FakeContentLoader otherLoader;
};

TEST_F(PropertyDataResourceTest, NamesAndIds)
{
    // One row per value kind, holding the expected numeric type id, the type name and the class
    // name.
    struct Case
    {
        PropertyDataRef value;
        s32 id;
        const char* type;
        const char* className;
    };
    const Case cases[] = {
        {PropertyDataRef(makeRef<CPropertyDataAtlasTexture>(&loader)), 13, "atlasTexture", "CPropertyDataAtlasTexture"},
        {PropertyDataRef(makeRef<CPropertyDataFilePath>(&loader)), 14, "filePath", "CPropertyDataFilePath"},
        {PropertyDataRef(makeRef<CPropertyDataFont>(&loader)), 15, "font", "CPropertyDataFont"},
        {PropertyDataRef(makeRef<CPropertyDataSound>(&loader)), 16, "sound", "CPropertyDataSound"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value->getTypeId(), c.id);
        EXPECT_EQ(narrowUtf8(c.value->getTypeName()), c.type);
        EXPECT_EQ(narrowUtf8(c.value->getClassName()), c.className);
        // Id 0 is expected to match every kind; the negative check uses 14 for the atlas texture
        // and 13 for the others, so each row tests an id it must not match.
        EXPECT_TRUE(c.value->isType(0));
        EXPECT_TRUE(c.value->isType(c.id));
        EXPECT_FALSE(c.value->isType(c.id == 13 ? 14 : 13));
        // Nothing held: the empty text.
        EXPECT_EQ(textOf(*c.value), "");
    }
}

// Reading text must make exactly one load, passing the text as written with the relative flag set,
// and writing back must give the same text; the files sit under "scenes/" so only a lookup
// relative to that directory finds them.
TEST_F(PropertyDataResourceTest, ReadingLoadsRelativeToTheCurrentDirectory)
{
    loader.addShared(kAtex, stringw(u"scenes/ui/button.png"));
    loader.addShared(kFont, stringw(u"scenes/fonts/Caption.qfnt"));
    // The sound is registered cloned rather than shared, and reading it must still make a single
    // call.
    loader.addCloned(kSound, stringw(u"scenes/click.ogg"));
    struct Case
    {
        PropertyDataRef value;
        u32 type;
        const char* text;
    };
    const Case cases[] = {
        {PropertyDataRef(makeRef<CPropertyDataAtlasTexture>(&loader)), kAtex, "ui/button.png"},
        {PropertyDataRef(makeRef<CPropertyDataFont>(&loader)), kFont, "fonts/Caption.qfnt"},
        {PropertyDataRef(makeRef<CPropertyDataSound>(&loader)), kSound, "click.ogg"},
    };
    for (const Case& c : cases) {
        // Calls are cleared per row so the single-call assertion counts only this read.
        loader.clearCalls();
        c.value->fromStringc(string(c.text));
        ASSERT_EQ(loader.calls().size(), 1u) << c.text;
        EXPECT_EQ(loader.calls()[0].type, c.type);
        EXPECT_EQ(loader.calls()[0].path, c.text);
        EXPECT_TRUE(loader.calls()[0].relative);
        // Written back relative to the same directory.
        EXPECT_EQ(textOf(*c.value), c.text);
    }
}

// A file path resolves its text against the loader's directory but writes back the text as given:
// "videos/intro.ogv" is held as "scenes/videos/intro.ogv" and written as "videos/intro.ogv".
TEST_F(PropertyDataResourceTest, FilePathHoldsTheResolvedPath)
{
    PropertyDataRef value = PropertyDataRef(makeRef<CPropertyDataFilePath>(&loader));
    value->fromStringw(stringw(u"videos/intro.ogv"));
    FilePathContent* path = static_cast<CPropertyDataFilePath&>(*value).getFilePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(narrowUtf8(path->getPath()), "scenes/videos/intro.ogv");
    EXPECT_EQ(path->getResourceLoader(), &loader);
    EXPECT_EQ(textOf(*value), "videos/intro.ogv");
    // Nothing is loaded for a path.
    EXPECT_TRUE(loader.calls().empty());

    // Every read makes a new path object: two reads of one text are not equal.
    PropertyDataRef again = PropertyDataRef(makeRef<CPropertyDataFilePath>(&loader));
    again->fromStringw(stringw(u"videos/intro.ogv"));
    EXPECT_FALSE(value->equals(*again));
    // A clone still equals its source, so equality is identity of the held path object, which the
    // clone shares.
    EXPECT_TRUE(value->equals(*value->clone()));
}

// An empty Value attribute read from XML is expected to clear a font or sound, while an image or
// path keeps its last value.
TEST_F(PropertyDataResourceTest, EmptyTextClearsFontAndSoundButKeepsImageAndPath)
{
    loader.addShared(kAtex, stringw(u"scenes/a.png"));
    loader.addShared(kFont, stringw(u"scenes/f.qfnt"));
    loader.addShared(kSound, stringw(u"scenes/s.ogg"));

    auto image = PropertyDataRef(makeRef<CPropertyDataAtlasTexture>(&loader));
    auto path = PropertyDataRef(makeRef<CPropertyDataFilePath>(&loader));
    auto font = PropertyDataRef(makeRef<CPropertyDataFont>(&loader));
    auto sound = PropertyDataRef(makeRef<CPropertyDataSound>(&loader));
    image->fromStringc(string("a.png"));
    path->fromStringc(string("p.txt"));
    font->fromStringc(string("f.qfnt"));
    sound->fromStringc(string("s.ogg"));
    ASSERT_EQ(textOf(*image), "a.png");
    ASSERT_EQ(textOf(*path), "p.txt");
    ASSERT_EQ(textOf(*font), "f.qfnt");
    ASSERT_EQ(textOf(*sound), "s.ogg");

    const PropertyDataRef values[] = {image, path, font, sound};
    for (const PropertyDataRef& value : values) {
        // A fresh reader per value, so each readFromXml starts on the same element.
        RefPtr<XmlReader> reader = test::readerOnFirstElement("<x Name=\"N\" Value=\"\"/>");
        value->readFromXml(*reader);
    }
    EXPECT_EQ(textOf(*image), "a.png");
    EXPECT_EQ(textOf(*path), "p.txt");
    EXPECT_EQ(textOf(*font), "");
    EXPECT_EQ(textOf(*sound), "");
}

// A failed load replaces the earlier resource with nothing rather than keeping it: after reading
// "missing.png", which is not registered, the text is empty.
TEST_F(PropertyDataResourceTest, FailedLoadLeavesNothing)
{
    loader.addShared(kAtex, stringw(u"scenes/a.png"));
    loader.addShared(kFont, stringw(u"scenes/f.qfnt"));
    auto image = PropertyDataRef(makeRef<CPropertyDataAtlasTexture>(&loader));
    auto font = PropertyDataRef(makeRef<CPropertyDataFont>(&loader));
    image->fromStringc(string("a.png"));
    font->fromStringc(string("f.qfnt"));
    image->fromStringc(string("missing.png"));
    font->fromStringc(string("missing.qfnt"));
    EXPECT_EQ(textOf(*image), "");
    EXPECT_EQ(textOf(*font), "");
}

// When the loader answers with an object of the wrong kind, the value must hold nothing and give
// back any reference it took.
TEST_F(PropertyDataResourceTest, ObjectOfAnotherKindIsNoResource)
{
    // The loader answers with an object that is not an atlas image.
    RefPtr<ReferenceCounted> stray = RefPtr<ReferenceCounted>(makeRef<FakeResource>(&loader, stringw(u"x")));
    loader.addObject(kAtex, stringw(u"scenes/odd.png"), stray.get());
    RefPtr<ReferenceCounted> plain = makeRef<ReferenceCounted>();
    loader.addObject(kFont, stringw(u"scenes/odd.qfnt"), plain.get());

    auto image = PropertyDataRef(makeRef<CPropertyDataAtlasTexture>(&loader));
    image->fromStringc(string("odd.png"));
    EXPECT_EQ(static_cast<CPropertyDataAtlasTexture&>(*image).getImage(), nullptr);
    auto font = PropertyDataRef(makeRef<CPropertyDataFont>(&loader));
    font->fromStringc(string("odd.qfnt"));
    EXPECT_EQ(static_cast<CPropertyDataFont&>(*font).getFont(), nullptr);
    // The loaded references were given back.
    EXPECT_EQ(stray->getReferenceCount(), 2);
    EXPECT_EQ(plain->getReferenceCount(), 2);
}

// Without a loader no text can be resolved, so every kind, the file path included, writes back
// empty text.
TEST_F(PropertyDataResourceTest, WithoutLoaderNothingLoads)
{
    const PropertyDataRef values[] = {
        PropertyDataRef(makeRef<CPropertyDataAtlasTexture>()),
        PropertyDataRef(makeRef<CPropertyDataFilePath>()),
        PropertyDataRef(makeRef<CPropertyDataFont>()),
        PropertyDataRef(makeRef<CPropertyDataSound>()),
    };
    for (const PropertyDataRef& value : values) {
        value->fromStringc(string("a.png"));
        EXPECT_EQ(textOf(*value), "");
    }
}

// A resource that has no loader still yields text: its full name, since there is no directory to
// make it relative to.
TEST_F(PropertyDataResourceTest, TextWithoutLoaderIsTheName)
{
    const RefPtr<FakeResource> font = makeRef<FakeResource>(nullptr, stringw(u"fonts/Big.qfnt"));
    CPropertyDataFont value(font.get());
    // Constructing from a resource takes that resource's loader, which here is none.
    EXPECT_EQ(value.getContentLoader(), nullptr);
    EXPECT_EQ(textOf(value), "fonts/Big.qfnt");
}

// Assigning a resource switches the value to that resource's loader, so text is written relative
// to "other/": "other/b.png" comes back as "b.png".
TEST_F(PropertyDataResourceTest, AssigningTakesTheResourcesLoader)
{
    IAtlasImageResource* image = otherLoader.addImage(stringw(u"other/b.png"));
    CPropertyDataAtlasTexture value(&loader);
    value.setImage(image);
    EXPECT_EQ(value.getContentLoader(), &otherLoader);
    EXPECT_EQ(textOf(value), "b.png");

    // Assigning none keeps the loader.
    value.setImage(nullptr);
    EXPECT_EQ(value.getContentLoader(), &otherLoader);

    CPropertyDataSound sound(&loader);
    sound.setSound(otherLoader.addShared(kSound, stringw(u"other/s.ogg")));
    EXPECT_EQ(sound.getContentLoader(), &otherLoader);
    sound.setSound(nullptr);
}

// Setting the image already held must not add a reference; the value keeps exactly one, released
// when it leaves scope.
TEST_F(PropertyDataResourceTest, AssigningTheHeldImageAgainChangesNothing)
{
    IAtlasImageResource* image = addImage(u"scenes/a.png");
    const s32 before = image->getReferenceCount();
    {
        PropertyDataRef value = makeAtlasTextureProperty(image);
        EXPECT_EQ(image->getReferenceCount(), before + 1);
        static_cast<CPropertyDataAtlasTexture&>(*value).setImage(image);
        EXPECT_EQ(image->getReferenceCount(), before + 1);
        EXPECT_EQ(static_cast<CPropertyDataAtlasTexture&>(*value).getImage(), image);
    }
    EXPECT_EQ(image->getReferenceCount(), before);
}

// Equality compares which resource object is held, not names: two values on a are equal, a and b
// differ, and two empty values are equal.
TEST_F(PropertyDataResourceTest, EqualityIsIdentityOfTheResource)
{
    IAtlasImageResource* a = addImage(u"scenes/a.png");
    IAtlasImageResource* b = addImage(u"scenes/b.png");
    EXPECT_TRUE(makeAtlasTextureProperty(a)->equals(*makeAtlasTextureProperty(a)));
    EXPECT_FALSE(makeAtlasTextureProperty(a)->equals(*makeAtlasTextureProperty(b)));
    EXPECT_TRUE(makeAtlasTextureProperty(nullptr)->equals(*makeAtlasTextureProperty(nullptr)));

    // Sounds are handed out as a new object per load.
    loader.addCloned(kSound, stringw(u"scenes/s.ogg"));
    CPropertyDataSound first(&loader);
    CPropertyDataSound second(&loader);
    first.fromStringc(string("s.ogg"));
    second.fromStringc(string("s.ogg"));
    // Two loads of the cloned sound give distinct objects with one name, so the values differ
    // although their text matches.
    EXPECT_FALSE(first.equals(second));
    EXPECT_EQ(textOf(first), textOf(second));
}

TEST_F(PropertyDataResourceTest, CloneSharesTheResource)
{
    IAtlasImageResource* image = addImage(u"scenes/a.png");
    CPropertyDataAtlasTexture atlas(&loader);
    atlas.setImage(image);
    PropertyDataRef atlasCopy = atlas.clone();
    EXPECT_TRUE(atlasCopy->equals(atlas));
    EXPECT_EQ(static_cast<CPropertyDataAtlasTexture&>(*atlasCopy).getContentLoader(), &loader);

    // An empty atlas or path value keeps its loader; an empty font or sound clone has none.
    EXPECT_EQ(static_cast<CPropertyDataAtlasTexture&>(*CPropertyDataAtlasTexture(&loader).clone()).getContentLoader(),
              &loader);
    EXPECT_EQ(static_cast<CPropertyDataFilePath&>(*CPropertyDataFilePath(&loader).clone()).getContentLoader(), &loader);
    EXPECT_EQ(static_cast<CPropertyDataFont&>(*CPropertyDataFont(&loader).clone()).getContentLoader(), nullptr);
    EXPECT_EQ(static_cast<CPropertyDataSound&>(*CPropertyDataSound(&loader).clone()).getContentLoader(), nullptr);

    // A font clone takes the font's own loader.
    auto* font = otherLoader.addShared(kFont, stringw(u"other/f.qfnt"));
    CPropertyDataFont fontValue(&loader);
    fontValue.setFont(font);
    PropertyDataRef fontCopy = fontValue.clone();
    EXPECT_TRUE(fontCopy->equals(fontValue));
    EXPECT_EQ(static_cast<CPropertyDataFont&>(*fontCopy).getContentLoader(), &otherLoader);
}

// Fonts and sounds step to the target only at t of exactly 1, and the return value reports whether
// out changed.
TEST_F(PropertyDataResourceTest, FontAndSoundSwitchAtOne)
{
    auto* a = loader.addShared(kFont, stringw(u"scenes/a.qfnt"));
    auto* b = loader.addShared(kFont, stringw(u"scenes/b.qfnt"));
    CPropertyDataFont from(a);
    CPropertyDataFont to(b);
    CPropertyDataFont out(&loader);
    // At 0.5 out moves from empty to a, which counts as a change.
    EXPECT_TRUE(from.lerp(to, out, 0.5f));
    EXPECT_EQ(out.getFont(), a);
    // At 0.9 out stays on a, already held, so no change is reported.
    EXPECT_FALSE(from.interpolate(to, out, 0.9f, 4));
    EXPECT_TRUE(from.lerp(to, out, 1.0f));
    EXPECT_EQ(out.getFont(), b);
    // Out already holds b, so repeating the lerp at 1 reports no change.
    EXPECT_FALSE(from.lerp(to, out, 1.0f));

    auto* s1 = loader.addShared(kSound, stringw(u"scenes/1.ogg"));
    CPropertyDataSound quiet(&loader);
    CPropertyDataSound loud(s1);
    CPropertyDataSound soundOut(&loader);
    // Below 1 out stays on quiet's empty sound, which it already holds, so false.
    EXPECT_FALSE(quiet.lerp(loud, soundOut, 0.5f));
    EXPECT_TRUE(quiet.lerp(loud, soundOut, 1.0f));
    EXPECT_EQ(soundOut.getSound(), s1);
    // Reversing the pair switches to nothing at 1, clearing out, which is a change.
    EXPECT_TRUE(loud.lerp(quiet, soundOut, 1.0f));
    EXPECT_EQ(soundOut.getSound(), nullptr);
}

// A file path never lerps or interpolates, even at 1 toward a set target, and out stays without a
// path.
TEST_F(PropertyDataResourceTest, FilePathNeverInterpolates)
{
    CPropertyDataFilePath from(&loader);
    CPropertyDataFilePath to(&loader);
    to.fromStringc(string("x"));
    CPropertyDataFilePath out(&loader);
    EXPECT_FALSE(from.lerp(to, out, 1.0f));
    EXPECT_FALSE(from.interpolate(to, out, 1.0f, 0));
    EXPECT_EQ(out.getFilePath(), nullptr);
}

// prepareTransition caches every frame from the start number to the end number inclusive: 3 to 7
// gives five entries in order.
TEST_F(PropertyDataResourceTest, FramesAnimateUpward)
{
    addFrames(1, 9);
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk0003.png"));
    to.fromStringc(string("Walk0007.png"));
    from.prepareTransition(to);

    const array<RefPtr<IAtlasImageResource>>& cache = from.getFrameCache();
    ASSERT_EQ(cache.size(), 5u);
    const char* expected[] = {"scenes/Walk0003.png", "scenes/Walk0004.png", "scenes/Walk0005.png",
                              "scenes/Walk0006.png", "scenes/Walk0007.png"};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(nameOf(cache[i].get()), expected[i]);
    // The frames are loaded by name, not relative to the current directory.
    EXPECT_FALSE(loader.calls().back().relative);

    loader.clearCalls();
    CPropertyDataAtlasTexture out(&loader);
    // At 0.5 the frame is 3 + 0.5 × (7 − 3) = 5.
    EXPECT_TRUE(from.lerp(to, out, 0.5f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0005.png");
    // Frame 5 is already held, so nothing changes.
    EXPECT_FALSE(from.lerp(to, out, 0.5f));
    // 3 + 0.99 × 4 = 6.96 gives frame 6, not 7: the fraction is dropped rather than rounded, so
    // only t = 1 reaches the last frame.
    EXPECT_TRUE(from.interpolate(to, out, 0.99f, 9));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0006.png");
    EXPECT_TRUE(from.lerp(to, out, 1.0f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0007.png");
    // t = 0 gives the first frame.
    EXPECT_TRUE(from.lerp(to, out, 0.0f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0003.png");
    // Everything came from the cache.
    EXPECT_TRUE(loader.calls().empty());
}

// The cache follows the transition's direction: from 7 to 3 it starts at Walk0007, and at 0.5 the
// frame is 7 − 0.5 × 4 = 5.
TEST_F(PropertyDataResourceTest, FramesAnimateDownward)
{
    addFrames(1, 9);
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk0007.png"));
    to.fromStringc(string("Walk0003.png"));
    from.prepareTransition(to);
    const array<RefPtr<IAtlasImageResource>>& cache = from.getFrameCache();
    ASSERT_EQ(cache.size(), 5u);
    EXPECT_EQ(nameOf(cache[0].get()), "scenes/Walk0007.png");
    EXPECT_EQ(nameOf(cache[4].get()), "scenes/Walk0003.png");

    CPropertyDataAtlasTexture out(&loader);
    EXPECT_TRUE(from.lerp(to, out, 0.5f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0005.png");
}

// With an empty cache, lerp loads the computed frame by its full name: from 1 to 9 at 0.5 gives 1
// + 0.5 × 8 = 5, one non-relative call for Walk0005.
TEST_F(PropertyDataResourceTest, FramesMissingFromTheCacheAreLoadedByName)
{
    addFrames(1, 9);
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk0001.png"));
    to.fromStringc(string("Walk0009.png"));
    // No prepareTransition: the cache is empty.
    loader.clearCalls();
    CPropertyDataAtlasTexture out(&loader);
    EXPECT_TRUE(from.lerp(to, out, 0.5f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0005.png");
    ASSERT_EQ(loader.calls().size(), 1u);
    EXPECT_EQ(loader.calls()[0].path, "scenes/Walk0005.png");
    EXPECT_FALSE(loader.calls()[0].relative);

    // A frame that does not exist leaves out holding none.
    CPropertyDataAtlasTexture far(&loader);
    // Only frames 1 to 9 were registered; at 0.5 toward 21 the frame is 1 + 0.5 × 20 = 11, which
    // does not load, so out holds nothing while lerp still reports a change.
    far.setImage(addImage(u"scenes/Walk0021.png"));
    EXPECT_TRUE(from.lerp(far, out, 0.5f));
    EXPECT_EQ(out.getImage(), nullptr);
}

// Frame 10000 is named Walk10000 and not cut to four digits; 9999 to 10001 caches three frames
// with it in the middle.
TEST_F(PropertyDataResourceTest, FramesWithMoreThanFourDigitsKeepTheirDigits)
{
    addImage(u"scenes/Walk9999.png");
    addImage(u"scenes/Walk10000.png");
    addImage(u"scenes/Walk10001.png");
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk9999.png"));
    to.fromStringc(string("Walk10001.png"));
    from.prepareTransition(to);
    ASSERT_EQ(from.getFrameCache().size(), 3u);
    EXPECT_EQ(nameOf(from.getFrameCache()[1].get()), "scenes/Walk10000.png");
}

// When the start name carries no frame number nothing is cached and lerp steps: below 1 it gives
// the start image, at 1 the target.
TEST_F(PropertyDataResourceTest, ImagesWithoutFrameNumbersStep)
{
    CPropertyDataAtlasTexture from(addImage(u"scenes/idle.png"));
    CPropertyDataAtlasTexture to(addImage(u"scenes/Walk0003.png"));
    from.prepareTransition(to);
    EXPECT_TRUE(from.getFrameCache().empty());
    CPropertyDataAtlasTexture out(&loader);
    EXPECT_TRUE(from.lerp(to, out, 0.7f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/idle.png");
    EXPECT_TRUE(from.lerp(to, out, 1.0f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk0003.png");

    // Equal frame numbers cache nothing either; an empty next clears the cache.
    addFrames(3, 4);
    CPropertyDataAtlasTexture same(addImage(u"scenes/Walk0003.png"));
    CPropertyDataAtlasTexture next(addImage(u"scenes/Walk0004.png"));
    // 3 to 4 caches both frames, giving a non-empty cache for the next call to clear.
    same.prepareTransition(next);
    EXPECT_EQ(same.getFrameCache().size(), 2u);
    same.prepareTransition(CPropertyDataAtlasTexture(&loader));
    EXPECT_TRUE(same.getFrameCache().empty());
    // Preparing toward itself is the equal-number case, so nothing is cached.
    same.prepareTransition(same);
    EXPECT_TRUE(same.getFrameCache().empty());
}

// A range from 0 to 2000000000, still within s32, is capped at kMaxCachedFrames entries, yet t = 1
// must still yield the last frame.
TEST_F(PropertyDataResourceTest, LongFrameRangesCacheABoundedNumber)
{
    addImage(u"scenes/Walk0000.png");
    addImage(u"scenes/Walk2000000000.png");
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk0000.png"));
    to.fromStringc(string("Walk2000000000.png"));
    from.prepareTransition(to);
    EXPECT_EQ(from.getFrameCache().size(), CPropertyDataAtlasTexture::kMaxCachedFrames);
    CPropertyDataAtlasTexture out(&loader);
    EXPECT_TRUE(from.lerp(to, out, 1.0f));
    EXPECT_EQ(nameOf(out.getImage()), "scenes/Walk2000000000.png");
}

// A clone shares the cached frame objects with its source, adding one reference to each: the
// middle frame's count rises by exactly one.
TEST_F(PropertyDataResourceTest, CloneCopiesTheFrameCache)
{
    addFrames(3, 5);
    CPropertyDataAtlasTexture from(&loader);
    CPropertyDataAtlasTexture to(&loader);
    from.fromStringc(string("Walk0003.png"));
    to.fromStringc(string("Walk0005.png"));
    from.prepareTransition(to);
    IAtlasImageResource* middle = from.getFrameCache()[1].get();
    const s32 before = middle->getReferenceCount();
    PropertyDataRef copy = from.clone();
    const auto& cloned = static_cast<CPropertyDataAtlasTexture&>(*copy);
    ASSERT_EQ(cloned.getFrameCache().size(), 3u);
    EXPECT_EQ(cloned.getFrameCache()[1].get(), middle);
    EXPECT_EQ(middle->getReferenceCount(), before + 1);
}

} // namespace
} // namespace qe
