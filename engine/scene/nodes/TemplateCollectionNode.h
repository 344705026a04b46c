#pragma once

// A loaded set of templates: its direct children, looked up by node name.
// Controls copy one into their template root (ControlNode::applyTemplate),
// and message boxes are built from them. Main thread only.

#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

class SceneManager;

class TemplateCollectionNode : public BaseNode
{
public:
    TemplateCollectionNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager)
        : BaseNode(key, parent, sceneManager)
    {
    }

    // The template of that name; null when there is none. No reference is added.
    virtual BaseNode* findTemplate(NameId name) const = 0;

    // Makes target a copy of the named template: stops and drops target's
    // children and states, then clones the template's into it and gives it
    // the template's Bounds. The empty name leaves target empty and answers
    // true; an unknown name leaves it empty too but answers false, as does a
    // null target.
    virtual bool instantiateTemplate(NameId name, BaseNode* target) = 0;
};

} // namespace qe
