#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/DataCenter/SampleData.h"
#include "common/GUI/Controls/BaseComponent.h"
#include "common/GUI/Model/EditTransactionJoin.h"
#include "common/GUI/Model/WaveGraphBase.h"
#include "common/GUI/Model/WaveGraphListener.h"
#include "common/GUI/Model/WaveSelectedStatus.h"

class WaveOperationComponent;
class WaveRangeComponent;
class WaveStereoGraphComponent;

/** The waveform view of the waveform editor: the drawing of the current
    sample, the selection overlay and the start/end marker bar on one view
    state, with a scroll bar and two zoom buttons. It follows the play
    position while the sample plays, and turns what the user does in the
    overlay and the bar into the selection and view held by Host, the play
    position of the player and undoable edits of the start and end points.
    Its timer runs only while the sample plays or a start/end edit may still
    join the open undo transaction. It draws from its own copy of the current
    sample, which shares the sample's frames: an edit of the sample leaves
    the copy's frames as they were until the next message 1. */
class WaveGraphComponent : public BaseComponent,
                           public WaveGraphBase,
                           public WaveGraphListener,
                           public juce::MessageListener,
                           public juce::Timer,
                           public juce::ScrollBar::Listener,
                           public juce::Button::Listener
{
public:
    static constexpr int kTimerIntervalMs = 50;
    static constexpr int kMaxScale = 1 << 30;

    /** What the graph reads of the sample player. */
    struct PlayerState
    {
        bool playing = false;
        int position = 0;
    };

    WaveGraphComponent();
    ~WaveGraphComponent() override;

    void setAutoScrollEnable(bool enable) { m_autoScrollEnable = enable; }
    bool isAutoScrollEnable() const { return m_autoScrollEnable; }

    void setViewInfo(const WaveGraphViewInfo& viewInfo) override;
    void setSampleData(const SampleData& sample);
    void update();
    void updateCurrentPosition();

    void handleMessage(const juce::Message& message) override;
    void onWaveSelectedStatusChanged(const WaveSelectedStatus& status) override;
    void onWaveCurrentPositionChanged(int position) override;
    void onWaveRangeChanged(int start, int end) override;
    void onWaveViewInfoChanged(const WaveGraphViewInfo& viewInfo) override;
    /** A tick: the join countdown falls and, while the sample plays, the
        view follows the play position; the timer stops once neither goes on. */
    void timerCallback() override;
    void scrollBarMoved(juce::ScrollBar* bar, double newRangeStart) override;
    void buttonClicked(juce::Button* button) override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The start of the view that centres the play position p, held within
        0 ... numSamples - visible. */
    static juce::int64 computeFollowStart(juce::int64 position, juce::int64 numSamples, juce::int64 visible);
    /** The start and end points that a marker report (start, end) stores on a
        sample of numSamples public frames; false when nothing is stored. */
    static bool constrainRange(int start, int end, int numSamples, int& newStart, int& newEnd);

    /** The number of samples the drawing shows at the current scale. */
    juce::int64 getVisibleSamples() const;

    WaveStereoGraphComponent& getStereoGraph() const { return *m_stereoGraph; }
    WaveOperationComponent& getOverlay() const { return *m_overlay; }
    WaveRangeComponent& getRangeBar() const { return *m_rangeBar; }
    juce::ScrollBar& getScrollBar() const { return *m_scrollBar; }
    juce::Button& getZoomOutButton() const { return *m_zoomOutButton; }
    juce::Button& getZoomInButton() const { return *m_zoomInButton; }
    int getTransactionCountdown() const { return m_join.getCountdown(); }
    const SampleData& getSampleCopy() const { return m_sampleData; }

    /** How often the drawing was given a new buffer. */
    int getAudioBufferHandOvers() const { return m_audioBufferHandOvers; }
    /** Replaces the player as the source of the play state (tests). */
    void setPlayerStateSource(std::function<PlayerState()> source)
    {
        m_playerStateSource = std::move(source);
    }

private:
    PlayerState readPlayerState() const;
    /** Starts the timer when the sample plays or an edit may still join. */
    void startTimerWhileNeeded();
    void passViewToChildren(const WaveGraphViewInfo& viewInfo);
    void updateScrollBarRange();
    void repaintChildren();

    SampleData m_sampleData; // shares the current sample's frames
    WaveSelectedStatus m_selectedStatus;
    std::unique_ptr<WaveStereoGraphComponent> m_stereoGraph;
    std::unique_ptr<WaveOperationComponent> m_overlay;
    std::unique_ptr<WaveRangeComponent> m_rangeBar;
    std::unique_ptr<juce::ScrollBar> m_scrollBar;
    std::unique_ptr<juce::ImageButton> m_zoomOutButton;
    std::unique_ptr<juce::ImageButton> m_zoomInButton;
    bool m_autoScrollEnable = true;
    EditTransactionJoin m_join{"EditSampleParameter"};
    int m_audioBufferHandOvers = 0;
    std::function<PlayerState()> m_playerStateSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveGraphComponent)
};
