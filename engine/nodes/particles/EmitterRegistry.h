#pragma once

// Makes particle emitters by their class name, as collection files and
// emitter files name them. The engine services own the one registry; it
// starts with "PointEmitter" and "RectangleEmitter". Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/String.h"

namespace qe {

class BaseEmitter;

// Makes an emitter with key; the caller gets its one reference.
using EmitterCreator = BaseEmitter* (*)(const ContentKey& key);

class EmitterRegistry : public IEventListener
{
public:
    EmitterRegistry();
    EmitterRegistry(const EmitterRegistry&) = delete;
    EmitterRegistry& operator=(const EmitterRegistry&) = delete;

    // A new emitter of the class registered under name, holding one
    // reference; null for a name nothing is registered under.
    BaseEmitter* create(const stringw& name, const ContentKey& key) const;

    // Adds the pair unless name has a creator already (the first stays) or
    // creator is null; answers whether it was added.
    bool registerEmitter(const stringw& name, EmitterCreator creator);

private:
    map<stringw, EmitterCreator> m_creators;
};

} // namespace qe
