/*
 * Swaps a whole sample for a private copy made at construction, so the caller's object need not
 * outlive the call. perform() saves the sample it overwrites and undo() copies it back; both
 * finish with announce(). A null source or an identical sample makes perform() return false.
 */
#include "common/Actions/SetNewSampleAction.h"

#include "common/DataCenter/SampleData.h"

SetNewSampleAction::SetNewSampleAction(int sampleNumber, const SampleData* newSample)
    : m_sampleNumber(sampleNumber),
      m_newSample(newSample != nullptr ? std::make_unique<SampleData>(*newSample) : nullptr)
{
}

SetNewSampleAction::~SetNewSampleAction() = default;

void SetNewSampleAction::announce()
{
    env().sampleChanged(m_sampleNumber);
    env().clearSampleSelection();
    env().setSampleNotice(m_sampleNumber, true);
}

bool SetNewSampleAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_newSample == nullptr || isSameSample(*sample, *m_newSample))
        return false;
    // Must precede the assignment below, which overwrites the sample.
    m_oldSample = std::make_unique<SampleData>(*sample);
    *sample = *m_newSample;
    markModified();
    announce();
    return true;
}

bool SetNewSampleAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_oldSample == nullptr)
        return false;
    *sample = *m_oldSample;
    restoreModified();
    announce();
    return true;
}

int SetNewSampleAction::getSizeInUnits()
{
    // Before the first successful perform() there is no old sample, so it counts as 0.
    const int oldSize = m_oldSample != nullptr ? m_oldSample->getPackedAllDataSize() : 0;
    const int newSize = m_newSample != nullptr ? m_newSample->getPackedAllDataSize() : 0;
    return oldSize + newSize + 12;
}
