/*
 * Fills the OpenAL entry-point table for the process, either by looking each name up in the
 * library named at build time or by taking the addresses the program links. getOpenALApi keeps the
 * table once a fill succeeds.
 */
#include "engine/audio/openal/OpenALApi.h"

#include "engine/core/system/Logger.h"

#ifdef QE_OPENAL_LIBRARY
#include "engine/platform/OsLibrary.h"
#endif

namespace qe {

namespace {

#ifdef QE_OPENAL_LIBRARY

bool fill(OpenALApi& api)
{
    // Loaded once and kept until the process ends.
    static os::SharedLibrary library;
    if (!library.isOpen() && !library.open(QE_OPENAL_LIBRARY)) {
        getLogger()->log("Failed to load " QE_OPENAL_LIBRARY, LogLevel::ERR);
        return false;
    }
    // Every entry is looked up even after a miss, and any null leaves complete false, so the log
    // reports one failure for the whole table.
    bool complete = true;
#define QE_OPENAL_FETCH_ENTRY(type, name)                                                                              \
    api.name = reinterpret_cast<type>(library.findFunction(#name));                                                    \
    complete = complete && api.name;
    QE_OPENAL_ENTRY_POINTS(QE_OPENAL_FETCH_ENTRY)
#undef QE_OPENAL_FETCH_ENTRY
    if (!complete)
        getLogger()->log(QE_OPENAL_LIBRARY " lacks OpenAL entry points", LogLevel::ERR);
    return complete;
}

#else

bool fill(OpenALApi& api)
{
#define QE_OPENAL_LINK_ENTRY(type, name) api.name = &::name;
    QE_OPENAL_ENTRY_POINTS(QE_OPENAL_LINK_ENTRY)
#undef QE_OPENAL_LINK_ENTRY
    return true;
}

#endif

} // namespace

const OpenALApi* getOpenALApi()
{
    static OpenALApi api;
    static bool filled = false;
    // Only success is remembered: after a failure each call runs fill again, which reopens the
    // library if it did not open.
    if (!filled)
        filled = fill(api);
    return filled ? &api : nullptr;
}

} // namespace qe
