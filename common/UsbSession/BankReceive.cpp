/*
 * Requests a bank from the instrument and rebuilds it from one parameter block and a series of
 * sample and pattern transfers. process() picks the target, receive() fills it inside the dump
 * session, and commitToCurrentBank() copies a finished scratch bank into m_bankData on the message
 * thread. The block comes first, but its sample parameters are applied one by one, each after its
 * sample has arrived. Two atomic counters and a flag carry the progress between the receiving loop
 * and the listener callback.
 */
#include "common/UsbSession/BankReceive.h"

#include <cstring>

#include <juce_data_structures/juce_data_structures.h>

#include "common/Actions/ActionEnvironment.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/SampleSet.h"
#include "common/DataCenter/SequenceSet.h"
#include "common/UsbSession/SampleReceiveInternal.h"
#include "common/UsbSession/SequenceReceive.h"
#include "common/UsbSession/TransferEnvironment.h"

namespace
{
constexpr int numSamples = SampleSet::kNumSamples;
constexpr int numPatterns = SequenceSet::kNumSequences;
constexpr int sampleParametersOffset = BankData::kPackedParameterSize;
// Must match the offset BankWrite uses when it builds the same block. The pattern lengths that
// BankWrite places just before it are not read here.
constexpr int effectOffset = 2384;
} // namespace

BankReceive::BankReceive(BankData* bankData, int bank, bool anotherBankFollows, bool withinMultiBank)
    : BankDumpJob(
          bankData, bank, anotherBankFollows,
          {"Communication_Status_BankReceive_Sample_Pre", "Communication_Status_BankReceive_Sample_Post",
           "Communication_Status_BankReceive_Sequence_Pre", "Communication_Status_BankReceive_Sequence_Post",
           "Communication_Status_BankReceive_LeaveDumpMode"}),
      m_withinMultiBank(withinMultiBank)
{
}

BankReceive::~BankReceive() = default;

// Samples make up 0.8 of the progress and patterns 0.2. With 18 of 36 samples and all 16 patterns
// done this gives 0.4 + 0.2 = 0.6. The leading double keeps the divisions from being integer ones.
double BankReceive::progressOfItemsDone() const
{
    return 0.8 * m_samplesDone.load() / numSamples + 0.2 * m_patternsDone.load() / numPatterns;
}

// Adds the running sample's share to the finished items: at progress 0.5 that is 0.8 * 0.5 / 36,
// about 0.011. The flag limits this to the time sampleChild executes, so a sample already counted
// in m_samplesDone is not added twice.
void BankReceive::sessionProgressUpdated(UsbSession*, double progress)
{
    if (m_inSampleStep.load())
        setProgress(progressOfItemsDone() + 0.8 * progress / numSamples);
}

bool BankReceive::process()
{
    m_samplesDone.store(0);
    m_patternsDone.store(0);
    m_inSampleStep.store(false);
    return runOnInstrument(
        [this]
        {
            // Within a multi-bank job the given bank is the parent's working bank.
            std::unique_ptr<BankData> scratch;
            // A stand-alone receive fills the scratch bank instead, so a failure or cancel halfway
            // leaves m_bankData as it was. The scratch bank lives until this lambda ends, which
            // covers the commit below.
            BankData* work = m_bankData;
            if (!m_withinMultiBank)
            {
                scratch = std::make_unique<BankData>();
                work = scratch.get();
            }
            if (!receive(*work))
                return false;

            if (!m_withinMultiBank)
            {
                if (!commitOnMessageThread([this, work] { commitToCurrentBank(*work); }))
                    return false;
            }
            setProgress(1.0);
            return true;
        },
        m_bankData != nullptr);
}

