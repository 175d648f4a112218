/*
 * Builds the three preference pages into a tab component and lays it out at a fixed size. The tab
 * component owns the pages, so they are created and deleted with it, and closing reaches the
 * surrounding dialog window through the parent chain.
 */
#include "common/GUI/Windows/PreferencesDialogComponent.h"

#include "common/Core/Utilities.h"
#include "common/GUI/Windows/AudioPreferencesComponent.h"
#include "common/GUI/Windows/CommonPreferencesComponent.h"
#include "common/GUI/Windows/GlobalEditPage.h"

PreferencesDialogComponent::PreferencesDialogComponent()
    : m_tabs(std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop))
{
    addAndMakeVisible(*m_tabs);
    m_tabs->setTabBarDepth(28);
    m_tabs->addTab("Common", juce::Colours::white, new CommonPreferencesComponent(), true);
    m_tabs->addTab("Audio Device", juce::Colours::white, new AudioPreferencesComponent(), true);
    m_tabs->addTab("Global", juce::Colours::white, new GlobalEditPage(), true);
    m_tabs->setCurrentTabIndex(0);
    // The indices follow the order of the addTab calls above, so reordering the tabs means
    // changing both.
    m_tabs->setTabName(0, getLocalizedString("Preferences_Tab_Common"));
    m_tabs->setTabName(1, getLocalizedString("Preferences_Tab_AudioDevice"));
    m_tabs->setTabName(2, getLocalizedString("Preferences_Tab_Global"));
    // Sizing comes last because it triggers resized(), which needs m_tabs.
    setSize(605, 405);
}

PreferencesDialogComponent::~PreferencesDialogComponent()
{
    m_tabs.reset();
}

void PreferencesDialogComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void PreferencesDialogComponent::resized()
{
    m_tabs->setBounds(8, 0, 592, 400);
}

void PreferencesDialogComponent::closeDialog(bool result)
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(result ? 1 : 0);
}
