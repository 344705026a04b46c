#pragma once

// Makes a content loader double reachable the way engine code finds loaders:
// through a content key whose content manager is a stand-in (only its
// address is used), for as long as the object lives. One at a time.

#include "engine/core/content/ContentKey.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/scene/nodes/SceneFile.h"

namespace qe::test {

class InstalledContentLoader
{
public:
    explicit InstalledContentLoader(IContentLoader* loader)
    {
        current() = loader;
        m_previous = setContentLoaderResolver(&resolve);
    }

    ~InstalledContentLoader()
    {
        setContentLoaderResolver(m_previous);
        current() = nullptr;
    }

    InstalledContentLoader(const InstalledContentLoader&) = delete;
    InstalledContentLoader& operator=(const InstalledContentLoader&) = delete;

    // The stand-in whose keys lead to the loader.
    static CContentManager* manager()
    {
        static char tag;
        return reinterpret_cast<CContentManager*>(&tag);
    }

private:
    static IContentLoader*& current()
    {
        static IContentLoader* loader = nullptr;
        return loader;
    }

    static IContentLoader* resolve(CContentManager* contentManager)
    {
        return contentManager == manager() ? current() : nullptr;
    }

    ContentLoaderResolver m_previous;
};

} // namespace qe::test
