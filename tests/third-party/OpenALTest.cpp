// OpenAL opens its null output and takes a buffer. Natively the program links
// the system library; on Windows it loads the OpenAL32.dll that the build puts
// beside it, as the game does.

#include <AL/al.h>
#include <AL/alc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#ifdef _WIN32
#include "engine/platform/win32/WindowsHeader.h"
#endif

namespace {

// The eleven entry points the test calls. They are kept as pointers so one test body runs against
// either the DLL loaded at run time or the linked library.
struct OpenAL
{
    LPALCOPENDEVICE openDevice = nullptr;
    LPALCCLOSEDEVICE closeDevice = nullptr;
    LPALCCREATECONTEXT createContext = nullptr;
    LPALCMAKECONTEXTCURRENT makeContextCurrent = nullptr;
    LPALCDESTROYCONTEXT destroyContext = nullptr;
    LPALGETSTRING getString = nullptr;
    LPALGENBUFFERS genBuffers = nullptr;
    LPALBUFFERDATA bufferData = nullptr;
    LPALGETBUFFERI getBufferi = nullptr;
    LPALDELETEBUFFERS deleteBuffers = nullptr;
    LPALGETERROR getError = nullptr;
};

#ifdef _WIN32
template <typename Function>
void fetch(HMODULE library, const char* name, Function& to)
{
    // Through a plain function pointer: the cast between two unrelated
    // function types would be flagged.
    to = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
    // EXPECT rather than ASSERT, so every missing symbol is reported by name; the test body stops
    // later through HasFailure.
    EXPECT_NE(to, nullptr) << name;
}

OpenAL loadOpenAL()
{
    OpenAL al;
    HMODULE library = LoadLibraryW(L"OpenAL32.dll");
    // Without the DLL every pointer stays null, which the test reports through the null
    // openDevice.
    if (library == nullptr)
        return al;
    fetch(library, "alcOpenDevice", al.openDevice);
    fetch(library, "alcCloseDevice", al.closeDevice);
    fetch(library, "alcCreateContext", al.createContext);
    fetch(library, "alcMakeContextCurrent", al.makeContextCurrent);
    fetch(library, "alcDestroyContext", al.destroyContext);
    fetch(library, "alGetString", al.getString);
    fetch(library, "alGenBuffers", al.genBuffers);
    fetch(library, "alBufferData", al.bufferData);
    fetch(library, "alGetBufferi", al.getBufferi);
    fetch(library, "alDeleteBuffers", al.deleteBuffers);
    fetch(library, "alGetError", al.getError);
    return al;
}

void useNullOutput()
{
    // Set before any device opens, so OpenAL Soft picks its null driver.
    _putenv("ALSOFT_DRIVERS=null");
}
#else
OpenAL loadOpenAL()
{
    // Aggregate initialisation follows the member order of OpenAL, so a new member must go in at
    // the same place in both.
    return {&alcOpenDevice,     &alcCloseDevice,  &alcCreateContext, &alcMakeContextCurrent,
            &alcDestroyContext, &alGetString,     &alGenBuffers,     &alBufferData,
            &alGetBufferi,      &alDeleteBuffers, &alGetError};
}

void useNullOutput()
{
    setenv("ALSOFT_DRIVERS", "null", 1);
}
#endif

TEST(OpenAL, NullOutputTakesABuffer)
{
    // A test machine has no sound card.
    useNullOutput();
    const OpenAL al = loadOpenAL();
    ASSERT_NE(al.openDevice, nullptr) << "OpenAL32.dll did not load";
    // Stops before any call through a pointer that fetch could not resolve.
    ASSERT_FALSE(HasFailure());

    // A null name opens the default device, which here is the null output.
    ALCdevice* device = al.openDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = al.createContext(device, nullptr);
    ASSERT_NE(context, nullptr);
    // Later AL calls act on the current context, so it must be current before the renderer query
    // and the buffer calls.
    ASSERT_EQ(al.makeContextCurrent(context), ALC_TRUE);
    const ALchar* renderer = al.getString(AL_RENDERER);
    ASSERT_NE(renderer, nullptr);
    // Confirms that the OpenAL Soft implementation answered, the one whose driver variable was
    // set.
    EXPECT_STREQ(renderer, "OpenAL Soft");

    // 441 zero samples is 10 ms of mono at 44100 Hz, or 882 bytes of 16-bit data.
    const std::vector<short> silence(441);
    ALuint buffer = 0;
    al.genBuffers(1, &buffer);
    al.bufferData(buffer, AL_FORMAT_MONO16, silence.data(), static_cast<ALsizei>(silence.size() * sizeof(short)),
                  44100);
    ALint size = 0;
    al.getBufferi(buffer, AL_SIZE, &size);
    // The buffer reports its size in bytes, so 441 * 2 = 882 must come back.
    EXPECT_EQ(size, static_cast<ALint>(silence.size() * sizeof(short)));
    EXPECT_EQ(al.getError(), AL_NO_ERROR);
    al.deleteBuffers(1, &buffer);

    // Teardown runs in reverse order: the context stops being current before it is destroyed, and
    // it is destroyed before its device closes.
    al.makeContextCurrent(nullptr);
    al.destroyContext(context);
    EXPECT_EQ(al.closeDevice(device), ALC_TRUE);
}

} // namespace
