#pragma once

// What content objects and nodes are made with: the content manager that made
// them (not counted) and an interned name, usually the resolved path of the
// file they came from. The manager caches objects under that name's id.

#include "engine/core/base/Types.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"

namespace qe {

class CContentManager;

class ContentKey
{
public:
    ContentKey() = default;
    ContentKey(CContentManager* manager, const stringw& groupName)
        : m_manager(manager), m_group(ResourceGroupRegistry::instance().intern(groupName))
    {
    }
    ContentKey(CContentManager* manager, s32 group) : m_manager(manager), m_group(group) {}

    CContentManager* getContentManager() const { return m_manager; }
    s32 getGroup() const { return m_group; }
    const stringw& getGroupName() const { return ResourceGroupRegistry::instance().getName(m_group); }

    bool operator==(const ContentKey& other) const
    {
        return m_manager == other.m_manager && m_group == other.m_group;
    }
    bool operator!=(const ContentKey& other) const { return !(*this == other); }

private:
    CContentManager* m_manager = nullptr;
    s32 m_group = -1;
};

// A four-letter tag such as 'snod', the first letter in the low byte.
constexpr u32 makeContentType(char a, char b, char c, char d)
{
    return static_cast<u32>(static_cast<u8>(a)) | (static_cast<u32>(static_cast<u8>(b)) << 8) |
           (static_cast<u32>(static_cast<u8>(c)) << 16) | (static_cast<u32>(static_cast<u8>(d)) << 24);
}

} // namespace qe
