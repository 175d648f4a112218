/*
 * Renames a sample and compares the name as stored, not as requested, with the old one. If they
 * match, perform() returns false before anything is marked or sent. undo() stores the old name and
 * sends it by the same route.
 */
#include "common/Actions/EditSampleNameAction.h"

#include "common/DataCenter/SampleData.h"

EditSampleNameAction::EditSampleNameAction(int sampleNumber, const juce::String& name)
    : m_sampleNumber(sampleNumber), m_name(name)
{
}

bool EditSampleNameAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr)
        return false;
    const auto old = sample->getSampleName();
    sample->setSampleName(m_name);
    if (sample->getSampleName() == old)
        return false;
    // Recorded only after a real change, together with the modified mark that undo() takes back.
    m_oldName = old;
    markModified();
    sendSampleName(m_sampleNumber, sample->getSampleName());
    return true;
}

bool EditSampleNameAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr)
        return false;
    sample->setSampleName(m_oldName);
    restoreModified();
    sendSampleName(m_sampleNumber, sample->getSampleName());
    return true;
}

int EditSampleNameAction::getSizeInUnits()
{
    return m_name.length() + 2 * m_oldName.length() + 12;
}
