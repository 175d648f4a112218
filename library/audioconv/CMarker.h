// Marker times in seconds, ascending, at most one per millisecond.
#pragma once

#include <vector>

class CMarker
{
public:
    CMarker() = default;
    virtual ~CMarker() = default;

    int GetNumMarkers() const { return static_cast<int>(m_times.size()); }
    void DeleteAll() { m_times.clear(); }
    // False when a marker already lies in the same millisecond.
    bool Add(double seconds);
    bool AddAligned(double seconds);
    bool Delete(int index);
    double GetMarkerTimeSecond(int index) const;
    double GetMarkerTimeSecondAligned(int index) const;
    int Change(int index, double seconds);
    // The last marker not later than the time; -1 when there is none.
    int TimeToMarkerIndex(double seconds) const;
    void CopyAll(const CMarker* from);
    void DivideMarkerList(CMarker* before, CMarker* after, double seconds) const;

private:
    std::vector<double> m_times;
};
