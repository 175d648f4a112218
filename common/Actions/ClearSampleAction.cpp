/*
 * Resets one sample and keeps a full copy of it, together with its transmit notice, for undo. Both
 * directions drop the waveform selection and report the sample as changed after its data has been
 * replaced.
 */
#include "common/Actions/ClearSampleAction.h"

#include "common/DataCenter/SampleData.h"

ClearSampleAction::ClearSampleAction(int sampleNumber) : m_sampleNumber(sampleNumber) {}

ClearSampleAction::~ClearSampleAction() = default;

bool ClearSampleAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr)
        return false;
    // A freshly initialized sample serves as the reference, so clearing a sample already in that
    // state returns false before anything is stored.
    SampleData cleared;
    cleared.initialize();
    if (isSameSample(*sample, cleared))
        return false;
    m_oldSample = std::make_unique<SampleData>(*sample);
    // The notice must be read here, because it is switched off further down.
    m_oldNotice = env().getSampleNotice(m_sampleNumber);
    sample->initialize();
    markModified();
    env().clearSampleSelection();
    env().setSampleNotice(m_sampleNumber, false);
    env().sampleChanged(m_sampleNumber);
    return true;
}

bool ClearSampleAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_oldSample == nullptr)
        return false;
    *sample = *m_oldSample;
    restoreModified();
    env().clearSampleSelection();
    env().setSampleNotice(m_sampleNumber, m_oldNotice);
    env().sampleChanged(m_sampleNumber);
    return true;
}

int ClearSampleAction::getSizeInUnits()
{
    return (m_oldSample != nullptr ? m_oldSample->getPackedAllDataSize() : 0) + 12;
}
