#pragma once

#include <algorithm>
#include <vector>

#include "common/GUI/Model/WaveGraphListener.h"
#include "common/GUI/Model/WaveGraphViewInfo.h"

/** The second base of every waveform layer: its view state and its listeners. */
class WaveGraphBase
{
public:
    WaveGraphBase() = default;
    WaveGraphBase(const WaveGraphBase&) = delete;
    WaveGraphBase& operator=(const WaveGraphBase&) = delete;
    virtual ~WaveGraphBase() = default;

    virtual void setViewInfo(const WaveGraphViewInfo& viewInfo) { m_viewInfo = viewInfo; }
    virtual WaveGraphViewInfo getViewInfo() const { return m_viewInfo; }

    void addListener(WaveGraphListener* listener) { m_listeners.push_back(listener); }
    bool removeListener(WaveGraphListener* listener)
    {
        const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
        if (found == m_listeners.end())
            return false;
        m_listeners.erase(found);
        return true;
    }

protected:
    /** Calls f on each listener from the first to the last by index. */
    template <typename Function>
    void callListeners(Function f)
    {
        for (size_t i = 0; i < m_listeners.size(); ++i)
            f(*m_listeners[i]);
    }

    WaveGraphViewInfo m_viewInfo;
    std::vector<WaveGraphListener*> m_listeners;
};
