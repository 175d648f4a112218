/*
 * Fills a combo box with 36 numbered samples and reports a choice to the owning pattern editor
 * together with the row held in m_row. The constructor adds bare numbers, and updateItems later
 * extends them with the current bank's names. m_itemTexts mirrors the box's texts by index, so
 * both must change together.
 */
#include "common/GUI/PatternPage/SampleNumberSelector.h"

#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"

namespace
{
constexpr int kSamples = 36;
}

SampleNumberSelector::SampleNumberSelector(PatternEditComponent* owner, int row,
                                           juce::LookAndFeel* listLookAndFeel)
    : m_owner(owner), m_listBox(std::make_unique<juce::ComboBox>("SampleNumberSelector")), m_row(row)
{
    addAndMakeVisible(*m_listBox);
    for (int i = 1; i <= kSamples; ++i)
    {
        // ComboBox ids start at 1 because 0 means no selection, so sample index n has id n + 1.
        m_listBox->addItem(juce::String(i), i);
        m_itemTexts.add(juce::String(i));
    }
    m_listBox->addListener(this);
    m_listBox->setLookAndFeel(listLookAndFeel);
    m_listBox->setWantsKeyboardFocus(false);
}

SampleNumberSelector::~SampleNumberSelector()
{
    m_listBox->setLookAndFeel(nullptr);
    m_listBox.reset();
}

void SampleNumberSelector::resized()
{
    m_listBox->setBounds(getLocalBounds().reduced(2));
}

void SampleNumberSelector::comboBoxChanged(juce::ComboBox* box)
{
    // Passes the zero-based index, not the id: choosing "5" sends 4.
    if (box == m_listBox.get() && m_owner != nullptr)
        m_owner->setSampleNumber(m_row, m_listBox->getSelectedItemIndex());
}

void SampleNumberSelector::updateItems()
{
    auto* bank = getCurrentBankData();
    for (int n = 0; n < kSamples; ++n)
    {
        // A missing bank or sample leaves the name empty, giving "5: " for n = 4.
        auto* sample = bank != nullptr ? bank->getSampleData(n) : nullptr;
        const auto text =
            juce::String(n + 1) + ": " + (sample != nullptr ? sample->getSampleName() : juce::String());
        // The list box finds an item by walking its menu; the texts it shows
        // are kept here, so only a changed name costs a walk.
        if (m_itemTexts[n] != text)
        {
            m_listBox->changeItemText(n + 1, text);
            m_itemTexts.set(n, text);
        }
    }
}
