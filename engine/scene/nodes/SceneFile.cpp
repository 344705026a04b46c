/*
 * Keeps the one installed content-loader resolver and uses it to map a key's content manager to
 * that manager's loader.
 */
#include "engine/scene/nodes/SceneFile.h"

#include "engine/core/content/ContentKey.h"

namespace qe {

namespace {

// A plain pointer, constant-initialised: usable from static initialisers.
ContentLoaderResolver g_contentLoaderResolver = nullptr;

} // namespace

ContentLoaderResolver setContentLoaderResolver(ContentLoaderResolver resolver)
{
    const ContentLoaderResolver previous = g_contentLoaderResolver;
    g_contentLoaderResolver = resolver;
    return previous;
}

IContentLoader* getContentLoader(const ContentKey& key)
{
    CContentManager* manager = key.getContentManager();
    // Either gap gives null, which is what makes scene reading skip loading through a loader.
    if (!manager || !g_contentLoaderResolver)
        return nullptr;
    return g_contentLoaderResolver(manager);
}

} // namespace qe
