/*
 * Keeps one box creator in a file-local pointer for create, and maps a scene back to its box after
 * a node-kind check.
 */
#include "engine/scene/nodes/IMessageBox.h"

#include "engine/scene/nodes/SceneNode.h"

namespace qe {

namespace {

IMessageBox::Creator g_creator = nullptr;

} // namespace

IMessageBox::~IMessageBox() = default;

IMessageBox* IMessageBox::create(const ContentKey& key)
{
    return g_creator ? g_creator(key) : nullptr;
}

void IMessageBox::setCreator(Creator creator)
{
    g_creator = creator;
}

IMessageBox* IMessageBox::fromScene(SceneNode* scene)
{
    if (!scene || !scene->isKindOf(NodeTypeId::MessageBox))
        return nullptr;
    // Only scenes whose kind says MessageBox reach the cross-cast; any other scene returns null
    // first.
    return dynamic_cast<IMessageBox*>(scene);
}

} // namespace qe
