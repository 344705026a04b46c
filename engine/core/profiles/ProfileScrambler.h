#pragma once

// The stored form of profile files. Without a key it is the content itself.
// With a key of K bytes, content byte i is XORed with key byte i mod K, and
// the CRC-32 of the content follows as four little-endian bytes, so that
// damage shows when the file is read back. Works through a stack block of
// kBlockSize bytes, so any thread may use its own scrambler.

#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

class IInputFile;
class IOutputFile;

// What reading a stored file found out about it.
enum class ProfileCheck
{
    Unchecked, // copied as it is: no key, or asked to
    Passed,    // the check value matched
    Failed,    // damaged: see ProfileScrambler::read
};

class ProfileScrambler
{
public:
    static constexpr s32 kBlockSize = 4096;
    static constexpr s32 kTrailerSize = 4;
    // Larger stored files are not read: more than any profile holds, and
    // more than the XML reader takes.
    static constexpr s32 kMaxStoredSize = 64 * 1024 * 1024;

    explicit ProfileScrambler(const string& key = string()) : m_key(key) {}

    // An empty key stores files as they are.
    const string& getKey() const { return m_key; }
    void setKey(const string& key) { m_key = key; }

    // Copies the stored file, from its start, into content. Without a key, or
    // with asIs, the bytes go over unchanged and are not checked. With a key
    // they are unscrambled and checked: Failed when the check value differs,
    // when the file is shorter than the check value or cannot be read to its
    // end (content then holds what was read before), or when it is larger
    // than kMaxStoredSize (nothing is read then, with a key or without).
    ProfileCheck read(IInputFile* stored, IOutputFile* content, bool asIs) const;

    // Writes content, from its position to its end, to stored in the stored
    // form. False when a read or a write falls short.
    bool write(IInputFile* content, IOutputFile* stored) const;

    // The size of the stored form of contentSize bytes of content.
    s64 storedSize(s32 contentSize) const;

private:
    // XORs count bytes with the key from key position keyIndex on, and
    // returns the key position that follows.
    u32 scramble(u8* bytes, s32 count, u32 keyIndex) const;

    string m_key;
};

} // namespace qe
