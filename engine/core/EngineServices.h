#pragma once

// EngineServices: the process-wide owner of the engine's shared registries,
// reached through EngineServices::instance. It holds one reference to each
// member; members are made in the order of the accessors below and released
// in the same order at process exit.

#include "engine/core/Types.h"

namespace qe {

class Dictionary;
class NodeFactory;
class PropertyTypeRegistry;
class RandomGenerator;

// Registries that later layers build. Their slots are kept in place and stay
// null until the layer adds them to the constructor.
class EmitterRegistry;
class ImageLoaderRegistry;
class KeyedRegistry;
class SoundDecoderRegistry;

class EngineServices
{
public:
    // The process's services, made on the first call (on the main thread,
    // during start-up) and destroyed at process exit.
    static EngineServices* instance();

    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // No reference is added.
    PropertyTypeRegistry* getPropertyTypeRegistry() const { return m_propertyTypes; }
    SoundDecoderRegistry* getSoundDecoderRegistry() const { return m_soundDecoders; }
    Dictionary* getDictionary() const { return m_dictionary; }
    KeyedRegistry* getKeyedRegistry() const { return m_keyedRegistry; }
    ImageLoaderRegistry* getImageLoaderRegistry() const { return m_imageLoaders; }
    NodeFactory* getNodeFactory() const { return m_nodeFactory; }
    EmitterRegistry* getEmitterRegistry() const { return m_emitters; }
    RandomGenerator* getRandomGenerator() const { return m_random; }

private:
    EngineServices();
    ~EngineServices();

    PropertyTypeRegistry* m_propertyTypes = nullptr;
    SoundDecoderRegistry* m_soundDecoders = nullptr; // seam: the sound decoder registry
    Dictionary* m_dictionary = nullptr;
    KeyedRegistry* m_keyedRegistry = nullptr;        // seam: the string-keyed registry
    ImageLoaderRegistry* m_imageLoaders = nullptr;   // seam: the image loader and writer registry
    NodeFactory* m_nodeFactory = nullptr;
    EmitterRegistry* m_emitters = nullptr;           // seam: the particle emitter registry
    RandomGenerator* m_random = nullptr;
};

} // namespace qe
