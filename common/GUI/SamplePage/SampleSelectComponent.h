#pragma once

#include <functional>
#include <juce_audio_utils/juce_audio_utils.h>
#include <memory>

#include "common/GUI/SamplePage/DraggableKeyboardModel.h"

class BlinkImageButton;
class DraggableKeyboard;
class OnOffButton;

/** The top panel of the sample page: a keyboard of 36 keys for the 36
    samples of the current bank (note 60 is sample 0), the Receive and
    Transmit buttons of the current sample and the bank's
    audio-in-through-effect switch. A click on a key makes its sample
    current; a key dragged onto another swaps the two samples, or copies one
    onto the other with Alt or Ctrl held; a file dropped on a key loads into
    that key's sample.

    The keyboard shows only channel 1, where the panel lights the key of the
    current sample; the user's presses go to channel 2, the only channel the
    panel listens to. */
class SampleSelectComponent : public juce::Component,
                              public juce::MessageListener,
                              private juce::MidiKeyboardState::Listener,
                              public DraggableKeyboardModel,
                              public juce::Button::Listener
{
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 101;
    static constexpr int kFirstNote = 60;
    static constexpr int kLastNote = 95;
    static constexpr int kDisplayChannel = 1;
    static constexpr int kInputChannel = 2;
    static constexpr int kDragDistance = 10;
    static constexpr int kDragHoldMs = 500;

    SampleSelectComponent();
    ~SampleSelectComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void buttonClicked(juce::Button* button) override;

    bool canStartDragging(int note, const juce::MouseEvent& event) override;
    juce::Image createDragImageForKey(int note) override;
    juce::String getDescriptionForKey(int note) override;
    void keyDroppedToKey(int fromNote, int toNote) override;
    void itemDroppedToKey(const juce::String& description, juce::Component* source, int note) override;

    /** The text of a key's drag image: the key's note name, " : " and the
        name of the key's sample. */
    juce::String getDragTextForKey(int note) const;

    DraggableKeyboard& getKeyboard() const { return *m_keyboard; }
    juce::MidiKeyboardState& getKeyboardState() { return m_state; }
    juce::ImageButton& getReceiveButton() const { return *m_receive; }
    BlinkImageButton& getTransmitButton() const { return *m_transmit; }
    OnOffButton& getAudioInThruFxButton() const { return *m_audioInThruFx; }

    /** Replaces where the modifier keys held at a drop are read (tests). */
    void setModifierSource(std::function<juce::ModifierKeys()> source)
    {
        m_modifierSource = std::move(source);
    }

private:
    void handleNoteOn(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState* state, int channel, int note, float velocity) override;

    void updateComponents();
    void updateTransmitButtonState();
    void previewSample();
    static void setButtonImages(juce::ImageButton& button, const juce::String& normalKey,
                                const juce::String& downKey);

    juce::MidiKeyboardState m_state;
    std::unique_ptr<juce::ImageButton> m_receive;
    std::unique_ptr<BlinkImageButton> m_transmit;
    std::unique_ptr<DraggableKeyboard> m_keyboard;
    std::unique_ptr<OnOffButton> m_audioInThruFx;
    std::function<juce::ModifierKeys()> m_modifierSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SampleSelectComponent)
};
