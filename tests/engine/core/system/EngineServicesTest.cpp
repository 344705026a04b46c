/*
 * Checks the process-wide services object: repeated instance calls give one object, its generator
 * is still in a fresh generator's state, and each member getter returns a non-null object that
 * stays the same across calls.
 */
#include "engine/core/system/EngineServices.h"

#include "engine/audio/decoders/SoundDecoderRegistry.h"
#include "engine/core/math/RandomGenerator.h"
#include "engine/core/text/Dictionary.h"
#include "engine/scene/properties/PropertyTypeRegistry.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

// Nothing else in this test program draws from the services' generator, so
// it must still be where a fresh generator starts.
TEST(EngineServices, InstanceIsOneObjectWithAnUntouchedGenerator)
{
    EngineServices* first = EngineServices::instance();
    EngineServices* second = EngineServices::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    ASSERT_NE(first->getRandomGenerator(), nullptr);
    RandomGenerator fresh;
    // Both generators advance together. The shared generator's state is used up here, which is why
    // no other test in this program may draw from it.
    EXPECT_EQ(first->getRandomGenerator()->next(), fresh.next());
    EXPECT_EQ(first->getRandomGenerator()->rangeInt(0, 1000000), fresh.rangeInt(0, 1000000));
    EXPECT_EQ(EngineServices::instance()->getRandomGenerator(), first->getRandomGenerator());
}

TEST(EngineServices, EveryMemberIsMadeOnceAndTheDictionaryStartsEmpty)
{
    EngineServices* services = EngineServices::instance();
    ASSERT_NE(services->getPropertyTypeRegistry(), nullptr);
    ASSERT_NE(services->getDictionary(), nullptr);
    EXPECT_EQ(services->getDictionary()->getPhraseCount(), 0u);
    ASSERT_NE(services->getNodeFactory(), nullptr);
    ASSERT_NE(services->getSoundDecoderRegistry(), nullptr);

    // Each getter returns the same object on every call.
    EXPECT_EQ(services->getPropertyTypeRegistry(), services->getPropertyTypeRegistry());
    EXPECT_EQ(services->getDictionary(), services->getDictionary());
    EXPECT_EQ(services->getNodeFactory(), services->getNodeFactory());
    EXPECT_EQ(services->getSoundDecoderRegistry(), services->getSoundDecoderRegistry());
}

} // namespace
} // namespace qe
