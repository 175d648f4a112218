#pragma once

#include "library/tbx/CTBXSingleton.h"

/** The import path for further audio formats; switched off in this system. */
class QuickTimeManager : public CTBXSingleton<QuickTimeManager>
{
public:
    QuickTimeManager() = default;
    virtual ~QuickTimeManager() = default;

    bool isEnabled() const { return m_enabled; }

private:
    bool m_enabled = false;
};
