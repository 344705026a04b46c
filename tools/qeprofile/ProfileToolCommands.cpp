/*
 * Runs the qeprofile commands on a list of arguments and gathers their messages in a report
 * instead of printing them. runProfileTool dispatches on the first argument. scramble, unscramble
 * and verify share splitArguments for --key and the positional arguments, then drive
 * ProfileScrambler from one disk file to another. verify also loads the stored bytes through a
 * ProfileManager on in-memory folders, the way the game reads them. makeProfileSeeds builds its
 * files by filling managers in memory, saving them and taking the saved bytes, and adds a
 * hand-written file and a truncated one.
 */
#include "tools/qeprofile/ProfileToolCommands.h"

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/DiskWriteFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/profiles/ProfileManager.h"
#include "engine/core/profiles/ProfileScrambler.h"
#include "engine/core/text/Utf8.h"
#include "engine/platform/OsFile.h"
#include "engine/scene/properties/Parameters.h"
#include "tools/qeprofile/MemoryDataFolders.h"

#include <functional>

namespace qe {

namespace {

// Command-line text is UTF-8, while engine paths are wide strings.
stringw path(const std::string& text)
{
    return fromUtf8(text.c_str(), static_cast<u32>(text.size()));
}

std::string utf8(const stringw& text)
{
    const string bytes = toUtf8(text.c_str(), text.size());
    return std::string(bytes.c_str(), bytes.size());
}

ProfileToolStatus usageError(ProfileToolReport& report, const std::string& problem)
{
    // The message is appended and Usage is returned, so callers can return the result directly.
    report.err += "qeprofile: " + problem + "\n";
    return ProfileToolStatus::Usage;
}

// The positional arguments after the command, and the key: the one given
// with --key, else defaultKey.
struct Arguments
{
    std::vector<std::string> positional;
    std::string key;
};

// Index 0 is the command and is skipped. For example, "verify a.dat --key k" gives positional
// ["a.dat"] and key "k". An explicit --key "" gives an empty key. A word starting with a single
// dash, such as "-x", is taken as positional.
bool splitArguments(const std::vector<std::string>& arguments, const std::string& defaultKey, Arguments& split,
                    ProfileToolReport& report)
{
    bool keyGiven = false;
    split.key = defaultKey;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--key") {
            // --key as the last word has no value to take.
            if (i + 1 >= arguments.size()) {
                usageError(report, "--key needs a value");
                return false;
            }
            if (keyGiven) {
                usageError(report, "--key given twice");
                return false;
            }
            keyGiven = true;
            split.key = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            usageError(report, "unknown option " + argument);
            return false;
        } else {
            split.positional.push_back(argument);
        }
    }
    return true;
}

RefPtr<IInputFile> openInput(const std::string& file, ProfileToolReport& report)
{
    RefPtr<IInputFile> input = RefPtr<IInputFile>::adopt(DiskReadFile::create(path(file)));
    if (!input)
        report.err += "error: cannot open " + file + "\n";
    return input;
}

RefPtr<IOutputFile> openOutput(const std::string& file, ProfileToolReport& report)
{
    RefPtr<IOutputFile> output = RefPtr<IOutputFile>::adopt(DiskWriteFile::create(path(file), false));
    if (!output)
        report.err += "error: cannot write " + file + "\n";
    return output;
}

std::string damaged(const std::string& file)
{
    return "error: " + file + " is damaged or has another key: its check value does not match\n";
}

std::string readAll(IInputFile& file)
{
    // A zero or negative size gives an empty result. The seek matters because the scrambler has
    // already read this file to its end in runVerify.
    std::string bytes(static_cast<std::size_t>(file.getSize() > 0 ? file.getSize() : 0), '\0');
    file.seek(0);
    if (!bytes.empty())
        bytes.resize(static_cast<std::size_t>(file.read(bytes.data(), static_cast<s32>(bytes.size()))));
    return bytes;
}

// scramble and unscramble: one file to another, in stored form or out of it.
ProfileToolStatus runCopy(const std::vector<std::string>& arguments, const std::string& defaultKey,
                          ProfileToolReport& report)
{
    // Dispatch sends only "scramble" and "unscramble" here, so anything that is not scramble is
    // unscramble.
    const bool scramble = arguments[0] == "scramble";
    Arguments split;
    if (!splitArguments(arguments, defaultKey, split, report))
        return ProfileToolStatus::Usage;
    if (split.positional.size() != 2)
        return usageError(report, scramble ? "scramble takes an XML file and the stored file to write"
                                           : "unscramble takes a stored file and the XML file to write");
    const RefPtr<IInputFile> input = openInput(split.positional[0], report);
    if (!input)
        return ProfileToolStatus::Failed;
    // The output is opened only after the input opened, so a missing input file never leads to
    // creating the output.
    const RefPtr<IOutputFile> output = openOutput(split.positional[1], report);
    if (!output)
        return ProfileToolStatus::Failed;
    const ProfileScrambler scrambler(string(split.key.c_str()));
    if (scramble && !scrambler.write(input.get(), output.get())) {
        report.err += "error: cannot write all of " + split.positional[1] + "\n";
        return ProfileToolStatus::Failed;
    }
    // Only Failed counts as an error. The result for a file read without a key passes.
    if (!scramble && scrambler.read(input.get(), output.get(), false) == ProfileCheck::Failed) {
        report.err += damaged(split.positional[0]);
        return ProfileToolStatus::Failed;
    }
    return ProfileToolStatus::Done;
}

