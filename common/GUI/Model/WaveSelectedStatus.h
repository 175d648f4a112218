#pragma once

#include <array>

/** The user's selection in the waveform: an inclusive range of samples and
    one flag per channel (0 the left or only channel, 1 the right). Nothing
    is selected while neither flag is set, whatever the range. */
class WaveSelectedStatus
{
public:
    WaveSelectedStatus() = default;
    /** Orders a and b into start and end; both channels take the flag. */
    WaveSelectedStatus(int a, int b, bool selected);
    WaveSelectedStatus(const WaveSelectedStatus&) = default;
    WaveSelectedStatus& operator=(const WaveSelectedStatus&) = default;
    virtual ~WaveSelectedStatus() = default;

    /** A start past the end makes the old end the start and this value the end. */
    void setStart(int start);
    /** An end before the start makes the old start the end and this value the start. */
    void setEnd(int end);
    int getStart() const { return m_start; }
    int getEnd() const { return m_end; }
    int getLength() const { return m_end - m_start + 1; }

    void setSelected(bool selected);
    /** A channel other than 0 or 1 asserts in debug builds and is ignored otherwise. */
    void setSelected(int channel, bool selected);
    /** False for a channel other than 0 or 1 (which asserts in debug builds). */
    bool isSelected(int channel) const;
    bool isSelected() const { return m_selected[0] || m_selected[1]; }

    bool operator!=(const WaveSelectedStatus& other) const;

private:
    int m_start = 0;
    int m_end = 0;
    std::array<bool, 2> m_selected{};
};
