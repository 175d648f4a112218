#pragma once

#include <cstddef>
#include <vector>

#include "common/GUI/Model/WaveGraphListener.h"
#include "common/GUI/Model/WaveGraphViewInfo.h"

/** The second base of every waveform component: its view state and the
    listeners it notifies, in the order they were added. Listeners are not
    owned; the same one added twice is notified twice. */
class WaveGraphBase
{
public:
    WaveGraphBase() = default;
    WaveGraphBase(const WaveGraphBase&) = delete;
    WaveGraphBase& operator=(const WaveGraphBase&) = delete;
    virtual ~WaveGraphBase() = default;

    /** Stores a copy; components override it to react. */
    virtual void setViewInfo(const WaveGraphViewInfo& viewInfo) { m_viewInfo = viewInfo; }
    virtual WaveGraphViewInfo getViewInfo() const { return m_viewInfo; }

    void addListener(WaveGraphListener* listener) { m_listeners.push_back(listener); }
    /** Removes the first registration; false when there was none. */
    bool removeListener(WaveGraphListener* listener);

protected:
    /** Calls f on each listener from the first to the last by index. */
    template <typename Function>
    void callListeners(Function f)
    {
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
            f(*m_listeners[i]);
    }

    WaveGraphViewInfo m_viewInfo;
    std::vector<WaveGraphListener*> m_listeners;
};
