#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/GUI/Model/EditTransactionJoin.h"

class ImageToggleButton;
class PeakMeterBar;
class WaveGraphComponent;
class WaveformEditLookAndFeel;

/** The waveform editor panel: the waveform graph with the play button, the
    Select, Edit and Process menus of sample commands, the play-selection,
    auto-play and auto-scroll toggles, the sample's file name and rate, the
    player's two meters and the start, end and original-BPM fields. Field
    edits are undoable sample-parameter edits; the toggles are preferences.
    Its timer runs only while the meters or the undo join can change: while
    the sample plays, until the meters are back at the floor, and while a
    field edit may still join the open transaction. */
class WaveformEditComponent : public juce::Component,
                              public juce::MessageListener,
                              private juce::Timer,
                              public juce::Button::Listener,
                              public juce::Slider::Listener
{
public:
    static constexpr int kTimerIntervalMs = 50;
    /** The meters' lowest level in dB. */
    static constexpr float kMeterFloor = -60.0f;

    WaveformEditComponent();
    ~WaveformEditComponent() override;

    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    /** A tick: the join countdown falls and the meters take the player's
        levels; the timer stops once neither can change any more. */
    void timerCallback() override;
    using juce::Timer::isTimerRunning;

    /** Stores a start point (8), end point (9) or original BPM × 10 (7) of
        the current sample as an undoable edit. */
    void setParameter(int id, int value);
    void updateComponents();

    void paint(juce::Graphics& g) override;
    void resized() override;

    static juce::PopupMenu createSelectMenu();
    static juce::PopupMenu createEditMenu();
    static juce::PopupMenu createProcessMenu();
    /** The rate label's text: the rate in kHz with no trailing zeros. */
    static juce::String formatRate(double rate, int numPublicSamples);
    /** A meter level held within -60 ... +6 dB. */
    static float clampMeterLevel(float level);
    /** The original-BPM parameter of a field value (BPM × 10). */
    static int bpmToParameter(double bpm);

    WaveGraphComponent& getWaveGraph() const { return *m_waveGraph; }
    ImageToggleButton& getPlayButton() const { return *m_playButton; }
    ImageToggleButton& getPlaySelectionToggle() const { return *m_playSelectionToggle; }
    ImageToggleButton& getAutoPlayToggle() const { return *m_autoPlayToggle; }
    ImageToggleButton& getAutoScrollToggle() const { return *m_autoScrollToggle; }
    juce::Slider& getStartField() const { return *m_startField; }
    juce::Slider& getEndField() const { return *m_endField; }
    juce::Slider& getBpmField() const { return *m_bpmField; }
    juce::Label& getFileNameLabel() const { return *m_fileNameLabel; }
    juce::Label& getRateLabel() const { return *m_rateLabel; }
    PeakMeterBar& getLeftMeter() const { return *m_leftMeter; }
    PeakMeterBar& getRightMeter() const { return *m_rightMeter; }
    int getTransactionCountdown() const { return m_join.getCountdown(); }

    /** Replaces the sample player as the source of the meters' levels (tests). */
    void setMeterLevelSource(std::function<float(int)> source) { m_meterLevelSource = std::move(source); }

private:
    void showMenu(juce::PopupMenu menu, juce::Button& button);
    /** Starts the timer when the sample plays, a meter is above the floor or an edit may still join. */
    void startTimerWhileNeeded();
    bool metersAtFloor() const;

    EditTransactionJoin m_join{"EditSampleParameter"};
    std::unique_ptr<WaveformEditLookAndFeel> m_lookAndFeel;
    std::unique_ptr<WaveGraphComponent> m_waveGraph;
    std::unique_ptr<ImageToggleButton> m_playButton;
    std::unique_ptr<juce::ImageButton> m_selectButton;
    std::unique_ptr<juce::ImageButton> m_editButton;
    std::unique_ptr<juce::ImageButton> m_processButton;
    std::unique_ptr<ImageToggleButton> m_playSelectionToggle;
    std::unique_ptr<ImageToggleButton> m_autoPlayToggle;
    std::unique_ptr<ImageToggleButton> m_autoScrollToggle;
    std::unique_ptr<juce::Slider> m_startField;
    std::unique_ptr<juce::Slider> m_endField;
    std::unique_ptr<juce::Slider> m_bpmField;
    std::unique_ptr<juce::Label> m_fileNameLabel;
    std::unique_ptr<PeakMeterBar> m_leftMeter;
    std::unique_ptr<PeakMeterBar> m_rightMeter;
    std::unique_ptr<juce::Label> m_rateLabel;
    std::function<float(int)> m_meterLevelSource;
    juce::Image m_background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformEditComponent)
};
