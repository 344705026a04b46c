#pragma once

// The base of particle emitters: content of type 'pemt' with reflective
// properties from which each new particle's values are drawn, and a
// scheduled task that appends particles to the array a particle system
// lends it. It holds the name, the emission rate, the lifetimes, the colour
// list the system blends through, and the texture. The base itself emits
// nothing. Main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/content/IContent.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/scene/nodes/Reflection.h"
#include "engine/video/content/textures/AtlasImage.h"

namespace qe {

class ParticleArray;
class XmlReader;
class XmlWriter;

class BaseEmitter : public ReflectiveObject, public IPropertyAccess, public IContent, public ScheduledTask
{
public:
    static constexpr u32 kContentType = makeContentType('p', 'e', 'm', 't');
    static constexpr u32 kTypeId = 0;
    static constexpr u32 kPeriod = 30; // milliseconds between runs at least

    explicit BaseEmitter(const ContentKey& key);
    // Leaves its scheduler.
    ~BaseEmitter() override;

    const PropertyTable& getPropertyTable() const override;
    virtual const stringw& getTypeName() const;
    const stringw& getClassName() const { return getTypeName(); }
    virtual u32 getTypeId() const { return kTypeId; }
    virtual bool isKindOf(u32 typeId) const { return typeId == kTypeId; }

    // Leaves the scheduler the emitter runs on.
    void stop() { setScheduler(nullptr); }

    // Name, texture, rates, lifetimes and colour list of other.
    virtual void copyValuesFrom(const BaseEmitter& other);
    // Everything a clone takes; only copyValuesFrom here.
    virtual void copyAllValuesFrom(const BaseEmitter& other) { copyValuesFrom(other); }

    // The emission step; the base has nothing to emit and stays scheduled.
    bool run(u32 elapsed) override;

    // A new emitter of the same class and key with every value copied; the
    // origin, particle array and scheduler are not copied.
    IContent* cloneAsContent() override;
    u32 getContentType() const override { return kContentType; }

    void writeProperties(Properties& set) const override;
    void readProperties(Properties& set) override;

    // Reads one "ParticleEmitter" element, the reader on its start tag: each
    // "Properties" element in it is applied; other elements are passed over.
    // Stops at the element's end tag (or the end of the text).
    void loadFromXml(XmlReader* reader);
    // Writes the "ParticleEmitter" element with its non-default values.
    void saveToXml(XmlWriter* writer) const;

    const string& getName() const { return m_name; }
    void setName(const string& name) { m_name = name; }

    const vector2d& getOrigin() const { return m_origin; }
    void setOrigin(const vector2d& origin) { m_origin = origin; }

    const vector2d& getPPSRange() const { return m_ppsRange; }
    void setPPSRange(const vector2d& range) { m_ppsRange = range; }
    const vector2d& getLifeTimeRange() const { return m_lifeTimeRange; }
    void setLifeTimeRange(const vector2d& range) { m_lifeTimeRange = range; }

    const array<color>& getColors() const { return m_colors; }
    void setColors(const array<color>& colors) { m_colors = colors; }

    AtlasImage* getAtlasTexture() const { return m_atlasTexture.get(); }
    void setAtlasTexture(AtlasImage* image) { m_atlasTexture.assign(image); }

    // The array new particles go to; not owned (null: none, and a run drops
    // the task).
    ParticleArray* getParticles() const { return m_particles; }
    void setParticles(ParticleArray* particles) { m_particles = particles; }

protected:
    // A new emitter of the same class and key, holding one reference.
    virtual BaseEmitter* createSameClass() const;

    vector2d m_origin;

private:
    string m_name;
    vector2d m_ppsRange{10.0f, 10.0f};
    vector2d m_lifeTimeRange{2000.0f, 3000.0f};
    array<color> m_colors;
    RefPtr<AtlasImage> m_atlasTexture;
    ParticleArray* m_particles = nullptr;
};

} // namespace qe
