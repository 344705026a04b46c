/*
 * Checks crc32Update over "123456789" whole and split 4+5, and that a zero length or a null buffer
 * returns the running value unchanged.
 */
#include "engine/core/io/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qe {
namespace {

TEST(Crc32, MatchesTheCheckValueAndContinuesARunningValue)
{
    const char* text = "123456789";
    EXPECT_EQ(crc32Update(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(crc32Update(crc32Update(0, text, 4), text + 4, 5), 0xCBF43926u);
    EXPECT_EQ(crc32Update(0, text, 0), 0u);
    EXPECT_EQ(crc32Update(0x1234u, nullptr, 5), 0x1234u);
}

} // namespace
} // namespace qe
