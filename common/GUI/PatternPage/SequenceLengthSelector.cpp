/*
 * Offers the lengths 1 to 99 in a combo box and passes a choice, with the row in m_row, to the
 * owning pattern editor.
 */
#include "common/GUI/PatternPage/SequenceLengthSelector.h"

#include "common/GUI/PatternPage/PatternEditComponent.h"

namespace
{
constexpr int kLongest = 99;
}

SequenceLengthSelector::SequenceLengthSelector(PatternEditComponent* owner, int row,
                                               juce::LookAndFeel* listLookAndFeel)
    : m_owner(owner), m_listBox(std::make_unique<juce::ComboBox>("PatternLengthSelector")), m_row(row)
{
    addAndMakeVisible(*m_listBox);
    for (int i = 1; i <= kLongest; ++i)
        m_listBox->addItem(juce::String(i), i);
    m_listBox->addListener(this);
    m_listBox->setLookAndFeel(listLookAndFeel);
    m_listBox->setWantsKeyboardFocus(false);
}

SequenceLengthSelector::~SequenceLengthSelector()
{
    // Detaches the look and feel, held elsewhere, before the box is destroyed.
    m_listBox->setLookAndFeel(nullptr);
    m_listBox.reset();
}

void SequenceLengthSelector::resized()
{
    m_listBox->setBounds(getLocalBounds().reduced(2));
}

void SequenceLengthSelector::comboBoxChanged(juce::ComboBox* box)
{
    // Indices start at 0, so one is added: the item "16" has index 15 and sends 16.
    if (box == m_listBox.get() && m_owner != nullptr)
        m_owner->setSequenceLength(m_row, m_listBox->getSelectedItemIndex() + 1);
}
