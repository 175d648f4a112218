/*
 * Fills a display summary from a bank and answers name lookups by index. The summary holds its own
 * strings, so it does not depend on the bank after the update.
 */
#include "common/DataCenter/BankDataInformation.h"

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"

const juce::String& BankDataInformation::getSampleName(int index) const
{
    // The function returns a reference, so the empty result needs static storage to outlive the
    // call.
    static const juce::String none;
    return index >= 0 && index < kNumSamples ? m_sampleNames[static_cast<size_t>(index)] : none;
}

const juce::String& BankDataInformation::getSequenceName(int index) const
{
    static const juce::String none;
    return index >= 0 && index < kNumSequences ? m_sequenceNames[static_cast<size_t>(index)] : none;
}

void BankDataInformation::updateInformationFrom(const BankData* bank)
{
    if (bank == nullptr)
        return;
    m_bankName = bank->getBankName();
    for (int i = 0; i < kNumSamples; ++i)
    {
        const auto* sample = bank->getSampleData(i);
        // A missing sample clears its entry, so no name from an earlier bank remains.
        m_sampleNames[static_cast<size_t>(i)] = sample != nullptr ? sample->getSampleName() : juce::String();
    }
    for (int i = 0; i < kNumSequences; ++i)
    {
        const auto* sequence = bank->getSequenceData(i);
        m_sequenceNames[static_cast<size_t>(i)] = sequence != nullptr ? sequence->getName() : juce::String();
    }
    if (const auto* effect = bank->getEffectData())
        m_effectType = effect->getEffectType();
    // BankChunkCopier::copy() replaces this value afterwards with one based on the sample sizes it
    // counted in the chunk.
    m_validStorageSize = bank->isValidStorageSize();
}
