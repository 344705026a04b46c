// qeprofile: scrambles, unscrambles and verifies player profile files
// ("profile.dat"), and writes the profile fuzzer's seeds. See
// tools/qeprofile/ProfileToolCommands.h for the commands. The key defaults to
// the game's build setting QE_PROFILE_KEY. Exit status: 0 on success, 1 when
// the command failed, 2 for a usage error.

#include "tools/qeprofile/ProfileToolCommands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: qeprofile scramble <xml> <stored> [--key K]\n"
                      "       qeprofile unscramble <stored> <xml> [--key K]\n"
                      "       qeprofile verify <stored> [--key K]\n"
                      "       qeprofile seeds <folder>\n"
                      "--key \"\" reads and writes plain XML files.\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help" || arguments[0] == "help") {
        std::fputs(kUsage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? static_cast<int>(qe::ProfileToolStatus::Usage) : 0;
    }
    qe::ProfileToolReport report;
    const qe::ProfileToolStatus status = qe::runProfileTool(arguments, QE_PROFILE_KEY, report);
    std::fwrite(report.out.data(), 1, report.out.size(), stdout);
    std::fwrite(report.err.data(), 1, report.err.size(), stderr);
    if (status == qe::ProfileToolStatus::Usage)
        std::fputs(kUsage, stderr);
    std::fflush(stdout);
    return static_cast<int>(status);
}
