/*
 * Records what a waveform layer reports and builds views for the tests. Each kind of report goes
 * into its own vector, in order of arrival, so the order between different kinds is not kept.
 */
#pragma once

#include <gtest/gtest.h>
#include <vector>

#include "common/GUI/Model/WaveGraphListener.h"
#include "common/GUI/Model/WaveGraphViewInfo.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

namespace vxtest
{
/** Keeps every report of a waveform layer. */
struct WaveReports : WaveGraphListener
{
    void onWaveSelectedStatusChanged(const WaveSelectedStatus& status) override
    {
        selections.push_back(status);
    }
    void onWaveCurrentPositionChanged(int position) override { positions.push_back(position); }
    void onWaveRangeChanged(int start, int end) override { ranges.push_back({start, end}); }
    void onWaveViewInfoChanged(const WaveGraphViewInfo& view) override { views.push_back(view); }

    std::vector<WaveSelectedStatus> selections;
    std::vector<int> positions;
    std::vector<std::pair<int, int>> ranges;
    std::vector<WaveGraphViewInfo> views;
};

// The scale is samples per column: makeView(2000, 96) puts sample 9000 near column 73.
inline WaveGraphViewInfo makeView(int start, int scale)
{
    WaveGraphViewInfo v;
    v.setScale(scale);
    v.setStartSample(start);
    return v;
}
} // namespace vxtest
