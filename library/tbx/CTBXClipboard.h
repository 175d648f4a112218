#pragma once

#include "library/tbx/CTBXSingleton.h"

/** The clipboard with named formats. */
class CTBXClipboard : public CTBXSingleton<CTBXClipboard>
{
public:
    CTBXClipboard() = default;
    virtual ~CTBXClipboard() = default;
};
