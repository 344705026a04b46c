/*
 * Holds one installed pack maker in a file-level pointer; makeSoundPack calls whichever maker
 * setSoundPackMaker installed last.
 */
#include "engine/audio/driver/ISoundPack.h"

namespace qe {

namespace {

// Constant-initialised: usable from static initialisers.
SoundPackMaker g_soundPackMaker = nullptr;

} // namespace

bool ISoundPack::save(IOutputFile*)
{
    return false;
}

SoundPackMaker setSoundPackMaker(SoundPackMaker maker)
{
    const SoundPackMaker previous = g_soundPackMaker;
    g_soundPackMaker = maker;
    return previous;
}

ISoundPack* makeSoundPack(const ContentKey& key)
{
    // With no maker installed, no pack is made.
    return g_soundPackMaker ? g_soundPackMaker(key) : nullptr;
}

} // namespace qe
