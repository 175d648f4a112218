/*
 * Draws a two-column table that stores none of its text. A timer refreshes the row count and
 * repaints, and paintCell then asks the subclass for the caption or value of each cell it draws.
 * Those two methods therefore run often, during painting, and should be quick.
 */
#include "common/GUI/Windows/DebugListComponentBase.h"

DebugListComponentBase::DebugListComponentBase(int parameterWidth, int valueWidth)
    : m_table(std::make_unique<juce::TableListBox>("DebugList", this))
{
    addAndMakeVisible(*m_table);
    m_table->setHeaderHeight(20);
    m_table->setColour(juce::ListBox::outlineColourId, juce::Colours::grey);
    m_table->setOutlineThickness(1);
    m_table->setColour(juce::ListBox::backgroundColourId, juce::Colours::white);
    const int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
    // The column ids 1 and 2 are what paintCell goes by. 30 is the smallest width, and -1 sets no
    // upper limit.
    m_table->getHeader().addColumn("Parameter", 1, parameterWidth, 30, -1, columnFlags);
    m_table->getHeader().addColumn("Value", 2, valueWidth, 30, -1, columnFlags);
    startTimer(250);
}

DebugListComponentBase::~DebugListComponentBase()
{
    // The timer stops before the table is released, because timerCallback dereferences it.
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
    // updateContent picks up a changed number of rows; the repaint is needed for values that
    // changed while the number stayed the same.
    m_table->updateContent();
    m_table->repaint();
}

int DebugListComponentBase::getNumRows()
{
    return getNumDebugItems();
}

void DebugListComponentBase::paintRowBackground(juce::Graphics& g, int row, int, int, bool selected)
{
    if (selected)
        g.fillAll(juce::Colour(0xFFBFEBFF));
    else if (row % 2 == 0)
        g.fillAll(juce::Colours::white);
    else
        g.fillAll(juce::Colour(0x22BFEBFF));
}

void DebugListComponentBase::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool)
{
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font("DejaVu Sans", 13.0f, juce::Font::plain));
    g.drawText(column == 1 ? getItemCaption(row) : getItemString(row), 5, 0, width - 10, height,
               juce::Justification::centredLeft, true);
}
