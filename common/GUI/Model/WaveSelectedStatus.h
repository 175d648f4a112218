#pragma once

/** The waveform selection of the current sample; nothing selected by default. */
class WaveSelectedStatus
{
public:
    WaveSelectedStatus() = default;
    WaveSelectedStatus(int start, int end) : m_selected(true), m_start(start), m_end(end) {}

    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    int getStart() const { return m_start; }
    int getEnd() const { return m_end; }

private:
    bool m_selected = false;
    int m_start = 0;
    int m_end = 0;
};
