/*
 * Keeps a map from class name to creator for emitters, seeded with the two built-in classes by the
 * constructor; create looks a name up and calls its creator with the key.
 */
#include "engine/nodes/particles/EmitterRegistry.h"

#include "engine/core/system/EngineServices.h"
#include "engine/nodes/particles/PointEmitter.h"
#include "engine/nodes/particles/RectangleEmitter.h"

namespace qe {

namespace {

// One instantiation per emitter class gives a plain function that fits EmitterCreator.
template <typename T>
BaseEmitter* createEmitterOf(const ContentKey& key)
{
    return new T(key);
}

} // namespace

EmitterRegistry* EngineServices::getEmitterRegistry()
{
    return made(m_emitters);
}

EmitterRegistry::EmitterRegistry()
{
    registerEmitter(PointEmitter::getStaticTypeName(), &createEmitterOf<PointEmitter>);
    registerEmitter(RectangleEmitter::getStaticTypeName(), &createEmitterOf<RectangleEmitter>);
}

BaseEmitter* EmitterRegistry::create(const stringw& name, const ContentKey& key) const
{
    const EmitterCreator* creator = m_creators.findValue(name);
    return creator ? (*creator)(key) : nullptr;
}

bool EmitterRegistry::registerEmitter(const stringw& name, EmitterCreator creator)
{
    // A null creator short-circuits before the insert, so the map holds no null creator.
    return creator && m_creators.insertUnique(name, creator).inserted;
}

} // namespace qe
