#include "engine/core/EngineServices.h"

#include "engine/core/Dictionary.h"
#include "engine/core/RandomGenerator.h"
#include "engine/scene/NodeFactory.h"
#include "engine/scene/PropertyTypeRegistry.h"

namespace qe {

namespace {

// Set while the function-local object lives; not locked, as the first call
// comes from the main thread during start-up.
EngineServices* g_services = nullptr;

template <typename T>
void releaseMember(T*& member)
{
    if (member) {
        member->release();
        member = nullptr;
    }
}

} // namespace

EngineServices* EngineServices::instance()
{
    if (g_services)
        return g_services;
    // Destroyed at process exit like every function-local static.
    static EngineServices services;
    g_services = &services;
    return g_services;
}

EngineServices::EngineServices()
{
    // Each member's constructor registers its built-in entries. The slots
    // marked below are filled here, in this order, once their classes exist.
    m_propertyTypes = new PropertyTypeRegistry;
    // seam: m_soundDecoders = new SoundDecoderRegistry;
    m_dictionary = new Dictionary;
    // seam: m_keyedRegistry = new KeyedRegistry;
    // seam: m_imageLoaders = new ImageLoaderRegistry;
    m_nodeFactory = new NodeFactory;
    // seam: m_emitters = new EmitterRegistry;
    m_random = new RandomGenerator;
}

EngineServices::~EngineServices()
{
    if (g_services == this)
        g_services = nullptr;
    // Released in the order of construction; the seam slots go at their
    // places once filled.
    releaseMember(m_propertyTypes);
    // seam: m_soundDecoders
    releaseMember(m_dictionary);
    // seam: m_keyedRegistry, m_imageLoaders
    releaseMember(m_nodeFactory);
    // seam: m_emitters
    releaseMember(m_random);
}

} // namespace qe
