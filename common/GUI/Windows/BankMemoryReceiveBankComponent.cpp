/*
 * Keeps a column of bank toggles in step with the selection state held by the Host. The
 * constructor reads names and selections from that state, and buttonClicked writes each click
 * back. Receiving itself is started by the command bound to the receive button. The state is
 * looked up at each use and may be null, in which case clicks are not stored.
 */
#include "common/GUI/Windows/BankMemoryReceiveBankComponent.h"

#include "common/Core/CommandIds.h"
#include "common/Core/Host.h"
#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Windows/BankMemoryTabParts.h"

namespace
{
ReceiveBankSelectionState* getState()
{
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    return host != nullptr ? host->getReceiveBankSelectionState() : nullptr;
}
} // namespace

BankMemoryReceiveBankComponent::BankMemoryReceiveBankComponent()
{
    for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
    {
        auto toggle = BankMemoryTabParts::makeBankToggle("bank", bank);
        toggle->addListener(this);
        addAndMakeVisible(*toggle);
        // The position in m_toggles is the bank number; resized, getBankToggle and buttonClicked
        // depend on this.
        m_toggles.push_back(std::move(toggle));
    }
    m_receiveButton = BankMemoryTabParts::makeCommandButton("receive", CommandBankMemoryReceiveBank,
                                                            "BankMemory_Button_Receive");
    // These clicks also arrive in buttonClicked, where they match no toggle and change nothing.
    m_receiveButton->addListener(this);
    addAndMakeVisible(*m_receiveButton);
    m_description = BankMemoryTabParts::makeDescription("BankMemory_Receive_Description");
    addAndMakeVisible(*m_description);

    if (const auto* state = getState())
        for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
        {
            auto label = state->getBankName(bank);
            // A bank without a stored name gets the localized header and its own letter instead.
            if (label.isEmpty())
                label = BankMemoryTabParts::defaultBankLabel("BankMemory_Receive_BankHeader", bank);
            auto& toggle = getBankToggle(bank);
            toggle.setButtonText(label);
            // Set silently, as a notification would send the value straight back to the state
            // through buttonClicked.
            toggle.setToggleState(state->isSelected(bank), juce::dontSendNotification);
        }
    setSize(500, 410);
}

BankMemoryReceiveBankComponent::~BankMemoryReceiveBankComponent()
{
    for (auto& toggle : m_toggles)
        toggle->removeListener(this);
    m_receiveButton->removeListener(this);
}

void BankMemoryReceiveBankComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryReceiveBankComponent::resized()
{
    for (size_t i = 0; i < m_toggles.size(); ++i)
        m_toggles[i]->setBounds(16, 16 + 24 * static_cast<int>(i), 216, 24);
    // Bank 7 starts at 16 + 24 * 7 = 184 and ends at 208, 8 pixels above this button.
    m_receiveButton->setBounds(16, 216, 104, 24);
    m_description->setBounds(16, 264, 464, 64);
}

void BankMemoryReceiveBankComponent::buttonClicked(juce::Button* button)
{
    auto* state = getState();
    // The toggle has already flipped when the click arrives, so getToggleState gives the new
    // value.
    for (size_t i = 0; state != nullptr && i < m_toggles.size(); ++i)
        if (m_toggles[i].get() == button)
            state->setSelected(static_cast<int>(i), button->getToggleState());
}
