#pragma once

#include <cstdlib>
#include <juce_core/juce_core.h>
#include <optional>

namespace vxtest
{
/** Sets (or, given an empty value, unsets) an environment variable for its
    lifetime, then puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const juce::String& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = juce::String(old);
        if (value.isEmpty())
            unsetenv(name);
        else
            setenv(name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (m_old.has_value())
            setenv(m_name, m_old->toRawUTF8(), 1);
        else
            unsetenv(m_name);
    }

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<juce::String> m_old;
};
} // namespace vxtest
