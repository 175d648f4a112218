/*
 * Turns a drag beyond the strip into a shift of the view's start on each tick, faster the further
 * out the mouse is.
 */
#include "common/GUI/Model/WaveEdgeScroll.h"

#include <algorithm>
#include <cstdint>

void WaveEdgeScroll::dragTo(int x, int width)
{
    m_left = x < 0 ? -x : 0;
    m_right = x > width ? x - width : 0;
}

void WaveEdgeScroll::stop()
{
    m_left = 0;
    m_right = 0;
}

std::optional<WaveGraphViewInfo> WaveEdgeScroll::scrolledView(const WaveGraphViewInfo& view, int numSamples,
                                                              int lastColumns) const
{
    const auto current = static_cast<std::int64_t>(view.getStartSample());
    const auto scale = static_cast<std::int64_t>(view.getScale());
    std::int64_t start = current;
    if (m_left != 0)
    {
        start = std::max<std::int64_t>(current - m_left * scale, 0);
    }
    else if (m_right != 0)
    {
        const std::int64_t last = static_cast<std::int64_t>(numSamples) - lastColumns * scale;
        // With 1000 samples, scale 10 and 80 columns, last is 200, so start 150 and 30 columns
        // right stop at 200. The outer max covers a negative last, when the sample is shorter than
        // the columns.
        start = std::max<std::int64_t>(std::min(current + m_right * scale, last), 0);
    }
    if (start == current)
        return std::nullopt;
    WaveGraphViewInfo scrolled(view);
    scrolled.setStartSample(static_cast<int>(start));
    return scrolled;
}
