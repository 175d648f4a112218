#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The content of the warning shown before data is written to the
    instrument: the message, a "do not confirm" toggle and OK and Cancel.
    OK with the toggle ticked turns the preference "WarningBeforeWriting" off
    and broadcasts MessagePreferencesChanged. The dialog's result is 1 for OK. */
class WriteWarningComponent : public juce::Component
{
public:
    static constexpr int kWidth = 456;
    static constexpr int kHeight = 112;

    WriteWarningComponent(bool showDontConfirm, bool isWrite);
    ~WriteWarningComponent() override;

    /** What the buttons do, callable without a click. */
    void confirm();
    void cancel();

    juce::ToggleButton& getDontConfirmToggle() { return m_dontConfirm; }
    juce::String getMessageText() const;

    void resized() override;

private:
    void finish(int result);

    juce::Label m_message1;
    juce::Label m_message2;
    juce::ToggleButton m_dontConfirm;
    juce::TextButton m_okButton;
    juce::TextButton m_cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WriteWarningComponent)
};
