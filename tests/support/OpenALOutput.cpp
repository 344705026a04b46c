#include "tests/support/OpenALOutput.h"

#include <cstdlib>

namespace qe::test {

void useOpenALOutput(const char* backends)
{
#ifdef _WIN32
    _putenv_s("ALSOFT_DRIVERS", backends);
#else
    setenv("ALSOFT_DRIVERS", backends, 1);
#endif
}

void useOpenALConfigFile(const std::filesystem::path& file)
{
#ifdef _WIN32
    // OpenAL Soft reads this one through the wide environment.
    _wputenv_s(L"ALSOFT_CONF", file.wstring().c_str());
#else
    setenv("ALSOFT_CONF", file.c_str(), 1);
#endif
}

} // namespace qe::test
