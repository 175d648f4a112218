#include "common/GUI/Windows/DebugEffectComponent.h"

#include "common/Core/Host.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectData.h"
#include "common/GUI/Windows/DebugListComponentBase.h"

DebugEffectComponent::DebugEffectComponent()
    : m_table(std::make_unique<juce::TableListBox>("EffectParameters", this))
{
    m_table->setName("new component");
    addAndMakeVisible(*m_table);
    DebugListComponentBase::setUpTable(*m_table, 150, 250);
    m_table->updateContent();
    setSize(600, 400);
    startTimer(250);
}

DebugEffectComponent::~DebugEffectComponent()
{
    stopTimer();
    m_table.reset();
}

void DebugEffectComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void DebugEffectComponent::resized()
{
    m_table->setBounds(getLocalBounds());
}

void DebugEffectComponent::timerCallback()
{
    m_table->updateContent();
    m_table->repaint();
}

void DebugEffectComponent::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    DebugListComponentBase::fillRowBackground(g, row, selected);
}

void DebugEffectComponent::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    if (column == 1)
        drawCaption(g, row, width, height);
    else
        drawItem(g, row, width, height);
}

void DebugEffectComponent::drawCaption(juce::Graphics& g, int row, int width, int height)
{
    DebugListComponentBase::drawCellText(g, getCaption(row), width, height);
}

void DebugEffectComponent::drawItem(juce::Graphics& g, int row, int width, int height)
{
    DebugListComponentBase::drawCellText(g, getItem(row), width, height);
}

juce::String DebugEffectComponent::getCaption(int row)
{
    if (row == 0)
        return "Type";
    if (row == 1 || row == 2)
        return "Knob Assign " + juce::String(row);
    return "Fx Param " + juce::String(row - 2);
}

juce::String DebugEffectComponent::getItem(int row)
{
    const auto* host = CTBXSingleton<Host>::sm_pInstance;
    const auto* dataCenter = host != nullptr ? host->getDataCenter() : nullptr;
    const auto* bank = dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
    const auto* effect = bank != nullptr ? bank->getEffectData() : nullptr;
    if (effect == nullptr || row < 0 || row >= kNumRows)
        return {};
    if (row == 0)
        return juce::String(effect->getEffectType());
    if (row == 1 || row == 2)
        return juce::String(effect->getKnobAssign(row - 1));
    return juce::String(effect->getParameter(row - 3));
}
