#include "common/GUI/Windows/DebugListComponentBase.h"

DebugListComponentBase::DebugListComponentBase()
    : m_table(std::make_unique<juce::TableListBox>("DebugList", this))
{
    addAndMakeVisible(*m_table);
    setUpTable(*m_table, 200, 300);
    startTimer(250);
}

DebugListComponentBase::~DebugListComponentBase()
{
    stopTimer();
    m_table.reset();
}

void DebugListComponentBase::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void DebugListComponentBase::resized()
{
    m_table->setBounds(getLocalBounds());
}

juce::String DebugListComponentBase::getItemCaption(int)
{
    return {};
}

juce::String DebugListComponentBase::getItemString(int)
{
    return {};
}

void DebugListComponentBase::timerCallback()
{
    m_table->updateContent();
    m_table->repaint();
}

int DebugListComponentBase::getNumRows()
{
    return getNumDebugItems();
}

void DebugListComponentBase::setUpTable(juce::TableListBox& table, int parameterWidth, int valueWidth)
{
    table.setHeaderHeight(20);
    table.setColour(juce::ListBox::outlineColourId, juce::Colours::grey);
    table.setOutlineThickness(1);
    table.setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    const int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    table.getHeader().addColumn("Parameter", 1, parameterWidth, 30, -1, columnFlags);
    table.getHeader().addColumn("Value", 2, valueWidth, 30, -1, columnFlags);
}

void DebugListComponentBase::fillRowBackground(juce::Graphics& g, int row, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(0xFFBFEBFF));
    else if (row % 2 == 0)
        g.fillAll(juce::Colours::white);
    else
        g.fillAll(juce::Colour(0x22BFEBFF));
}

void DebugListComponentBase::drawCellText(juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font("DejaVu Sans", 13.0f, juce::Font::plain));
    g.drawText(text, 5, 0, width - 10, height, juce::Justification::centredLeft, true);
}

void DebugListComponentBase::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    fillRowBackground(g, row, selected);
}

void DebugListComponentBase::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    drawCellText(g, column == 1 ? getItemCaption(row) : getItemString(row), width, height);
}
