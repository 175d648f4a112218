#include "common/GUI/Windows/BankMemoryRestoreAllComponent.h"

#include "common/GUI/Windows/BankMemoryTabParts.h"

BankMemoryRestoreAllComponent::BankMemoryRestoreAllComponent()
{
    m_button = BankMemoryTabParts::makeCommandButton("restore", kRestoreCommand, "BankMemory_Button_Restore");
    m_button->addListener(this);
    addAndMakeVisible(*m_button);
    m_description = BankMemoryTabParts::makeDescription("BankMemory_Restore_Description");
    addAndMakeVisible(*m_description);
    setSize(500, 410);
}

BankMemoryRestoreAllComponent::~BankMemoryRestoreAllComponent()
{
    m_button->removeListener(this);
}

void BankMemoryRestoreAllComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryRestoreAllComponent::resized()
{
    m_button->setBounds(16, 24, 112, 24);
    m_description->setBounds(16, 64, 464, 64);
}
