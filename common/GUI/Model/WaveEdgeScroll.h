#pragma once

#include <optional>

#include "common/GUI/Model/WaveGraphViewInfo.h"

/** The edge scrolling of a drag on a waveform strip: how far the mouse is
    beyond the strip's left or right border, and the view that one tick of the
    strip's scroll timer gives. It holds no timer: its owner runs one while
    isScrolling() and calls scrolledView on each tick. */
class WaveEdgeScroll
{
public:
    /** A drag to column x of a strip width columns wide: the distance beyond
        the left or right border is kept, 0 inside. */
    void dragTo(int x, int width);
    /** Stops scrolling (a press or a release). */
    void stop();

    bool isScrolling() const { return m_left != 0 || m_right != 0; }
    int getLeft() const { return m_left; }
    int getRight() const { return m_right; }

    /** The view one tick gives: left by getLeft() columns, not below sample 0,
        or right by getRight() columns, not past numSamples - lastColumns
        columns; none when the start would not change. */
    std::optional<WaveGraphViewInfo> scrolledView(const WaveGraphViewInfo& view, int numSamples,
                                                  int lastColumns) const;

private:
    int m_left = 0;
    int m_right = 0;
};
