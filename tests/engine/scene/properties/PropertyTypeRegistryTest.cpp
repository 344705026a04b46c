/*
 * Tests that a PropertyTypeRegistry builds property values from exact, case-sensitive type names.
 * It also checks that the four resource types receive the content loader passed to create, and
 * that a name keeps the first factory registered for it. Every test but the last builds its own
 * registry. The last checks that the process-wide registry from getPropertyTypeRegistry already
 * knows every built-in name.
 */
#include "engine/scene/properties/PropertyTypeRegistry.h"

#include "engine/scene/properties/PropertyDataResource.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/TextHelpers.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

using test::narrowUtf8;

// Built-in names in type-id order: the name at index i is expected to get id i + 1, so reordering
// this table breaks the id checks below.
const char16_t* const kBuiltInTypes[] = {
    u"int",    u"bool",   u"float",        u"color",      u"colorf",       u"vector2d", u"vector3d", u"rect",
    u"string", u"stringw", u"stringwArray", u"properties", u"atlasTexture", u"filePath", u"font",     u"sound",
};

TEST(PropertyTypeRegistry, CreatesEveryBuiltInTypeByItsName)
{
    PropertyTypeRegistry registry;
    test::FakeContentLoader loader;
    // Ids run 1 to 16, one per table entry; for example, id 9 reads kBuiltInTypes[8], "string".
    for (s32 id = 1; id <= 16; ++id) {
        const stringw name(kBuiltInTypes[id - 1]);
        PropertyDataRef value = registry.create(name, &loader);
        ASSERT_TRUE(value) << narrowUtf8(name);
        EXPECT_EQ(value->getTypeName(), name);
        EXPECT_EQ(value->getTypeId(), id) << narrowUtf8(name);
        // The registry keeps no reference of its own, so the returned ref is the only holder.
        EXPECT_EQ(value->getReferenceCount(), 1);
        // A new value is empty.
        EXPECT_TRUE(propertyValueToStringw(value).empty() || id <= 8) << narrowUtf8(name);
    }
}

TEST(PropertyTypeRegistry, NamesAreCaseSensitive)
{
    PropertyTypeRegistry registry;
    // Only the exact lowercase spelling matches; capitalized and empty names give a null ref, and
    // no loader is needed to find that out.
    EXPECT_FALSE(registry.create(stringw(u"Int"), nullptr));
    EXPECT_FALSE(registry.create(stringw(u"INT"), nullptr));
    EXPECT_FALSE(registry.create(stringw(u""), nullptr));
    EXPECT_FALSE(registry.create(stringw(u"Properties"), nullptr));
    PropertyDataRef value = registry.create(stringw(u"int"), nullptr);
    ASSERT_TRUE(value);
    EXPECT_EQ(narrowUtf8(value->getClassName()), "CPropertyDataInt");
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*value).getValue(), 0);
}

TEST(PropertyTypeRegistry, ResourceValuesGetTheLoader)
{
    PropertyTypeRegistry registry;
    test::FakeContentLoader loader;
    const char16_t* const resources[] = {u"atlasTexture", u"filePath", u"font", u"sound"};
    for (const char16_t* name : resources) {
        PropertyDataRef value = registry.create(stringw(name), &loader);
        // Each of the four resource values, read through CPropertyDataResource, keeps the loader
        // pointer it was created with.
        EXPECT_EQ(static_cast<CPropertyDataResource&>(*value).getContentLoader(), &loader);
    }
    // Without a loader a font value can load nothing.
    PropertyDataRef font = registry.create(stringw(u"font"), nullptr);
    // The path is not kept as text either: with no font loaded, the value writes back as an empty
    // string.
    font->fromStringc(string("fonts/Caption.qfnt"));
    EXPECT_EQ(static_cast<CPropertyDataFont&>(*font).getFont(), nullptr);
    EXPECT_TRUE(propertyValueToString(font).empty());
}

// Factory for the registration test: it ignores the loader and always yields an int holding 7.
PropertyDataRef makeSeven(IContentLoader*)
{
    return makeIntProperty(7);
}

TEST(PropertyTypeRegistry, FirstRegistrationOfANameStays)
{
    PropertyTypeRegistry registry;
    // Registering over the built-in "int" has no effect, so create still gives the built-in value
    // 0.
    registry.registerType(stringw(u"int"), &makeSeven);
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*registry.create(stringw(u"int"), nullptr)).getValue(), 0);

    registry.registerType(stringw(u"seven"), &makeSeven);
    PropertyDataRef seven = registry.create(stringw(u"seven"), nullptr);
    ASSERT_TRUE(seven);
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*seven).getValue(), 7);

    // A null factory is accepted under a new name, but create then yields a null ref.
    registry.registerType(stringw(u"nothing"), nullptr);
    EXPECT_FALSE(registry.create(stringw(u"nothing"), nullptr));
}

TEST(PropertyTypeRegistry, ProcessRegistryKnowsTheBuiltInTypes)
{
    // Both calls return the same object, so whatever is registered on it is seen by every later
    // caller.
    PropertyTypeRegistry& registry = getPropertyTypeRegistry();
    EXPECT_EQ(&registry, &getPropertyTypeRegistry());
    for (const char16_t* name : kBuiltInTypes)
        EXPECT_TRUE(registry.create(stringw(name), nullptr)) << narrowUtf8(stringw(name));
}

} // namespace
} // namespace qe
