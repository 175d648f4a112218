#include "common/GUI/Windows/BankMemoryBackupAllComponent.h"

#include "common/GUI/Windows/BankMemoryTabParts.h"

BankMemoryBackupAllComponent::BankMemoryBackupAllComponent()
{
    m_button = BankMemoryTabParts::makeCommandButton("backup", kBackupCommand, "BankMemory_Button_Backup");
    m_button->addListener(this);
    addAndMakeVisible(*m_button);
    m_description = BankMemoryTabParts::makeDescription("BankMemory_Backup_Description");
    addAndMakeVisible(*m_description);
    setSize(500, 410);
}

BankMemoryBackupAllComponent::~BankMemoryBackupAllComponent()
{
    m_button->removeListener(this);
}

void BankMemoryBackupAllComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryBackupAllComponent::resized()
{
    m_button->setBounds(16, 24, 112, 24);
    m_description->setBounds(16, 64, 464, 64);
}
