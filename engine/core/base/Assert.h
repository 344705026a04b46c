#pragma once

// Debug-build checks for caller errors (out-of-range indices and the like).
// Release builds keep the unchecked behaviour; QE_ASSERTS turns them on.

namespace qe {

[[noreturn]] void assertionFailed(const char* expression, const char* file, int line);

#if defined(QE_ASSERTS)
inline constexpr bool kAssertsEnabled = true;
#define QE_ASSERT(cond) ((cond) ? (void)0 : ::qe::assertionFailed(#cond, __FILE__, __LINE__))
#else
inline constexpr bool kAssertsEnabled = false;
#define QE_ASSERT(cond) ((void)0)
#endif

} // namespace qe
