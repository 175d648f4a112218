#pragma once

/** The waveform selection of the current sample: first and last sample and
    one flag per channel; nothing selected by default. */
class WaveSelectedStatus
{
public:
    WaveSelectedStatus() = default;
    WaveSelectedStatus(int start, int end) : WaveSelectedStatus(start, end, true) {}
    WaveSelectedStatus(int a, int b, bool selected)
        : m_start(a < b ? a : b), m_end(a < b ? b : a), m_selected{selected, selected}
    {
    }
    virtual ~WaveSelectedStatus() = default;

    void setSelected(bool selected) { m_selected[0] = m_selected[1] = selected; }
    void setSelected(int channel, bool selected)
    {
        if (channel == 0 || channel == 1)
            m_selected[channel] = selected;
    }
    bool isSelected(int channel) const { return (channel == 0 || channel == 1) && m_selected[channel]; }
    bool isSelected() const { return m_selected[0] || m_selected[1]; }
    int getStart() const { return m_start; }
    int getEnd() const { return m_end; }

private:
    int m_start = 0;
    int m_end = 0;
    bool m_selected[2] = {false, false};
};
