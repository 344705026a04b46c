#pragma once

// The commands of the qeprofile tool, apart from its command line so that
// tests can run them:
//
//   scramble <xml> <stored> [--key K]     plain XML to a stored profile file
//   unscramble <stored> <xml> [--key K]   a stored file back to its XML
//   verify <stored> [--key K]             checks a stored file, lists what it holds
//   seeds <folder>                        the profile fuzzer's seed corpus
//
// Without --key the key is the one the caller gives (the tool passes the
// game's build setting); an empty key ("") means files stored as plain XML.
// unscramble writes what it read even when the check fails, for support to
// look at, and then reports the failure.

#include <string>
#include <utility>
#include <vector>

namespace qe {

// What a command has to say, as UTF-8 lines ending in "\n".
struct ProfileToolReport
{
    std::string out;
    std::string err;
};

// Exit status of the tool.
enum class ProfileToolStatus : int
{
    Done = 0,
    Failed = 1,
    Usage = 2,
};

// The key of the keyed seeds; the fuzzer reads every input with it and
// without a key.
constexpr const char* kProfileSeedKey = "seed-key-16chars";

// arguments: the command and its arguments, without the program's name.
ProfileToolStatus runProfileTool(const std::vector<std::string>& arguments, const std::string& defaultKey,
                                 ProfileToolReport& report);

// The seed corpus: file name and bytes of each seed.
std::vector<std::pair<std::string, std::string>> makeProfileSeeds();

} // namespace qe
