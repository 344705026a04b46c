#pragma once

// IContent: the base of everything the content manager stores (scene nodes,
// images, textures, atlas images, fonts, sounds, emitters ...). A content
// object is an event listener that knows its content type, the ContentKey it
// was created with and how the manager hands it out (its share mode), and
// can make a copy of itself for requesters of a cached prototype.

#include "engine/core/base/Types.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"

namespace qe {

// How a cached object is handed to requesters.
enum class ContentShareMode : s32
{
    Clone = 0,    // kept as a prototype; each requester gets cloneAsContent
    Shared = 1,   // each requester gets the cached object with one more reference
    Uncached = 2, // never cached; the requester owns the object as created
};

class IContent : public IEventListener
{
public:
    // The share mode is Clone until the concrete class sets its own.
    explicit IContent(const ContentKey& key) : m_key(key) {}
    ~IContent() override;

    // A new object holding one reference, or null when the class cannot be
    // copied (the default).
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
