#pragma once

#include "library/tbx/gui/CWvcComponentListener.h"

/** The listener part of the library's controls; the listener is not owned and null at first. */
class CWvcComponent
{
public:
    virtual ~CWvcComponent() = default;

    void SetWvcListener(CWvcComponentListener* listener) { m_listener = listener; }
    CWvcComponentListener* GetWvcListener() const { return m_listener; }

protected:
    CWvcComponentListener* m_listener = nullptr;
};
