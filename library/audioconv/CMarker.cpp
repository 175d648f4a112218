/*
 * Keeps marker times in ascending order with at most one per rounded millisecond. Add maintains
 * this order, and lookups depend on it.
 */
#include "library/audioconv/CMarker.h"

#include <cmath>

namespace
{
double Millisecond(double seconds)
{
    // Both 1.2341 and 1.2344 become 1234, so they count as the same marker.
    return std::trunc(seconds * 1000.0 + 0.5);
}
} // namespace

bool CMarker::Add(double seconds)
{
    const double ms = Millisecond(seconds);
    for (auto it = m_times.begin(); it != m_times.end(); ++it)
    {
        const double other = Millisecond(*it);
        if (other == ms)
            return false;
        if (other > ms)
        {
            m_times.insert(it, seconds);
            return true;
        }
    }
    m_times.push_back(seconds);
    return true;
}

bool CMarker::AddAligned(double seconds)
{
    // Cuts to whole milliseconds before adding: 1.2349 is stored as about 1.234.
    return Add(std::trunc(seconds * 1000.0) * 0.001);
}

bool CMarker::Delete(int index)
{
    if (index < 0 || index >= GetNumMarkers())
        return false;
    m_times.erase(m_times.begin() + index);
    return true;
}

double CMarker::GetMarkerTimeSecond(int index) const
{
    return index < 0 || index >= GetNumMarkers() ? 0.0 : m_times[static_cast<std::size_t>(index)];
}

double CMarker::GetMarkerTimeSecondAligned(int index) const
{
    return GetMarkerTimeSecond(index) + 0.0005;
}

int CMarker::Change(int index, double seconds)
{
    // Removing the old entry first keeps it from blocking a new time in the same millisecond. An
    // invalid index is returned unchanged.
    if (!Delete(index))
        return index;
    Add(seconds);
    return TimeToMarkerIndex(seconds);
}

int CMarker::TimeToMarkerIndex(double seconds) const
{
    // Yields the last marker at or before the time, or -1 if there is none.
    int found = -1;
    for (int i = 0; i < GetNumMarkers(); ++i)
    {
        if (m_times[static_cast<std::size_t>(i)] > seconds)
            break;
        found = i;
    }
    return found;
}

void CMarker::CopyAll(const CMarker* from)
{
    // Copying onto itself would otherwise delete the source.
    if (from == this)
        return;
    DeleteAll();
    if (from == nullptr)
        return;
    for (double t : from->m_times)
        Add(t);
}

void CMarker::DivideMarkerList(CMarker* before, CMarker* after, double seconds) const
{
    // Both targets are emptied before reading, so neither may be this list or null. Split at 10, a
    // marker at 12.5 becomes 2.5 in the second list.
    before->DeleteAll();
    after->DeleteAll();
    for (double t : m_times)
    {
        if (t < seconds)
            before->Add(t);
        else
            after->Add(t - seconds);
    }
}
