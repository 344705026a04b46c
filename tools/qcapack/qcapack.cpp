// qcapack: makes, lists and verifies packed asset archives (".qca").
//
//   qcapack pack <folder> <archive> --password <password>
//   qcapack list <archive> --password <password>
//   qcapack verify <archive> --password <password>
//
// The password is always given on the command line, never built in; an
// explicitly empty one ("") stores the archive unscrambled. Exit status: 0
// on success, 1 when the command failed, 2 for a usage error.

#include "engine/core/text/Utf8.h"
#include "tools/qcapack/PackerCommands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int usage(const char* problem)
{
    if (problem)
        std::fprintf(stderr, "qcapack: %s\n", problem);
    std::fputs("usage: qcapack pack <folder> <archive> --password <password>\n"
               "       qcapack list <archive> --password <password>\n"
               "       qcapack verify <archive> --password <password>\n",
               stderr);
    return kUsage;
}

qe::stringw argument(const char* text)
{
    return qe::fromUtf8(text, static_cast<qe::u32>(std::strlen(text)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage(nullptr);
    const std::string command = argv[1];
    if (command == "-h" || command == "--help" || command == "help") {
        usage(nullptr);
        return 0;
    }

    std::vector<const char*> positional;
    const char* password = nullptr;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--password") == 0) {
            if (i + 1 >= argc)
                return usage("--password needs a value");
            if (password)
                return usage("--password given twice");
            password = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] == '-') {
            return usage((std::string("unknown option ") + argv[i]).c_str());
        } else {
            positional.push_back(argv[i]);
        }
    }

    const std::size_t wanted = command == "pack" ? 2 : 1;
    if (command != "pack" && command != "list" && command != "verify")
        return usage(("unknown command " + command).c_str());
    if (positional.size() != wanted)
        return usage(("wrong number of arguments for " + command).c_str());
    // Archives are scrambled with a password; refusing to guess one keeps a
    // build from shipping an archive keyed differently from the game.
    if (!password)
        return usage("a password is required: --password <password>");

    qe::PackerReport report;
    bool ok = false;
    if (command == "pack")
        ok = qe::packFolder(argument(positional[0]), argument(positional[1]), password, report);
    else if (command == "list")
        ok = qe::listArchive(argument(positional[0]), password, report);
    else
        ok = qe::verifyArchive(argument(positional[0]), password, report);
    std::fwrite(report.out.data(), 1, report.out.size(), stdout);
    std::fwrite(report.err.data(), 1, report.err.size(), stderr);
    std::fflush(stdout);
    return ok ? 0 : kFailed;
}
