#pragma once

// Base of every object the content manager keeps. It remembers the key it was
// made with, and its share mode tells the manager whether requesters get the
// cached object itself, a clone of it, or an uncached object of their own.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"

namespace qe {

// What a requester of a cached object receives.
enum class ContentShareMode : s32
{
    Clone = 0,    // kept as a prototype; each requester gets cloneAsContent
    Shared = 1,   // requesters share the cached object, each holding a reference
    Uncached = 2, // never cached; the requester owns the object as created
};

class IContent : public IEventListener
{
public:
    // The share mode is Clone until the concrete class sets its own.
    explicit IContent(const ContentKey& key) : m_key(key) {}
    ~IContent() override;

    // A copy the caller owns, or null when the class cannot copy itself (the
    // default).
    virtual IContent* cloneAsContent();

    // Four characters packed by makeContentType ('snod', 'imag' ...).
    virtual u32 getContentType() const = 0;

    ContentShareMode getShareMode() const { return m_shareMode; }
    const ContentKey& getContentKey() const { return m_key; }

protected:
    void setShareMode(ContentShareMode mode) { m_shareMode = mode; }

private:
    ContentShareMode m_shareMode = ContentShareMode::Clone;
    ContentKey m_key;
};

} // namespace qe
