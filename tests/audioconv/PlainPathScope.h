// Switches the library's vector paths off for the lifetime of the object, so tests reach the plain paths.
#pragma once

#include "library/audioconv/CSystemUtil.h"

class PlainPathScope
{
public:
    PlainPathScope() { CSystemUtil::SetVectorPathsEnabled(false); }
    ~PlainPathScope() { CSystemUtil::SetVectorPathsEnabled(true); }
    PlainPathScope(const PlainPathScope&) = delete;
    PlainPathScope& operator=(const PlainPathScope&) = delete;
};
