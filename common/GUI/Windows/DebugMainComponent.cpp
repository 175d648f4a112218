/*
 * Puts the two debug tables on the tabs of one tabbed component that fills the whole area, with
 * the core table in front at the start.
 */
#include "common/GUI/Windows/DebugMainComponent.h"

#include "common/GUI/Windows/DebugCoreComponent.h"
#include "common/GUI/Windows/DebugEffectComponent.h"

DebugMainComponent::DebugMainComponent()
    : m_tabs(std::make_unique<juce::TabbedComponent>(juce::TabbedButtonBar::TabsAtTop))
{
    addAndMakeVisible(*m_tabs);
    m_tabs->setTabBarDepth(25);
    // The final true makes the tabbed component own the page and delete it along with its tab.
    m_tabs->addTab("Core", juce::Colours::lightgrey, new DebugCoreComponent(), true);
    m_tabs->addTab("Effect", juce::Colours::lightgrey, new DebugEffectComponent(), true);
    m_tabs->setCurrentTabIndex(0);
    setSize(600, 400);
}

DebugMainComponent::~DebugMainComponent()
{
    m_tabs.reset();
}

void DebugMainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void DebugMainComponent::resized()
{
    m_tabs->setBounds(getLocalBounds());
}
