/*
 * Converts between the stored and the plain form of a profile file, kBlockSize bytes at a time.
 * With a key, each byte is XORed with the next key byte, continuing across blocks. A CRC-32 of the
 * plain bytes follows as a little-endian trailer. Without a key, bytes are copied unchanged and
 * nothing is appended. write produces the trailer; read checks it.
 */
#include "engine/core/profiles/ProfileScrambler.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/Crc32.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/io/IOutputFile.h"

#include <algorithm>

namespace qe {

ProfileCheck ProfileScrambler::read(IInputFile* stored, IOutputFile* content, bool asIs) const
{
    // asIs makes a keyed scrambler read like one without a key: a plain copy that reports
    // Unchecked.
    const bool keyed = !m_key.empty() && !asIs;
    // An unkeyed read never reports Failed, even when the copy stops short.
    if (!stored || !content)
        return keyed ? ProfileCheck::Failed : ProfileCheck::Unchecked;
    const s32 size = stored->getSize();
    if (size < 0 || size > kMaxStoredSize || !stored->seek(0))
        return keyed ? ProfileCheck::Failed : ProfileCheck::Unchecked;
    // A file shorter than the trailer cannot hold one.
    if (keyed && size < kTrailerSize)
        return ProfileCheck::Failed;

    const s32 contentSize = keyed ? size - kTrailerSize : size;
    u8 block[kBlockSize];
    u32 crc = 0;
    // keyIndex carries over between blocks, so the key continues where the last block stopped.
    // Example: with a two-byte key, a three-byte block ends at index 1, and the next block starts
    // on the key's second byte.
    u32 keyIndex = 0;
    for (s32 done = 0; done < contentSize;) {
        const s32 count = std::min(kBlockSize, contentSize - done);
        if (stored->read(block, count) != count)
            return keyed ? ProfileCheck::Failed : ProfileCheck::Unchecked;
        if (keyed) {
            // Unscrambled before the CRC, because the trailer covers the plain bytes; write runs
            // the two steps in the opposite order.
            keyIndex = scramble(block, count, keyIndex);
            crc = crc32Update(crc, block, static_cast<u32>(count));
        }
        if (content->write(block, count) != count)
            return keyed ? ProfileCheck::Failed : ProfileCheck::Unchecked;
        done += count;
    }
    if (!keyed)
        return ProfileCheck::Unchecked;

    u8 trailer[kTrailerSize];
    if (stored->read(trailer, kTrailerSize) != kTrailerSize || readU32Le(trailer) != crc)
        return ProfileCheck::Failed;
    return ProfileCheck::Passed;
}

bool ProfileScrambler::write(IInputFile* content, IOutputFile* stored) const
{
    if (!content || !stored)
        return false;
    const bool keyed = !m_key.empty();
    u8 block[kBlockSize];
    u32 crc = 0;
    u32 keyIndex = 0;
    // Starts at the current position, not at the start; writeStoredFile rewinds content first.
    for (s32 left = content->getSize() - content->getPosition(); left > 0;) {
        const s32 count = std::min(kBlockSize, left);
        if (content->read(block, count) != count)
            return false;
        if (keyed) {
            crc = crc32Update(crc, block, static_cast<u32>(count));
            keyIndex = scramble(block, count, keyIndex);
        }
        if (stored->write(block, count) != count)
            return false;
        left -= count;
    }
    if (!keyed)
        return true;
    u8 trailer[kTrailerSize];
    writeU32Le(trailer, crc);
    return stored->write(trailer, kTrailerSize) == kTrailerSize;
}

s64 ProfileScrambler::storedSize(s32 contentSize) const
{
    // The trailer is added only when a key is set, matching what write appends.
    return static_cast<s64>(contentSize) + (m_key.empty() ? 0 : kTrailerSize);
}

u32 ProfileScrambler::scramble(u8* bytes, s32 count, u32 keyIndex) const
{
    // Only called with a non-empty key. keyIndex wraps to 0 at keySize, so it stays below keySize.
    const u32 keySize = m_key.size();
    const char* key = m_key.c_str();
    for (s32 i = 0; i < count; ++i) {
        // XOR undoes itself, so this one function both scrambles and unscrambles.
        bytes[i] ^= static_cast<u8>(key[keyIndex]);
        if (++keyIndex == keySize)
            keyIndex = 0;
    }
    return keyIndex;
}

} // namespace qe
