/*
 * Lays out a white page with one command button above a description. Both parts come from
 * BankMemoryTabParts, and the button triggers its command itself, so no click handler is needed
 * here.
 */
#include "common/GUI/Windows/BankMemoryCommandTab.h"

#include "common/GUI/Windows/BankMemoryTabParts.h"

BankMemoryCommandTab::BankMemoryCommandTab(const juce::String& buttonName, int commandId,
                                           const juce::String& buttonKey, const juce::String& descriptionKey)
{
    m_button = BankMemoryTabParts::makeCommandButton(buttonName, commandId, buttonKey);
    addAndMakeVisible(*m_button);
    m_description = BankMemoryTabParts::makeDescription(descriptionKey);
    addAndMakeVisible(*m_description);
    // Must follow the creation of both parts, because setSize calls resized, which dereferences
    // them.
    setSize(500, 410);
}

BankMemoryCommandTab::~BankMemoryCommandTab() = default;

void BankMemoryCommandTab::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryCommandTab::resized()
{
    m_button->setBounds(16, 24, 112, 24);
    m_description->setBounds(16, 64, 464, 64);
}
