/*
 * Holds the singleton lookup, the teardown that releases each made member in declaration order,
 * and the two accessors whose types this layer includes. made builds each member on first use.
 */
#include "engine/core/system/EngineServices.h"

#include "engine/core/math/RandomGenerator.h"
#include "engine/core/text/Dictionary.h"

namespace qe {

namespace {

// Set while the function-local object lives. Unlocked: only the main thread
// makes it.
EngineServices* g_services = nullptr;

} // namespace

EngineServices* EngineServices::instance()
{
    if (g_services)
        return g_services;
    // Built on the first call; its destructor at exit clears g_services.
    static EngineServices services;
    g_services = &services;
    return g_services;
}

EngineServices::~EngineServices()
{
    if (g_services == this)
        g_services = nullptr;
    release(m_propertyTypes);
    release(m_soundDecoders);
    release(m_dictionary);
    release(m_imageLoaders);
    release(m_nodeFactory);
    release(m_random);
    release(m_emitters);
}

Dictionary* EngineServices::getDictionary()
{
    return made(m_dictionary);
}

RandomGenerator* EngineServices::getRandomGenerator()
{
    return made(m_random);
}

} // namespace qe
