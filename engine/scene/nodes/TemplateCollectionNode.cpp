/*
 * Keeps a name index over the collection's children, holding one reference per index entry. It
 * also makes a target node a copy of a template on request. onLoaded fills the index once after
 * loading, and the destructor empties it.
 */
#include "engine/scene/nodes/TemplateCollectionNode.h"

namespace qe {

TemplateCollectionNode::TemplateCollectionNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
    : BaseNode(key, parent, sceneManager)
{
    // Shared so that requesters are given this loaded instance itself.
    setShareMode(ContentShareMode::Shared);
}

TemplateCollectionNode::~TemplateCollectionNode()
{
    releaseTemplates();
}

const stringw& TemplateCollectionNode::getStaticClassName()
{
    static const stringw name("TemplateCollectionNode");
    return name;
}

void TemplateCollectionNode::onLoaded()
{
    for (BaseNode* child : getChildren()) {
        // insertUnique keeps the earliest child of a name. A reference is added only when the
        // entry is actually inserted, so each entry matches exactly one release in
        // releaseTemplates.
        if (m_templates.insertUnique(child->getName(), child).inserted)
            child->addReference();
    }
}

BaseNode* TemplateCollectionNode::findTemplate(NameId name) const
{
    BaseNode* const* found = m_templates.findValue(name);
    return found ? *found : nullptr;
}

bool TemplateCollectionNode::instantiateTemplate(NameId name, BaseNode* target)
{
    if (!target)
        return false;

    // Stopping a state reports to the node and its parent, whose handlers may
    // change the children: walk a counted copy.
    array<BaseNode*> children(target->getChildren());
    // Every child is counted before any state stops, so no child in the copy can be destroyed
    // while later ones are still being visited.
    for (BaseNode* child : children)
        child->addReference();
    for (BaseNode* child : children) {
        child->stopAllStates(false);
        child->release();
    }
    target->stopAllStates(false);
    target->removeAllChildren();
    target->removeAllStates();

    // The target is already emptied at this point, so the empty name simply reports success.
    if (name.isEmpty())
        return true;
    BaseNode* source = findTemplate(name);
    if (!source)
        return false;
    cloneChildrenAndStates(source, target);
    target->setBounds(source->getBounds());
    return true;
}

void TemplateCollectionNode::releaseTemplates()
{
    // The index is moved out first, so m_templates is already empty while the releases run.
    map<NameId, BaseNode*> templates(std::move(m_templates));
    for (auto it = templates.getIterator(); !it.atEnd(); ++it)
        it->value->release();
}

} // namespace qe
