// fontgen: rasterises a TrueType font into the engine's ".qfnt" bitmap font
// with PNG pages. See tools/fontgen/FontGenerator.h.

#include "tools/fontgen/FontGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: fontgen FONT.ttf OUTPUT.qfnt [--size PX] [--chars FIRST-LAST]\n"
                      "               [--max-size N] [--padding N]\n"
                      "  FIRST and LAST are character codes (decimal or 0x hexadecimal), default 32-126\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string output;
    std::string error;
    const int status = qe::runFontGenerator(arguments, output, error);
    std::fputs(output.c_str(), stdout);
    std::fputs(error.c_str(), stderr);
    if (status == 2)
        std::fputs(kUsage, stderr);
    return status;
}
