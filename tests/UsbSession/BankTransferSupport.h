#pragma once

#include "common/Actions/SetNewEffectAction.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SequenceData.h"
#include "tests/DataCenter/BankTestSupport.h"
#include "tests/UsbSession/BankImages.h"
#include "tests/UsbSession/TransferTestSupport.h"

/** Banks for the bank job tests and their comparison image by image. */
namespace transfertest
{
/** A bank with samples of every rate, mono and stereo, distinct patterns and
    effect type 12. */
inline void fillTransferBank(BankData& bank, const juce::String& name, int bpm, int seed)
{
    static const double rates[] = {48000.0, 24000.0, 12000.0, 6000.0};
    bank.setBankName(name);
    bank.setBpm(bpm);
    bank.setAudioInThruFxEnable(false);
    for (int i = 0; i < 36; i += 3)
        banktest::fillSample(*bank.getSampleData(i), 1 + (i / 3) % 2, 60 + 13 * i, rates[(i / 3) % 4],
                             i + seed);
    for (int j = 0; j < 16; j += 5)
    {
        auto& pattern = *bank.getSequenceData(j);
        pattern.setDataSize(SequenceData::kInitialSize + 4 * j);
        pattern.setName("P" + juce::String(j) + "S" + juce::String(seed));
    }
    bank.getEffectData()->setEffectType(12);
    bank.getEffectData()->setParameter(2, 30 + seed % 50);
}

/** The exchanges of a bank's items in the dump order (sample 0, pattern 0, ...,
    sample 15, pattern 15, samples 16 to 35), as the host writes them. */
inline juce::String bankWriteItems(const BankData& bank)
{
    juce::StringArray items;
    const auto sample = [&](int i)
    {
        items.add(">SampleHeaderDump(s" + juce::String(i) + ")");
        const int size = bank.getSampleData(i)->getPackedSampleDataSize();
        if (size > 0)
            items.add(">raw(" + juce::String(size) + ")");
    };
    for (int i = 0; i < 36; ++i)
        sample(i);
    for (int j = 0; j < 16; ++j)
    {
        const int size = bank.getSequenceData(j)->getDataSize();
        items.add(">SequenceInfoDump(q" + juce::String(j) + ",v7=" + juce::String(size) + ")");
        if (size > 0)
            items.add(">raw(" + juce::String(size) + ")");
    }
    return items.joinIntoString(" ");
}

/** The host's requests of a bank receive in the dump order. */
inline juce::String bankReceiveItems(const BankData& bank)
{
    juce::StringArray items;
    for (int i = 0; i < 36; ++i)
    {
        items.add(">RequestSampleHeader(s" + juce::String(i) + ")");
        if (bank.getSampleData(i)->getPackedSampleDataSize() > 0)
            items.add(">RequestSampleData");
        if (i < 16)
        {
            items.add(">RequestSequenceInfo(q" + juce::String(i) + ")");
            items.add(">RequestSequenceData");
        }
    }
    return items.joinIntoString(" ");
}

/** The transfer fixture, with a current bank that can be set apart from the instrument's. */
class BankTransferFixture : public TransferFixture
{
protected:
    /** A current bank unlike the instrument's, with an undo step, set notices and the modified flag. */
    void prepareLocalState()
    {
        fillTransferBank(currentBank(), "LOCAL", 900, 7);
        EffectData effect;
        effect.setEffectType(3);
        dataCenter->beginUndoProcess("ReceiveEffect");
        undo.perform(new SetNewEffectAction(&effect));
        dataCenter->setModified(true);
        setAllNotices(true);
    }
};
} // namespace transfertest