std::string describeSet(const char* what, IProfileSet* set)
{
    // A set with no Parameters behind it is listed as having 0 values.
    const Parameters* values = Parameters::of(set);
    return std::string(what) + ": " + std::to_string(values ? values->getCount() : 0) + " values\n";
}

ProfileToolStatus runVerify(const std::vector<std::string>& arguments, const std::string& defaultKey,
                            ProfileToolReport& report)
{
    Arguments split;
    if (!splitArguments(arguments, defaultKey, split, report))
        return ProfileToolStatus::Usage;
    if (split.positional.size() != 1)
        return usageError(report, "verify takes one stored file");
    const std::string& file = split.positional[0];
    const RefPtr<IInputFile> input = openInput(file, report);
    if (!input)
        return ProfileToolStatus::Failed;
    const string key(split.key.c_str());
    // The unscrambled text goes to this memory file only so that read can compute the check. The
    // listing below starts again from the stored bytes.
    RefPtr<MemoryFile> content = makeRef<MemoryFile>(path(file), ProfileScrambler::kBlockSize);
    const ProfileCheck check = ProfileScrambler(key).read(input.get(), content.get(), false);
    if (check == ProfileCheck::Failed) {
        report.err += damaged(file);
        return ProfileToolStatus::Failed;
    }
    // Any result other than Passed or Failed is reported as having no check value.
    report.out += check == ProfileCheck::Passed ? "check value: matches\n" : "check value: none (no key)\n";

    // Read as the game would, once as the user's file and once as the
    // all-users one.
    RefPtr<MemoryDataFolders> folders = makeRef<MemoryDataFolders>();
    RefPtr<ProfileManager> profiles = makeRef<ProfileManager>(folders.get(), &Parameters::makeProfileSet);
    profiles->setKey(key);
    // The stored, still scrambled bytes go to both the user path and the all-users path, and the
    // manager unscrambles them itself with the key it was given.
    const std::string bytes = readAll(*input);
    folders->setFile(profiles->getUserProfilePath(), bytes);
    folders->setFile(profiles->getCommonProfilePath(), bytes);
    profiles->loadAll();
    report.out += describeSet("common settings", profiles->getCommonProfile());
    report.out += describeSet("global settings", profiles->getGlobalProfile());
    report.out += "players: " + std::to_string(profiles->getProfileCount()) + "\n";
    for (u32 i = 0; i < profiles->getProfileCount(); ++i) {
        IProfileSet* player = profiles->getProfile(i);
        report.out += "  " + utf8(player->getName()) + (player == profiles->getActiveProfile() ? " (active)" : "") +
                      ": " + std::to_string(Parameters::of(player)->getCount()) + " values\n";
    }
    return ProfileToolStatus::Done;
}

ProfileToolStatus runSeeds(const std::vector<std::string>& arguments, ProfileToolReport& report)
{
    if (arguments.size() != 2)
        return usageError(report, "seeds takes one folder");
    // If the folder cannot be made, this shows up as a cannot-write error from openOutput for the
    // first seed.
    os::makeFolder(path(arguments[1]));
    for (const auto& [name, bytes] : makeProfileSeeds()) {
        const std::string file = arguments[1] + "/" + name;
        const RefPtr<IOutputFile> output = openOutput(file, report);
        // openOutput has already reported a failed open, so only a short write adds a message
        // here. The first failure stops the remaining seeds.
        if (!output || output->write(bytes.data(), static_cast<s32>(bytes.size())) != static_cast<s32>(bytes.size())) {
            report.err += output ? "error: cannot write all of " + file + "\n" : "";
            return ProfileToolStatus::Failed;
        }
    }
    return ProfileToolStatus::Done;
}

// The user's and the all-users file that a manager with key saves after
// fill has set it up.
std::pair<std::string, std::string> savedFiles(const char* key, const std::function<void(ProfileManager&)>& fill)
{
    // Each call uses fresh in-memory folders, so seeds built with different keys or fills share no
    // files.
    RefPtr<MemoryDataFolders> folders = makeRef<MemoryDataFolders>();
    RefPtr<ProfileManager> profiles = makeRef<ProfileManager>(folders.get(), &Parameters::makeProfileSet);
    profiles->setKey(string(key));
    fill(*profiles);
    profiles->saveUserProfiles();
    profiles->saveCommonProfile();
    return {folders->getFile(profiles->getUserProfilePath()), folders->getFile(profiles->getCommonProfilePath())};
}

