#pragma once

// Shows a particle effect: takes an emitter by name, lends it the node's
// particle array, ages, moves, colours and scales the particles on its own
// scheduled task, and draws them as one mesh of textured quads. It can run
// the effect ahead when it is first drawn (PregenTime), and it can emit into
// the space of an ancestor or the screen (Global), so that particles stay
// where they were emitted when the node moves. The node and its emitter run
// on the scheduler of the scene that owns the node. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/math/Color.h"
#include "engine/core/text/NameId.h"
#include "engine/nodes/particles/BaseEmitter.h"
#include "engine/nodes/particles/Particle.h"
#include "engine/nodes/particles/ParticleMesh.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/video/content/textures/AtlasImage.h"
#include "engine/video/driver/Material.h"

namespace qe {

class ParticleSystemNode : public BaseNode, public ScheduledTask
{
public:
    static constexpr u32 kNodeTypeId = NodeTypeId::ParticleSystem;
    static constexpr u32 kPeriod = 30;           // milliseconds between updates at least
    static constexpr u32 kDefaultCapacity = 500; // particles
    static constexpr s32 kPregenStep = 200;      // milliseconds per simulated step

    ParticleSystemNode(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager);
    // Stops and lets go of the emitter, then leaves the scheduler.
    ~ParticleSystemNode() override;

    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<ParticleSystemNode>(parent, sceneManager);
    }
    static const stringw& getStaticClassName(); // "ParticleSystemNode"
    const stringw& getTypeName() const override { return getStaticClassName(); }
    const stringw& getClassName() const override { return getStaticClassName(); }
    u32 getNodeTypeId() const override { return kNodeTypeId; }
    bool isKindOf(u32 typeId) const override { return typeId == kNodeTypeId || BaseNode::isKindOf(typeId); }

    const PropertyTable& getPropertyTable() const override;

    // Collects the children, joins the scene's scheduler (node and emitter)
    // when enabled, runs a pending pre-generation, and adds one item for the
    // node when it has a drawable texture and live particles.
    void collectRenderItems(RenderQueue& queue) override;
    // Draws the particles, after what the quad batcher holds.
    void render(VideoDriver* driver, u32 pass) override;
    bool hitTest(const vector2d&) override { return false; }

    // Takes a clone of the other's emitter, its material, textures, flags,
    // PregenTime (pending again), Global settings and colour list; not its
    // particles.
    void copyValuesFrom(BaseNode* source, SceneManager* sceneManager) override;

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // The update: ages, removes, moves, colours and scales the particles and
    // rebuilds their quads. False, leaving the scheduler until the next
    // render collection, without particles or a drawable texture.
    bool run(u32 elapsed) override;

    // Replaces the emitter by a clone of the 'pemt' content cached under the
    // name, or else by what the content manager loads from that path; none
    // when neither gives one. Live particles stay.
    void setEmitterName(const stringw& name);
    // The emitter's Name for an emitter of no resource group (from a
    // collection), else its group made relative to the manager's current
    // directory; empty without an emitter.
    stringw getEmitterName() const;
    BaseEmitter* getEmitter() const { return m_emitter.get(); }

    void setAtlasTexture(AtlasImage* image);
    AtlasImage* getAtlasTexture() const { return m_particleTexture.get(); }
    void setEmitterTexture(AtlasImage* image);
    AtlasImage* getEmitterTexture() const { return m_emitterTexture.get(); }
    // The particle texture when set, else the emitter's.
    AtlasImage* getTextureInUse() const;

    bool getAdditiveBlending() const { return m_material.additiveBlending; }
    void setAdditiveBlending(bool additive) { m_material.additiveBlending = additive; }

    // False leaves the scheduler (particles freeze but still draw); true
    // joins the owning scene's.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // Moves the emitter's origin to the emission position, then starts it on
    // the scene's scheduler or stops it.
    void setEmitterEnabled(bool enabled);
    bool isEmitterEnabled() const { return m_emitterEnabled; }

    // Also makes the pre-generation pending again.
    void setPregenTime(s32 milliseconds);
    s32 getPregenTime() const { return m_pregenTime; }
    s32 getPendingPregen() const { return m_pendingPregen; }

    bool isGlobal() const { return m_global; }
    void setGlobal(bool global) { m_global = global; }
    // Forgets the ancestor found for the old name.
    void setGlobalParentName(NameId name);
    NameId getGlobalParentName() const { return m_globalParentName; }

    // Where particles are emitted in the emission space: (0, 0, 0) in the
    // node's own space; with Global, the node's position in the named
    // ancestor's space, or on the screen without one.
    vector3d getEmissionPosition();

    const array<color>& getColors() const { return m_colors; }
    const ParticleArray& getParticles() const { return m_particles; }
    ParticleArray& getParticles() { return m_particles; }
    // Changes the room for particles, keeping those that fit.
    void setParticleCapacity(u32 capacity) { m_particles.reserve(capacity); }

    const ParticleMesh& getMesh() const { return *m_mesh; }
    const Material& getMaterial() const { return m_material; }

private:
    void releaseEmitter();
    // Lends the emitter the particles and takes its origin, colours and texture.
    void adoptEmitter(BaseEmitter* emitter);
    // The texture in use on the material's first layer.
    void updateMaterialTexture();
    // What the quads of one update share: the image's half size, the tint
    // and the sine table.
    struct QuadShape
    {
        QuadShape(const AtlasImage& image, color tint);
        f32 halfWidth;
        f32 halfHeight;
        color tint;
        bool tinted;
        const f32* sines;
    };

    // Ages, removes and moves the particles and writes the quad of each one
    // that stays.
    void updateParticles(u32 elapsed, const QuadShape& shape);
    static void writeQuad(const Particle& particle, const QuadShape& shape, Vertex* quad);
    Scheduler* sceneScheduler() const { return getSceneScheduler(); }
    BaseNode* findGlobalParent();
    void forgetGlobalParent();

    RefPtr<AtlasImage> m_particleTexture;
    RefPtr<AtlasImage> m_emitterTexture;
    Material m_material;
    RefPtr<BaseEmitter> m_emitter;
    BaseNode* m_globalParent = nullptr; // a weak pointer the ancestor nulls when it dies
    array<color> m_colors;
    bool m_enabled = true;
    bool m_emitterEnabled = true;
    s32 m_pregenTime = 0;
    s32 m_pendingPregen = 0;
    bool m_global = false;
    NameId m_globalParentName;
    ParticleArray m_particles;
    RefPtr<ParticleMesh> m_mesh;
};

} // namespace qe
