#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "common/GUI/Model/WaveEdgeScroll.h"
#include "common/GUI/Model/WaveGraphBase.h"

/** The bar above the waveform with the sample's start and end points as two
    labelled markers that the user drags; dragging past the left or right
    border scrolls the view. It changes nothing itself: the new points and
    view go to its listeners through an asynchronous update, so that any
    number of mouse events and timer ticks between two deliveries give one
    report of each kind with the latest values.

    The mouse handling is in pressAt, dragTo, releaseAt and scrollTick, which
    take plain coordinates; the component's callbacks only forward to them. */
class WaveRangeComponent : public juce::Component,
                           public WaveGraphBase,
                           private juce::Timer,
                           private juce::AsyncUpdater
{
public:
    static constexpr juce::uint32 kMarkerColour = 0xFF000000;
    static constexpr int kMarkerReach = 5;
    static constexpr int kTextGap = 5;
    static constexpr int kScrollIntervalMs = 50;

    WaveRangeComponent();
    ~WaveRangeComponent() override;

    void setStartSample(int startSample, bool repaint);
    void setEndSample(int endSample, bool repaint);
    void setNumSamples(int numSamples, bool repaint);
    void setSampleInformations(int startSample, int endSample, int numSamples, bool repaint);
    int getStartSample() const { return m_startSample; }
    int getEndSample() const { return m_endSample; }
    int getNumSamples() const { return m_numSamples; }

    /** 1 over the start marker, 2 over the end marker, 0 elsewhere. */
    int isInMoveTargetArea(int x) const;

    void pressAt(int x, bool leftButton);
    void dragTo(int x);
    void releaseAt();
    void scrollTick();
    /** The scroll timer runs only while a drag past the left or right border scrolls. */
    using juce::Timer::isTimerRunning;
    int getDragTarget() const { return m_dragTarget; }

    /** Delivers the pending reports now (what the asynchronous update runs). */
    void handleAsyncUpdate() override;

    /** The start point a drag to sample s gives: at most the end point, and
        end - 1 (not below 0) when s is past it. */
    static int constrainStart(int s, int endSample);
    /** The end point a drag to sample s gives: start + 1 (0 for an empty
        sample) when s is not past the start. */
    static int constrainEnd(int s, int startSample, int numSamples);
    /** Left edge of the start text: left of the marker, or right of it when
        there is no room. */
    static int getStartTextX(int startX, int textWidth);
    /** Left edge of the end text: right of the marker, or left of it within
        10 pixels of the right border. */
    static int getEndTextX(int endX, int textWidth, int width);

    /** The columns the start and end captions take. */
    struct CaptionPlaces
    {
        juce::Range<int> start;
        juce::Range<int> end;
    };
    /** Places the captions beside their markers (getStartTextX, getEndTextX).
        When they would run into each other, the caption that had to change
        sides moves past the other marker, so that the two stand side by side
        and cover neither marker; when the bar is too narrow for both, they
        share it and are shortened. The captions never overlap. */
    static CaptionPlaces placeCaptions(int startX, int endX, int startWidth, int endWidth, int width);
    /** Where paint puts the captions for the current points, view, size and
        font; an empty range for a caption that is not drawn. */
    CaptionPlaces getCaptionPlaces() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    juce::Font getCaptionFont() const;
    juce::String getStartCaption() const;
    juce::String getEndCaption() const;
    void timerCallback() override;
    void runScrollTimerWhileScrolling();

    int m_startSample = 0;
    int m_endSample = 0;
    int m_numSamples = 0;
    WaveEdgeScroll m_edgeScroll;
    int m_dragTarget = 0;
    bool m_mouseDown = false;
    int m_pendingStart = 0;
    int m_pendingEnd = 0;
    bool m_rangePending = false;
    WaveGraphViewInfo m_pendingView;
    bool m_viewPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveRangeComponent)
};
