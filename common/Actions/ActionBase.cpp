/*
 * Finds the data an action edits afresh on each call, going from the environment's data center to
 * its current bank and passing null along when a step is absent. It also carries the modified flag
 * from a perform to its undo, and supplies the comparison by which an action refuses a change
 * without effect. markModified() must run before the matching restoreModified(), which writes back
 * whatever was stored last.
 */
#include "common/Actions/ActionBase.h"

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleParameterIdConverter.h"
#include "common/DataCenter/SequenceData.h"
#include "library/tbx/TBXUtilities.h"

DataCenter* ActionBase::getDataCenter()
{
    return env().getDataCenter ? env().getDataCenter() : nullptr;
}

BankData* ActionBase::getBankData()
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getCurrentBank() : nullptr;
}

SampleData* ActionBase::getSampleData(int n)
{
    auto* bank = getBankData();
    return bank != nullptr ? bank->getSampleData(n) : nullptr;
}

SequenceData* ActionBase::getSequenceData(int n)
{
    auto* bank = getBankData();
    return bank != nullptr ? bank->getSequenceData(n) : nullptr;
}

EffectData* ActionBase::getEffectData()
{
    auto* bank = getBankData();
    return bank != nullptr ? bank->getEffectData() : nullptr;
}

GlobalData* ActionBase::getGlobalData()
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
}

void ActionBase::markModified()
{
    if (auto* dataCenter = getDataCenter())
    {
        // The flag is read before it is set; in the other order undo would always restore true.
        // With unmodified data, perform stores false and sets true, and undo returns to false.
        m_wasModified = dataCenter->isModified();
        dataCenter->setModified(true);
    }
}

void ActionBase::restoreModified()
{
    if (auto* dataCenter = getDataCenter())
        dataCenter->setModified(m_wasModified);
}

bool ActionBase::isSameSample(const SampleData& a, const SampleData& b)
{
    if (a.getSampleName() != b.getSampleName() || a.getOriginalFileName() != b.getOriginalFileName() ||
        a.isNotConverted() != b.isNotConverted())
        return false;
    for (int i = 0; i < SampleData::kNumParameters; ++i)
        if (a.getParameter(i) != b.getParameter(i))
            return false;
    // Equal ids are taken to mean equal audio, which saves comparing the buffers. Differing ids
    // prove nothing, so the audio itself is then compared.
    if (a.getId() == b.getId())
        return true;
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples() ||
        a.getSampleRate() != b.getSampleRate())
        return false;
    // The comparison is bitwise, so 0.0f and -0.0f count as different. With no samples the loop is
    // skipped and no read pointer is requested.
    for (int channel = 0; channel < a.getNumChannels() && a.getNumSamples() > 0; ++channel)
        if (std::memcmp(a.getReadPointer(channel), b.getReadPointer(channel),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

void ActionBase::sendSampleName(int n, const juce::String& name)
{
    if (!env().sendParameterChange)
        return;
    char padded[8];
    fillSpaceString(padded, name.toRawUTF8(), 8);
    // Exactly 8 characters are read, so the buffer needs no terminator. A position without a
    // parameter id is skipped and the others are still sent.
    for (int i = 0; i < 8; ++i)
    {
        int group = 0, subId = 0;
        if (SampleParameterIdConverter::getNameParameterChangeId(group, subId, n, i))
            env().sendParameterChange(group, subId, static_cast<unsigned char>(padded[i]));
    }
}
