#pragma once

// Populates a scene over time. Once a random delay has passed it clones, at
// a random rate, templates named in ObjTemplate
// from the scene manager's template collection, each placed, turned and
// given a lifetime and a fixed set of values at random below the spawner.
// The copies become the spawner's children; it does not track or remove
// them. It runs on the scheduler of the scene that owns it. Main thread
// only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

class TemplateCollectionNode;

class SpawnerNode : public BaseNode, public ScheduledTask
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::Spawner;
    static constexpr u32 kPeriod = 30; // milliseconds between steps at least
    // Children past which the spawner logs, once, that copies pile up.
    static constexpr u32 kManyCopies = 10000;

    SpawnerNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    ~SpawnerNode() override;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<SpawnerNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "SpawnerNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    const PropertyTable& getPropertyTable() const override;

    // Collects the children, then joins the scene's scheduler when enabled.
    void collectRenderItems(RenderQueue& queue) override;

    // Takes the other's flags, ranges, template names (resolved again) and
    // shares its value set; setEnabled draws a new start delay.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    // Both resolve the templates again from the collection they bring; the
    // events go on.
    bool onSceneChanged(SceneAttachedEvent* event) override;
    bool onTemplatesChanged(ObjectTemplateEvent* event) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // The spawning step: spawns the whole periods collected past the delay,
    // at a rate drawn anew each step. Always stays scheduled.
    bool run(u32 elapsed) override;

    // Trimmed, non-empty names split at ";"; resolved at once when the node
    // belongs to a scene manager.
    void setObjTemplate(const string& text);
    string getObjTemplate() const;
    const array<NameId>& getTemplateNames() const { return m_templateNames; }

    // Replaces the templates by those the collection holds for the names, in
    // name order; nothing without a collection.
    void resolveTemplates(TemplateCollectionNode* templates);
    u32 getTemplateCount() const { return m_templates.size(); }

    // False: the timer goes to 0 and the task leaves its scheduler. True: a
    // new start delay is drawn and the task joins the owning scene's.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Makes count copies and answers the last; null without templates or
    // for a count of 0 or less.
    BaseNode* spawn(s32 count);

    f32 getSpawnTimer() const { return m_spawnTimer; }

    bool isSpawnedObjectGhost() const { return m_ghost; }
    void setSpawnedObjectGhost(bool ghost) { m_ghost = ghost; }

    // Values set on the chosen template before each copy; may be null.
    Properties* getObjectsProperties() const { return m_objectsProperties.get(); }
    void setObjectsProperties(Properties* set) { m_objectsProperties.assign(set); }

    vector2d startDelayRange;
    vector2d perSecondRange{1.0f, 1.0f};
    vector2d lifeTimeRange{1000.0f, 1000.0f};
    vector2d xDeltaRange;
    vector2d yDeltaRange;
    vector2d rotationDeltaRange;

private:
    // One copy of a template chosen at random.
    BaseNode* spawnOne();

    array<NameId> m_templateNames;
    array<RefPtr<BaseNode>> m_templates;
    f32 m_spawnTimer = 0.0f;
    bool m_enabled = true;
    bool m_ghost = true;
    bool m_warnedManyCopies = false;
    RefPtr<Properties> m_objectsProperties;
};

} // namespace qe
