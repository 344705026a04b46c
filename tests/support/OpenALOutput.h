#pragma once

// Chooses where OpenAL Soft sends sound in a test program. OpenAL Soft reads
// these settings once, at its first call in the process: choose before any
// driver is made, and keep one choice per program.

#include <filesystem>

namespace qe::test {

// The back ends OpenAL may use, as OpenAL Soft names them ("null" mixes into
// nothing; a name it does not know leaves no output at all).
void useOpenALOutput(const char* backends);

// A configuration file for OpenAL Soft to read, e.g. for the "wave" back end.
void useOpenALConfigFile(const std::filesystem::path& file);

} // namespace qe::test
