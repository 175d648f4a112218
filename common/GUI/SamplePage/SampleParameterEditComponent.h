#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/OnOffButton.h"
#include "common/GUI/Controls/ParameterKnobListener.h"
#include "common/GUI/Model/EditJoinCountdown.h"
#include "common/GUI/SamplePage/SampleParameterKnob.h"

/** The middle panel of the sample page: the current sample's key and name,
    its seven playback knobs, its switches, the pitch/time mode and the load,
    delete and waveform editor buttons. Every edit is an undoable action;
    knob and switch edits on one sample that follow each other closely join
    into one undo step. */
class SampleParameterEditComponent : public juce::Component,
                                     public juce::MessageListener,
                                     public ParameterKnobListener,
                                     public juce::Label::Listener,
                                     public juce::Button::Listener
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 123;

    SampleParameterEditComponent();
    ~SampleParameterEditComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void labelTextChanged(juce::Label* label) override;
    void buttonClicked(juce::Button* button) override;
    void knobValueChanged(ParameterKnob* knob) override;

    /** The time left during which edits on the same sample join the open undo step. */
    int getJoinCounter() const { return m_join.getCountdown(); }
    EditJoinCountdown& getJoin() { return m_join; }

    /** A child by its component name, for tests and the page. */
    juce::Component* findChild(const juce::String& name) const;

private:
    void setParameter(int parameterId, int value);
    void updateComponents();
    void updateKnobMode();
    static void setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                               const juce::String& downKey);
    static void setToggleButtonImage(ImageToggleButton* button, const juce::String& offKey,
                                     const juce::String& offDownKey, const juce::String& onKey,
                                     const juce::String& onDownKey);

    std::vector<ParameterKnob*> m_knobs;
    std::vector<ImageToggleButton*> m_switches;
    EditJoinCountdown m_join{"EditSampleParameter"};

    std::unique_ptr<juce::Label> m_keyName;
    std::unique_ptr<juce::Label> m_sampleName;
    std::unique_ptr<ImageToggleButton> m_waveformEditor;
    std::unique_ptr<juce::ImageButton> m_load;
    std::unique_ptr<juce::ImageButton> m_delete;
    std::unique_ptr<ImageToggleButton> m_pitchShift;
    std::unique_ptr<ImageToggleButton> m_timeStretch;
    std::unique_ptr<ImageToggleButton> m_off;
    std::unique_ptr<SampleParameterKnob> m_semitone;
    std::unique_ptr<OnOffButton> m_loop;
    std::unique_ptr<OnOffButton> m_reverse;
    std::unique_ptr<OnOffButton> m_fxSw;
    std::unique_ptr<SampleParameterKnob> m_tune;
    std::unique_ptr<SampleParameterKnob> m_pan;
    std::unique_ptr<SampleParameterKnob> m_veloInt;
    std::unique_ptr<SampleParameterKnob> m_level;
    std::unique_ptr<SampleParameterKnob> m_decay;
    std::unique_ptr<SampleParameterKnob> m_release;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleParameterEditComponent)
};
