#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** The content of the warning shown before data is transmitted to the
    instrument: two lines of text, a "do not confirm" toggle and OK and
    Cancel. OK with the toggle offered and ticked turns the preference
    "WarningBeforeWriting" off and broadcasts MessagePreferencesChanged. The
    enclosing dialog ends with 1 for OK and 0 for Cancel. */
class WriteWarningComponent : public juce::Component, private juce::Button::Listener
{
public:
    static constexpr int kWidth = 455;
    static constexpr int kHeight = 110;

    WriteWarningComponent(bool showDontConfirm, bool isWrite);
    ~WriteWarningComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Ends the enclosing dialog window's modal state with the result. */
    void closeModalDialog(int result);

    /** What the buttons do, callable without a click. */
    void confirm();
    void cancel();

    juce::ToggleButton& getDontConfirmToggle() { return *m_dontConfirm; }
    juce::TextButton& getOkButton() { return *m_okButton; }
    juce::TextButton& getCancelButton() { return *m_cancelButton; }
    juce::String getMessageText() const;
    /** True for the wording about writing, false for the one about updating. */
    bool isWrite() const { return m_isWrite; }

private:
    void buttonClicked(juce::Button* button) override;

    bool m_showDontConfirm;
    bool m_isWrite;
    std::unique_ptr<juce::Label> m_message1;
    std::unique_ptr<juce::Label> m_message2;
    std::unique_ptr<juce::TextButton> m_okButton;
    std::unique_ptr<juce::TextButton> m_cancelButton;
    std::unique_ptr<juce::ToggleButton> m_dontConfirm;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WriteWarningComponent)
};
