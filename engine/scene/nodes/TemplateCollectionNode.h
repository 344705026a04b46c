#pragma once

// TemplateCollectionNode as the controls see it: the root of a template
// collection, whose direct children are the templates, found by their node
// name. A control copies its look from one of them into its template root
// (ControlNode::applyTemplate). This header declares only what the node
// classes rely on; the collection itself implements these operations.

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

    // Empties target (its children and states, all stopped first) and, when
    // the template exists, fills it with copies of the template's children
    // and states and gives it the template's Bounds. A name of -1 leaves
    // target empty and answers true; a name not in the collection leaves it
    // empty and answers false; so does a null target.
    virtual bool instantiateTemplate(NameId name, BaseNode* target) = 0;
};

} // namespace qe
