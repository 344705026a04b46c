/*
 * Reports a failed QE_ASSERT on standard error with its expression and source location, then
 * aborts.
 */
#include "engine/core/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace qe {

void assertionFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace qe
