/*
 * Runs a waveform edit function directly on the sample and keeps a full copy of the earlier one
 * for undo. The outcome decides: if the sample still equals the copy afterwards, perform() returns
 * false and the copy is dropped.
 */
#include "common/Actions/EditSampleAction.h"

#include "common/DataCenter/SampleData.h"

EditSampleAction::EditSampleAction(int sampleNumber, EditFunction edit, const WaveSelectedStatus& selection)
    : m_sampleNumber(sampleNumber), m_edit(edit), m_selection(selection)
{
}

EditSampleAction::~EditSampleAction() = default;

bool EditSampleAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_edit == nullptr)
        return false;
    auto old = std::make_unique<SampleData>(*sample);
    // The function may change the selection it is given, so it gets a copy and a redo starts from
    // the original range.
    auto selection = m_selection;
    m_edit(sample, &selection);
    if (isSameSample(*sample, *old))
        return false;
    m_oldSample = std::move(old);
    markModified();
    env().sampleChanged(m_sampleNumber);
    env().setSampleNotice(m_sampleNumber, true);
    return true;
}

bool EditSampleAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_oldSample == nullptr)
        return false;
    *sample = *m_oldSample;
    restoreModified();
    env().sampleChanged(m_sampleNumber);
    env().setSampleNotice(m_sampleNumber, true);
    return true;
}

int EditSampleAction::getSizeInUnits()
{
    return (m_oldSample != nullptr ? m_oldSample->getPackedAllDataSize() : 0) + 20;
}
