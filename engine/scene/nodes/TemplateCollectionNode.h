#pragma once

// A loaded set of templates: its direct children, looked up by node name.
// Controls copy one into their template root (ControlNode::applyTemplate),
// and message boxes are built from them. A collection is shared as loaded
// (share mode Shared), not cloned for each requester; besides its children
// it holds one reference to each template in its index. Main thread only.

#include "engine/core/containers/Map.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

class SceneManager;

class TemplateCollectionNode : public BaseNode
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::TemplateCollection;

    TemplateCollectionNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    // Releases the index, then the children.
    ~TemplateCollectionNode() override;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<TemplateCollectionNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "TemplateCollectionNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    // Indexes the children by name, in child order: of two children with one
    // name the first is the template; an unnamed child is entered under the
    // empty name.
    void onLoaded() override;

    // The template of that name; null when there is none. No reference is added.
    virtual BaseNode* findTemplate(NameId name) const;

    // Makes target a copy of the named template: stops and drops target's
    // children and states, then clones the template's into it and gives it
    // the template's Bounds. The empty name leaves target empty and answers
    // true; an unknown name leaves it empty too but answers false, as does a
    // null target.
    virtual bool instantiateTemplate(NameId name, BaseNode* target);

private:
    void releaseTemplates();

    map<NameId, BaseNode*> m_templates; // counted
};

} // namespace qe
