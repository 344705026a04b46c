/*
 * Pins the byte sizes of the engine's fixed-width integer, wide-char and float aliases.
 */
#include "engine/core/base/Types.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

TEST(Types, SizesAreTheSameOnEveryPlatform)
{
    EXPECT_EQ(sizeof(s32), 4u);
    EXPECT_EQ(sizeof(u64), 8u);
    EXPECT_EQ(sizeof(wchar), 2u);
    EXPECT_EQ(sizeof(f32), 4u);
}

} // namespace
} // namespace qe
