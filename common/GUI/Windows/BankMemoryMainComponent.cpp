/*
 * Puts the four bank memory tabs into one tabbed component on a white page of fixed size. The
 * constructor does all the work; afterwards each tab handles its own controls.
 */
#include "common/GUI/Windows/BankMemoryMainComponent.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Windows/BankMemoryBackupAllComponent.h"
#include "common/GUI/Windows/BankMemoryReceiveBankComponent.h"
#include "common/GUI/Windows/BankMemoryRestoreAllComponent.h"
#include "common/GUI/Windows/BankMemoryWriteBankComponent.h"

BankMemoryMainComponent::BankMemoryMainComponent()
{
    m_tabs = std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop);
    m_tabs->setTabBarDepth(27);
    // The final true makes the tabbed component delete the page, so the raw pointer needs no other
    // owner.
    m_tabs->addTab("Backup", juce::Colours::white, new BankMemoryBackupAllComponent(), true);
    m_tabs->addTab("Restore", juce::Colours::white, new BankMemoryRestoreAllComponent(), true);
    m_tabs->addTab("Receive", juce::Colours::white, new BankMemoryReceiveBankComponent(), true);
    m_tabs->addTab("Write", juce::Colours::white, new BankMemoryWriteBankComponent(), true);
    // The keys must stand in the same order as the addTab calls, because the loop replaces the
    // names by index.
    const char* names[] = {"BankMemory_Tab_Backup", "BankMemory_Tab_Restore", "BankMemory_Tab_ReceiveBank",
                           "BankMemory_Tab_WriteBank"};
    for (int i = 0; i < 4; ++i)
        m_tabs->setTabName(i, getLocalizedString(names[i]));
    m_tabs->setCurrentTabIndex(0);
    addAndMakeVisible(*m_tabs);
    setSize(520, 440);
}

BankMemoryMainComponent::~BankMemoryMainComponent() = default;

void BankMemoryMainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void BankMemoryMainComponent::resized()
{
    // Leaves 8 pixels free at the left, right and bottom of the 520 by 440 page.
    m_tabs->setBounds(8, 0, 504, 432);
}
