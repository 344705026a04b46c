#pragma once

// Owns the objects the whole engine shares: property types, sound decoders,
// dictionary, image loaders, node factory, random generator, particle
// emitter registry.
//
// This class sits in core but its members belong to higher layers, so each
// accessor is defined in its member's own layer and makes the member on first
// use. The services release their one reference to each at process exit.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"

namespace qe {

class Dictionary;
class EmitterRegistry;
class ImageLoaderRegistry;
class NodeFactory;
class PropertyTypeRegistry;
class RandomGenerator;
class SoundDecoderRegistry;

class EngineServices
{
public:
    // Made by the first call, which must come from the main thread (no lock
    // is taken); destroyed at process exit.
    static EngineServices* instance();

    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // No reference is added.
    PropertyTypeRegistry* getPropertyTypeRegistry();
    SoundDecoderRegistry* getSoundDecoderRegistry();
    Dictionary* getDictionary();
    ImageLoaderRegistry* getImageLoaderRegistry();
    NodeFactory* getNodeFactory();
    RandomGenerator* getRandomGenerator();
    EmitterRegistry* getEmitterRegistry();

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
    Member<SoundDecoderRegistry> m_soundDecoders;
    Member<Dictionary> m_dictionary;
    Member<ImageLoaderRegistry> m_imageLoaders;
    Member<NodeFactory> m_nodeFactory;
    Member<RandomGenerator> m_random;
    Member<EmitterRegistry> m_emitters;
};

} // namespace qe