// Common and global settings and two players, the second active, with a
// value of most types.
void fillTwoPlayers(ProfileManager& profiles)
{
    // The common set gets an int and a bool, and the global set gets an int and a string.
    Parameters& common = *Parameters::of(profiles.getCommonProfile());
    common.setInt(string("MusicVolume"), 70);
    common.setBool(string("FullScreen"), true);
    Parameters& global = *Parameters::of(profiles.getGlobalProfile());
    global.setInt(string("VideoDriver"), 2);
    global.setString(string("Language"), string("en"));
    profiles.addProfile(stringw(u"Ann"));
    // This name holds a non-ASCII letter and the characters <, & and >, which the saved XML has to
    // escape.
    profiles.addProfile(stringw(u"J\u00f6rg <&>"));
    Parameters& ann = *Parameters::of(profiles.getProfile(0));
    ann.setInt(string("Level"), 3);
    ann.setFloat(string("Gamma"), 1.25f);
    ann.setColor(string("Tint"), color(0x80ff2010));
    Parameters& jorg = *Parameters::of(profiles.getProfile(1));
    jorg.setStringW(string("Title"), stringw(u"\u4f60\u597d"));
    jorg.setStringWArray(string("Medals"), array<stringw>{stringw(u"gold"), stringw(u"silver")});
    jorg.setVector2d(string("MapScroll"), vector2d(12.5f, -3.f));
    // Index 1 is the second player added, so the saved file marks that player as active.
    profiles.setActiveProfile(1);
}

// One player whose values make the file span two scrambling blocks.
void fillLongPlayer(ProfileManager& profiles)
{
    profiles.addProfile(stringw(u"Long"));
    Parameters& player = *Parameters::of(profiles.getProfile(0));
    // There are 60 ints named Level0 to Level59, with values 0, 37, up to 59 * 37 = 2183.
    for (s32 i = 0; i < 60; ++i)
        player.setInt(string("Level") + string(std::to_string(i).c_str()), i * 37);
}

// Hand-written XML of the kind a damaged or edited file may hold: a name
// twice, a player without a name, empty elements, an unknown value type, an
// "Active" that is not "true", and elements past the end of "Profiles".
const char kOddUserFile[] =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
    "<Profiles>\n"
    " <CommonProfile/>\n"
    " <Profile Name=\"Ann\"><Parameters><int Name=\"Level\" Value=\"1\"/></Parameters></Profile>\n"
    " <Profile><Parameters><int Name=\"Level\" Value=\"2\"/></Parameters></Profile>\n"
    " <Profile Name=\"Ann\" Active=\"true\"><Parameters/></Profile>\n"
    " <Profile Name=\"Bob\" Active=\"yes\"><Parameters><thing Name=\"X\"/>"
    "<properties Name=\"Nest\"><int Name=\"A\" Value=\"1\"/></properties></Parameters></Profile>\n"
    " <Profile Name=\"Cid\" Active=\"true\"/>\n"
    "</Profiles>\n"
    "<Profile Name=\"Eve\"/>\n";

} // namespace

ProfileToolStatus runProfileTool(const std::vector<std::string>& arguments, const std::string& defaultKey,
                                 ProfileToolReport& report)
{
    // An empty argument list is a usage error rather than a failure.
    if (arguments.empty())
        return usageError(report, "no command");
    const std::string& command = arguments[0];
    if (command == "scramble" || command == "unscramble")
        return runCopy(arguments, defaultKey, report);
    if (command == "verify")
        return runVerify(arguments, defaultKey, report);
    if (command == "seeds")
        return runSeeds(arguments, report);
    // Any other first word is reported as unknown, with Usage status.
    return usageError(report, "unknown command " + command);
}

std::vector<std::pair<std::string, std::string>> makeProfileSeeds()
{
    std::vector<std::pair<std::string, std::string>> seeds;
    // The same two players are saved once with an empty key (plain XML) and once with the seed
    // key.
    const auto plain = savedFiles("", fillTwoPlayers);
    const auto keyed = savedFiles(kProfileSeedKey, fillTwoPlayers);
    seeds.emplace_back("user-plain.dat", plain.first);
    seeds.emplace_back("common-plain.dat", plain.second);
    seeds.emplace_back("user-keyed.dat", keyed.first);
    seeds.emplace_back("common-keyed.dat", keyed.second);
    seeds.emplace_back("two-blocks-keyed.dat", savedFiles(kProfileSeedKey, fillLongPlayer).first);
    // sizeof counts the array's terminating zero, which is not part of the file.
    seeds.emplace_back("odd-plain.dat", std::string(kOddUserFile, sizeof(kOddUserFile) - 1));
    // Only the last three bytes of the keyed user file are kept. For a 500-byte file, these are
    // bytes 497 to 499, giving a stored file cut far too short.
    seeds.emplace_back("short-keyed.dat", keyed.first.substr(keyed.first.size() - 3));
    return seeds;
}

} // namespace qe
