#pragma once

// The OpenAL calls the driver and its sounds make, as one table of entry
// points. Where the build names a library to load at run time (the Windows
// build ships OpenAL32.dll beside the program) the table comes from that
// library; otherwise from the library the program links. Filled once, on the
// main thread, before the first driver starts.

#include <AL/al.h>
#include <AL/alc.h>

namespace qe {

// The extension that uploads samples without copying them.
using AlBufferDataStatic = void(AL_APIENTRY*)(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size,
                                              ALsizei frequency);

#define QE_OPENAL_ENTRY_POINTS(X)                                                                                      \
    X(LPALCOPENDEVICE, alcOpenDevice)                                                                                  \
    X(LPALCCLOSEDEVICE, alcCloseDevice)                                                                                \
    X(LPALCCREATECONTEXT, alcCreateContext)                                                                            \
    X(LPALCDESTROYCONTEXT, alcDestroyContext)                                                                          \
    X(LPALCMAKECONTEXTCURRENT, alcMakeContextCurrent)                                                                  \
    X(LPALCGETCURRENTCONTEXT, alcGetCurrentContext)                                                                    \
    X(LPALCPROCESSCONTEXT, alcProcessContext)                                                                          \
    X(LPALCSUSPENDCONTEXT, alcSuspendContext)                                                                          \
    X(LPALCGETSTRING, alcGetString)                                                                                    \
    X(LPALCISEXTENSIONPRESENT, alcIsExtensionPresent)                                                                  \
    X(LPALCGETPROCADDRESS, alcGetProcAddress)                                                                          \
    X(LPALGENSOURCES, alGenSources)                                                                                    \
    X(LPALDELETESOURCES, alDeleteSources)                                                                              \
    X(LPALGENBUFFERS, alGenBuffers)                                                                                    \
    X(LPALDELETEBUFFERS, alDeleteBuffers)                                                                              \
    X(LPALBUFFERDATA, alBufferData)                                                                                    \
    X(LPALSOURCEI, alSourcei)                                                                                          \
    X(LPALSOURCEF, alSourcef)                                                                                          \
    X(LPALSOURCE3F, alSource3f)                                                                                        \
    X(LPALGETSOURCEI, alGetSourcei)                                                                                    \
    X(LPALSOURCEPLAY, alSourcePlay)                                                                                    \
    X(LPALSOURCESTOP, alSourceStop)                                                                                    \
    X(LPALSOURCEPAUSE, alSourcePause)                                                                                  \
    X(LPALSOURCEQUEUEBUFFERS, alSourceQueueBuffers)                                                                    \
    X(LPALSOURCEUNQUEUEBUFFERS, alSourceUnqueueBuffers)

struct OpenALApi
{
#define QE_OPENAL_DECLARE_ENTRY(type, name) type name = nullptr;
    QE_OPENAL_ENTRY_POINTS(QE_OPENAL_DECLARE_ENTRY)
#undef QE_OPENAL_DECLARE_ENTRY
};

// The filled table, or null (logged) when the library or one of its entry
// points is missing.
const OpenALApi* getOpenALApi();

} // namespace qe
