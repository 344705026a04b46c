#pragma once

// Keeps a file on the content manager's directory stack while it is read,
// so that relative paths inside it resolve against its folder.

#include "engine/core/text/String.h"
#include "engine/video/content/manager/CContentManager.h"

namespace qe {

class ContentDirectoryScope
{
public:
    // Nothing happens without a manager.
    ContentDirectoryScope(CContentManager* manager, const stringw& fileName) : m_manager(manager)
    {
        if (m_manager)
            m_manager->pushDirectory(fileName);
    }

    ~ContentDirectoryScope()
    {
        if (m_manager)
            m_manager->popDirectory();
    }

    ContentDirectoryScope(const ContentDirectoryScope&) = delete;
    ContentDirectoryScope& operator=(const ContentDirectoryScope&) = delete;

private:
    CContentManager* m_manager;
};

} // namespace qe
