// qeimage: writes the engine's own image formats from PNG and JPEG pictures,
// describes image files as the engine loads them, and writes the image
// fuzzer's seeds. See tools/qeimage/ImageToolCommands.h for the commands.
// Exit status: 0 on success, 1 when the command failed, 2 for a usage error.

#include "tools/qeimage/ImageToolCommands.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: qeimage qimg <in> <out> [--color raw|png|jpeg] [--alpha none|raw|png|jpeg]\n"
                      "                    [--format A1R5G5B5|A4R4G4B4|R5G6B5|R8G8B8|A8R8G8B8]\n"
                      "                    [--quality N] [--flag] [--trim] [--version N]\n"
                      "       qeimage jpga <in> <out> [--quality N] [--alpha-quality N]\n"
                      "       qeimage info <file>\n"
                      "       qeimage seeds <folder>\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help" || arguments[0] == "help") {
        std::fputs(kUsage, arguments.empty() ? stderr : stdout);
        return arguments.empty() ? static_cast<int>(qe::ImageToolStatus::Usage) : 0;
    }
    qe::ImageToolReport report;
    const qe::ImageToolStatus status = qe::runImageTool(arguments, report);
    std::fwrite(report.out.data(), 1, report.out.size(), stdout);
    std::fwrite(report.err.data(), 1, report.err.size(), stderr);
    if (status == qe::ImageToolStatus::Usage)
        std::fputs(kUsage, stderr);
    std::fflush(stdout);
    return static_cast<int>(status);
}
