/*
 * Packs a bank into one parameter block, sends it, and then sends every sample followed by every
 * pattern through reusable child jobs. process() refuses an unusable bank before the instrument is
 * involved, and write() does the sending inside the dump session. Both children report to the same
 * progress callback, which tells them apart by the number of samples done, so the samples have to
 * be finished before the first pattern starts.
 */
#include "common/UsbSession/BankWrite.h"

#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceData.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/UsbSession/SampleWrite.h"
#include "common/UsbSession/SequenceWrite.h"
#include "common/UsbSession/TransferEnvironment.h"

namespace
{
constexpr int numSamples = SampleSet::kNumSamples;
constexpr int numPatterns = SequenceSet::kNumSequences;
constexpr int sampleParametersOffset = BankData::kPackedParameterSize;
// One byte per pattern: the 16 lengths take 2368 to 2383, and the effect data follows directly at
// 2384. These offsets have to change together, and effectOffset also in BankReceive.
constexpr int patternLengthOffset = 2368;
constexpr int effectOffset = 2384;
} // namespace

BankWrite::BankWrite(BankData* bankData, int bank, bool anotherBankFollows)
    : BankDumpJob(bankData, bank, anotherBankFollows,
                  {"Communication_Status_BankWrite_Sample_Pre", "Communication_Status_BankWrite_Sample_Post",
                   "Communication_Status_BankWrite_Sequence_Pre",
                   "Communication_Status_BankWrite_Sequence_Post",
                   "Communication_Status_BankWrite_LeaveDumpMode"})
{
}

BankWrite::~BankWrite() = default;

// The block starts zero-filled, so bytes that no section covers go out as 0. Its size comes from
// the fixed payload size of BankDataDump, which is used for the current bank's dump as well.
juce::MemoryBlock BankWrite::createBankBlock(const BankData& bank)
{
    juce::MemoryBlock block(
        static_cast<size_t>(SysExCommand::getFixedPayloadSize(SysExCommand::BankDataDump)), true);
    auto* b = static_cast<unsigned char*>(block.getData());
    const auto parameter = bank.getPackedBankParameter();
    std::copy(parameter.bytes.begin(), parameter.bytes.end(), b);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto sample = bank.getSampleData(i)->getPackedSampleParameter();
        std::copy(sample.bytes.begin(), sample.bytes.end(),
                  b + sampleParametersOffset + SampleData::kPackedParameterSize * i);
    }
    // Only the low eight bits of a length fit its byte; pattern 3, for example, goes to offset
    // 2371.
    for (int j = 0; j < numPatterns; ++j)
        b[patternLengthOffset + j] =
            static_cast<unsigned char>(bank.getSequenceData(j)->getSequenceLength() & 0xFF);
    const auto& effect = bank.getEffectData()->getPackedEffectData();
    std::copy(effect.bytes.begin(), effect.bytes.end(), b + effectOffset);
    return block;
}

// Samples fill 0 to 0.8 and patterns 0.8 to 1. With 18 samples done and the next one half sent,
// this gives 0.8 * 18.5 / 36, about 0.41; with all samples and 4 patterns done and the fifth half
// sent, 0.8 + 0.2 * 4.5 / 16, about 0.86.
void BankWrite::sessionProgressUpdated(UsbSession*, double progress)
{
    const int samples = m_samplesDone.load();
    if (samples < numSamples)
        setProgress(0.8 * (samples + progress) / numSamples);
    else
        setProgress(0.8 + 0.2 * (m_patternsDone.load() + progress) / numPatterns);
}

bool BankWrite::process()
{
    // Counts left from an earlier run would make the callback start in the pattern range.
    m_samplesDone.store(0);
    m_patternsDone.store(0);
    // Also guards the dereference of m_bankData in the lambda below.
    if (m_bankData == nullptr || !m_bankData->isValidStorageSize())
    {
        setErrorMessageKey("Error_UsbFailedIllegalBankDataSize");
        return false;
    }
    return runOnInstrument(
        [this]
        {
            if (!write(*m_bankData))
                return false;
            // Reached only after a complete write, so a failed or cancelled one does not clear the
            // notices of samples that were not sent.
            if (m_bank < 0)
                TransferEnvironment::get().clearTransmitNotices();
            setProgress(1.0);
            return true;
        });
}

bool BankWrite::write(BankData& bank)
{
    return runDumpSession(
        [this, &bank]
        {
            UsbSessionStep step;
            // The current bank has a dump id of its own and carries no bank number; a stored slot
            // is named by the Bank parameter.
            step.request =
                SysExCommand(m_bank < 0 ? SysExCommand::CurrentBankDataDump : SysExCommand::BankDataDump,
                             createBankBlock(bank));
            if (m_bank >= 0)
                step.request.setParameter(SysExCommand::Bank, m_bank);
            step.awaitedIds = {SysExCommand::Reply23, SysExCommand::Reply24, SysExCommand::Reply29};
            step.passIds = {SysExCommand::Reply23};
            step.notReadyIds = {SysExCommand::Reply29};
            step.sendKey = "Error_UsbFailedToSendBankData";
            step.notReadyKey = "Error_UsbNotReadyToSendBankData";
            step.receiveKey = "Error_UsbFailedToReceiveBankDataReply";
            runStep(step);

            SampleWrite sampleChild(nullptr, 0, SampleWrite::headerAndData);
            sampleChild.setClearsTransmitNotice(m_bank < 0);
            sampleChild.addListener(this);
            for (int i = 0; i < numSamples; ++i)
            {
                if (shouldCancel())
                    return false;
                sampleChild.setSample(bank.getSampleData(i), i, SampleWrite::headerAndData);
                setSampleStatus(i);
                if (!sampleChild.execute())
                    throwError(sampleChild.getErrorMessageKey(), sampleChild.getErrorDetailKey());
                // Storing 36 after the last sample is what switches the progress callback to the
                // pattern range.
                m_samplesDone.store(i + 1);
            }

            SequenceWrite sequenceChild(nullptr, 0);
            sequenceChild.addListener(this);
            for (int j = 0; j < numPatterns; ++j)
            {
                // Looked at between items, so a cancel ends the session before the next pattern is
                // begun.
                if (shouldCancel())
                    return false;
                setSequenceStatus(j);
                sequenceChild.setSequence(bank.getSequenceData(j), j);
                if (!sequenceChild.execute())
                    throwError(sequenceChild.getErrorMessageKey(), sequenceChild.getErrorDetailKey());
                m_patternsDone.store(j + 1);
            }
            return true;
        },
        UsbTiming::leaveBankDumpTimeOutMs);
}
