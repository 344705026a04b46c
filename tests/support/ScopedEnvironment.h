#pragma once

// Sets an environment variable (or removes it) while the object lives, then
// puts the old value back. For tests of code that reads the environment,
// and of the programs they start.

#include <cstdlib>
#include <optional>
#include <string>

namespace qe::test {

class ScopedEnvironment
{
public:
    // value null: the variable is removed meanwhile.
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = std::string(old);
        set(value);
    }

    ~ScopedEnvironment() { set(m_old ? m_old->c_str() : nullptr); }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void set(const char* value)
    {
#ifdef _WIN32
        _putenv_s(m_name.c_str(), value ? value : "");
#else
        if (value)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
#endif
    }

    std::string m_name;
    std::optional<std::string> m_old;
};

} // namespace qe::test
