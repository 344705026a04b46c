#pragma once

// The process-wide owner of the engine's shared registries (property types,
// dictionary, node factory, random generator), reached through instance().
//
// The services sit in core but own objects of higher layers. Each accessor is
// therefore defined beside its member's class, in that class's own layer: it
// makes the member on its first call and hands out the same object after. The
// services hold one reference to each member and release them at process
// exit in a fixed order.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"

namespace qe {

class Dictionary;
class NodeFactory;
class PropertyTypeRegistry;
class RandomGenerator;

class EngineServices
{
public:
    // Made on the first call (on the main thread, during start-up) and
    // destroyed at process exit; no lock is taken.
    static EngineServices* instance();

    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // No reference is added.
    PropertyTypeRegistry* getPropertyTypeRegistry();
    Dictionary* getDictionary();
    NodeFactory* getNodeFactory();
    RandomGenerator* getRandomGenerator();

private:
    // A member as callers see it, and the counted base it is released through.
    template <typename T>
    struct Member
    {
        T* object = nullptr;
        ReferenceCounted* counted = nullptr;
    };

    // Instantiated by the accessors, where T is a complete type.
    template <typename T>
    static T* made(Member<T>& member)
    {
        if (!member.object) {
            member.object = new T;
            member.counted = member.object;
        }
        return member.object;
    }

    template <typename T>
    static void release(Member<T>& member)
    {
        if (member.counted)
            member.counted->release();
        member = Member<T>();
    }

    EngineServices() = default;
    ~EngineServices();

    // In the order of release.
    Member<PropertyTypeRegistry> m_propertyTypes;
    Member<Dictionary> m_dictionary;
    Member<NodeFactory> m_nodeFactory;
    Member<RandomGenerator> m_random;
};

} // namespace qe
