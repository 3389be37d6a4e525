#pragma once
// Whether a sysfs name or path begins with a prefix.

#include <string>

inline bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
