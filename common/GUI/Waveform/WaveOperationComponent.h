#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Model/WaveEdgeScroll.h"
#include "common/GUI/Model/WaveGraphBase.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

/** The transparent layer over the waveform that selects with the mouse: a
    drag selects samples, and the channels by where the mouse is vertically;
    a drag from near an edge of the selection moves that edge; a drag past the
    left or right border scrolls the view; a click clears the selection or,
    with nothing selected, sets the play position. It paints the selection and
    the play position and changes nothing itself: it tells its listeners.

    The mouse handling is in pressAt, dragTo, releaseAt, edgeModeAt and
    scrollTick, which take plain coordinates; the component's mouse callbacks
    and timer only forward to them. */
class WaveOperationComponent : public juce::Component, public WaveGraphBase, private juce::Timer
{
public:
    static constexpr juce::uint32 kSelectionColour = 0x800088FF;
    static constexpr juce::uint32 kPositionColour = 0xA0FFFFFF;
    static constexpr int kEdgeReach = 5;
    static constexpr int kScrollIntervalMs = 50;

    WaveOperationComponent();
    ~WaveOperationComponent() override;

    void setCurrentPosition(int position, bool repaint);
    void setSelectedStatus(const WaveSelectedStatus& status, bool repaint);
    void setNumSamples(int numSamples, bool repaint);
    void setNumChannels(int numChannels, bool repaint);
    void setStartSample(int startSample, bool repaint);
    void setEndSample(int endSample, bool repaint);
    void setSampleInformations(int numSamples, int numChannels, int startSample, int endSample, bool repaint);

    int getCurrentPosition() const { return m_currentPosition; }
    WaveSelectedStatus getSelectedStatus() const { return m_selection; }
    int getNumSamples() const { return m_numSamples; }
    int getNumChannels() const { return m_numChannels; }
    int getStartSample() const { return m_startSample; }
    int getEndSample() const { return m_endSample; }

    int getLeftChannelY() const;
    int getRightChannelY() const;
    /** 1 the left channel only, 0 both, 2 the right only; always 0 unless stereo. */
    int convertYToChannel(int y) const;
    /** 1 near the selection's start edge, 2 near its end, 0 elsewhere or when
        the channel under y is not selected. */
    int isInExtendArea(int x, int y) const;

    /** A mouse move: the edge mode under the mouse; true when it is an edge. */
    bool moveTo(int x, int y);
    void pressAt(int x, int y, bool leftButton);
    void dragTo(int x, int y);
    void releaseAt();
    /** One tick of the scroll timer. */
    void scrollTick();
    /** The scroll timer runs only while a drag past the left or right border scrolls. */
    using juce::Timer::isTimerRunning;

    bool isMouseButtonDown() const { return m_mouseDown; }
    int getScrollLeft() const { return m_edgeScroll.getLeft(); }
    int getScrollRight() const { return m_edgeScroll.getRight(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    void timerCallback() override;
    void runScrollTimerWhileScrolling();
    int clipToSamples(int index) const;

    int m_currentPosition = 0;
    WaveSelectedStatus m_selection;
    int m_numSamples = 0;
    int m_numChannels = 2;
    int m_startSample = 0;
    int m_endSample = 0;
    bool m_dragged = false;
    int m_dragAnchor = 0;
    int m_dragPoint = 0;
    WaveEdgeScroll m_edgeScroll;
    bool m_mouseDown = false;
    int m_edgeMode = 0;
    int m_pressX = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveOperationComponent)
};
