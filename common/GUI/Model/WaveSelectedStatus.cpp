/*
 * Keeps the start at or below the end by swapping roles when a setter crosses the other bound,
 * while the channel flags change independently of the range.
 */
#include "common/GUI/Model/WaveSelectedStatus.h"

#include <algorithm>
#include <juce_core/juce_core.h>

WaveSelectedStatus::WaveSelectedStatus(int a, int b, bool selected)
    : m_start(std::min(a, b)), m_end(std::max(a, b)), m_selected{selected, selected}
{
}

void WaveSelectedStatus::setStart(int start)
{
    if (start > m_end)
    {
        // The old end must be saved before it is overwritten: 10 to 20 with start 25 becomes 20 to
        // 25.
        m_start = m_end;
        m_end = start;
    }
    else
    {
        m_start = start;
    }
}

void WaveSelectedStatus::setEnd(int end)
{
    if (end < m_start)
    {
        m_end = m_start;
        m_start = end;
    }
    else
    {
        m_end = end;
    }
}

void WaveSelectedStatus::setSelected(bool selected)
{
    m_selected = {selected, selected};
}

void WaveSelectedStatus::setSelected(int channel, bool selected)
{
    jassert(channel == 0 || channel == 1);
    // The assertion vanishes in release builds, so this check keeps the index inside the array.
    if (channel == 0 || channel == 1)
        m_selected[static_cast<size_t>(channel)] = selected;
}

bool WaveSelectedStatus::isSelected(int channel) const
{
    jassert(channel == 0 || channel == 1);
    return (channel == 0 || channel == 1) && m_selected[static_cast<size_t>(channel)];
}

bool WaveSelectedStatus::operator!=(const WaveSelectedStatus& other) const
{
    // The range counts even when no channel is selected.
    return m_start != other.m_start || m_end != other.m_end || m_selected != other.m_selected;
}
