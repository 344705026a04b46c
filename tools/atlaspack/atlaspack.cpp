// atlaspack: packs PNG pictures into atlas pages and writes the atlas
// collection file the engine loads. See tools/atlaspack/AtlasPacker.h.

#include "tools/atlaspack/AtlasPacker.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: atlaspack OUTPUT.xml [--max-size N] [--padding N] [--no-trim]\n"
                      "                 [--prefix TEXT] [--frames BASE] INPUT...\n"
                      "  INPUT: PNG files or folders of them; --frames names the pictures\n"
                      "  BASE0000.png, BASE0001.png ... in input order\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string output;
    std::string error;
    const int status = qe::runAtlasPacker(arguments, output, error);
    std::fputs(output.c_str(), stdout);
    std::fputs(error.c_str(), stderr);
    if (status == 2)
        std::fputs(kUsage, stderr);
    return status;
}