bool BankReceive::receive(BankData& work)
{
    return runDumpSession(
        [this, &work]
        {
            UsbSessionStep step;
            if (m_bank < 0)
            {
                step.request = SysExCommand(SysExCommand::RequestCurrentBankData);
            }
            else
            {
                step.request = SysExCommand(SysExCommand::RequestBankData);
                step.request.setParameter(SysExCommand::Bank, m_bank);
            }
            // Either dump id is accepted, whichever request was sent. Reply24 is awaited as well
            // but is in neither the pass nor the not-ready list.
            step.awaitedIds = {SysExCommand::CurrentBankDataDump, SysExCommand::BankDataDump,
                               SysExCommand::Reply29, SysExCommand::Reply24};
            step.passIds = {SysExCommand::CurrentBankDataDump, SysExCommand::BankDataDump};
            step.notReadyIds = {SysExCommand::Reply29};
            step.payloadSize = SysExCommand::getFixedPayloadSize(SysExCommand::BankDataDump);
            step.sendKey = "Error_UsbFailedToSendBankDataRequest";
            step.notReadyKey = "Error_UsbNotReadyToReceiveBankData";
            step.receiveKey = "Error_UsbFailedToReceiveBankData";
            const auto reply = runStep(step);
            // Points into the reply's own data. The loop below still reads sample parameters
            // through it, so reply must be kept until the last sample is done.
            const auto* block = static_cast<const unsigned char*>(reply->getDataRef().getData());

            BankData::PackedBankParameter bankParameter{};
            std::memcpy(bankParameter.bytes.data(), block, bankParameter.bytes.size());
            work.setByPackedBankParameter(bankParameter);
            EffectData::PackedEffectData effect{};
            std::memcpy(effect.bytes.data(), block + effectOffset, effect.bytes.size());
            work.getEffectData()->setByPackedEffectData(effect);

            // One child of each kind serves the whole loop and is pointed at its next target
            // before each execute(). Only the sample child reports progress to this job; patterns
            // move it on in whole steps.
            SampleReceiveInternal sampleChild(nullptr, 0, SampleReceiveInternal::headerAndData);
            SequenceReceive sequenceChild(nullptr, 0);
            sampleChild.addListener(this);

            for (int i = 0; i < numSamples; ++i)
            {
                if (shouldCancel())
                    return false;
                auto* sample = work.getSampleData(i);
                sampleChild.setSample(sample, i, SampleReceiveInternal::headerAndData);
                setSampleStatus(i);
                m_inSampleStep.store(true);
                const bool received = sampleChild.execute();
                m_inSampleStep.store(false);
                if (!received)
                    throwError(sampleChild.getErrorMessageKey(), sampleChild.getErrorDetailKey());
                // Done after the transfer, so that the parameters from the bank block have the
                // last word over what the child put into the sample. Sample i has its slice at
                // sampleParametersOffset + kPackedParameterSize * i.
                SampleData::PackedSampleParameter parameter{};
                std::memcpy(parameter.bytes.data(),
                            block + sampleParametersOffset + SampleData::kPackedParameterSize * i,
                            parameter.bytes.size());
                sample->setByPackedData(parameter);
                m_samplesDone.store(i + 1);
                setProgress(progressOfItemsDone());

                // There are fewer patterns than samples, so from i = 16 on the loop receives
                // samples only.
                if (i < numPatterns)
                {
                    if (shouldCancel())
                        return false;
                    sequenceChild.setSequence(work.getSequenceData(i), i);
                    setSequenceStatus(i);
                    if (!sequenceChild.execute())
                        throwError(sequenceChild.getErrorMessageKey(), sequenceChild.getErrorDetailKey());
                    m_patternsDone.store(i + 1);
                    setProgress(progressOfItemsDone());
                }
            }
            return true;
        },
        0);
}

// Runs on the message thread, and only for a complete stand-alone receive. The data is assigned
// before the broadcast, so that whoever reacts to it finds the new bank. Undo steps recorded
// earlier belong to the replaced contents, hence the cleared history. The data center and the undo
// manager may both be absent.
void BankReceive::commitToCurrentBank(BankData& received)
{
    auto& env = ActionEnvironment::get();
    m_bankData->assign(received);
    if (m_bank < 0)
    {
        env.broadcastDataChanged();
        if (auto* dataCenter = env.getDataCenter())
            dataCenter->setModified(true);
    }
    TransferEnvironment::get().clearTransmitNotices();
    if (auto* undo = env.getUndoManager())
        undo->clearUndoHistory();
    TransferEnvironment::get().resetCurrentSampleToPlayer(false);
}
