/*
 * Converts a sample in place to another rate, keeping a full copy of the old one for undo. The
 * copy becomes undo state only after the converter reports success, and the sample views are then
 * told of the change.
 */
#include "common/Actions/FsConvertAction.h"

#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleDataFsConverter.h"

FsConvertAction::FsConvertAction(int sampleNumber, double newRate)
    : m_sampleNumber(sampleNumber), m_newRate(newRate)
{
}

FsConvertAction::~FsConvertAction() = default;

bool FsConvertAction::perform()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || sample->getSampleRate() == m_newRate)
        return false;
    auto old = std::make_unique<SampleData>(*sample);
    SampleDataFsConverter converter(getBankData());
    const int result = converter.execute(sample, m_newRate);
    if (result != SampleDataFsConverter::kSucceeded)
    {
        // Lack of memory is the one failure shown to the user; other results just end the action
        // unrecorded.
        if (result == SampleDataFsConverter::kNoFreeMemory)
            env().showWarning("Error_NoFreeMemoryToFsConvert");
        return false;
    }
    m_oldSample = std::move(old);
    markModified();
    env().sampleChanged(m_sampleNumber);
    env().setSampleNotice(m_sampleNumber, true);
    // Positions chosen at the old rate no longer fit the converted waveform, so the selection is
    // cleared, as it is on undo.
    env().clearSampleSelection();
    return true;
}

bool FsConvertAction::undo()
{
    auto* sample = getSampleData(m_sampleNumber);
    if (sample == nullptr || m_oldSample == nullptr)
        return false;
    *sample = *m_oldSample;
    restoreModified();
    env().sampleChanged(m_sampleNumber);
    env().setSampleNotice(m_sampleNumber, true);
    env().clearSampleSelection();
    return true;
}

int FsConvertAction::getSizeInUnits()
{
    return (m_oldSample != nullptr ? m_oldSample->getPackedAllDataSize() : 0) + 16;
}
