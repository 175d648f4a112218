/*
 * Wraps an editable label and sends its changed text, with the row in m_row, to the owning pattern
 * editor.
 */
#include "common/GUI/PatternPage/SequenceNameEditor.h"

#include "common/Core/Utilities.h"
#include "common/GUI/PatternPage/PatternEditComponent.h"

SequenceNameEditor::SequenceNameEditor(PatternEditComponent* owner, int row)
    : m_owner(owner), m_label(std::make_unique<juce::Label>("SequenceNameEditor", juce::String())), m_row(row)
{
    addAndMakeVisible(*m_label);
    m_label->addListener(this);
    m_label->setFont(getFontByKey("PatternListItems"));
    // Only a single click opens the editor; the last flag keeps typed text when focus is lost.
    m_label->setEditable(true, false, false);
}

SequenceNameEditor::~SequenceNameEditor()
{
    m_label.reset();
}

void SequenceNameEditor::resized()
{
    m_label->setBounds(getLocalBounds().reduced(2));
}

void SequenceNameEditor::labelTextChanged(juce::Label* label)
{
    if (label == m_label.get() && m_owner != nullptr)
        m_owner->setSequenceName(m_row, m_label->getText());
}
