#pragma once

// What the scene manager needs of a message box: a scene it can show, the
// texts it fills in and, once the box has closed, the position of the button
// that closed it. The box class lives with the standard nodes, above this
// layer, and registers its creator here. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/text/String.h"

namespace qe {

class SceneNode;

class IMessageBox
{
public:
    // A new box with the key, no parent and no scene manager; its scene holds
    // the one reference.
    using Creator = IMessageBox* (*)(const ContentKey& key);

    virtual ~IMessageBox();

    // The box as the scene the manager shows (of kind NodeTypeId::MessageBox).
    virtual SceneNode* asSceneNode() = 0;

    virtual void setButtonTexts(const array<stringw>& texts) = 0;
    virtual void setTitle(const stringw& title) = 0;
    virtual void setBody(const stringw& body) = 0;

    // The position among the box's buttons of the one that closed it; 0
    // until one does.
    virtual s32 getResultIndex() const = 0;

    // A box from the registered creator; null without one.
    static IMessageBox* create(const ContentKey& key);
    // Null unregisters.
    static void setCreator(Creator creator);

    // The box behind scene; null for null or a scene that is no box.
    static IMessageBox* fromScene(SceneNode* scene);
};

} // namespace qe
