#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

/** The bank memory window's Receive tab: a toggle per bank, kept in the
    receive selection state at every click, and the button bound to the
    command that receives the selected banks into files. */
class BankMemoryReceiveBankComponent : public juce::Component, private juce::Button::Listener
{
public:
    BankMemoryReceiveBankComponent();
    ~BankMemoryReceiveBankComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ToggleButton& getBankToggle(int bank) { return *m_toggles.at(static_cast<size_t>(bank)); }
    juce::TextButton& getReceiveButton() { return *m_receiveButton; }

private:
    void buttonClicked(juce::Button* button) override;

    std::vector<std::unique_ptr<juce::ToggleButton>> m_toggles;
    std::unique_ptr<juce::TextButton> m_receiveButton;
    std::unique_ptr<juce::TextEditor> m_description;

    JUCE_DECLARE_NON_COPYABLE(BankMemoryReceiveBankComponent)
};
