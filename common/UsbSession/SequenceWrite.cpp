/*
 * Sends one pattern in two steps: an information message that announces number and image size,
 * then, if there is an image, its bytes. The second step starts only if the first returns from
 * runStep without an exception. The same size value announces the data and decides whether any is
 * sent.
 */
#include "common/UsbSession/SequenceWrite.h"

#include "common/DataCenter/SequenceData.h"

SequenceWrite::SequenceWrite(SequenceData* sequence, int sequenceNumber)
{
    setSequence(sequence, sequenceNumber);
}

bool SequenceWrite::setSequence(SequenceData* sequence, int sequenceNumber)
{
    return storeWhileIdle(
        [&]
        {
            m_sequence = sequence;
            // Out-of-range numbers are clamped, not refused: -1 becomes 0.
            m_sequenceNumber = juce::jlimit(0, 15, sequenceNumber);
        });
}

bool SequenceWrite::process()
{
    return runOnInstrument(
        [this]
        {
            const int size = m_sequence->getDataSize();

            UsbSessionStep info;
            info.request = SysExCommand(SysExCommand::SequenceInfoDump);
            info.request.setParameter(SysExCommand::Sequence, m_sequenceNumber);
            info.request.setParameter(SysExCommand::Flag, 1);
            // Travels as 16 bits, so the largest size that can be announced is 65535.
            info.request.setParameter(SysExCommand::Value7, size);
            info.awaitedIds = {SysExCommand::Reply27, SysExCommand::Reply28, SysExCommand::Reply29};
            info.passIds = {SysExCommand::Reply27};
            // Kept apart from passIds so that a refusal is reported with notReadyKey instead of
            // receiveKey.
            info.notReadyIds = {SysExCommand::Reply28, SysExCommand::Reply29};
            info.sendKey = "Error_UsbFailedToSendSeqInfo";
            info.notReadyKey = "Error_UsbNotReadyToSendSeqInfo";
            info.receiveKey = "Error_UsbFailedToReceiveSeqInfoReply";
            runStep(info);

            // An empty pattern owes the instrument no data, so it sends none and awaits no reply.
            if (size > 0)
            {
                UsbSessionStep data;
                data.request = SysExCommand(SysExCommand::SequenceDataDirect, m_sequence->getImage());
                data.awaitedIds = {SysExCommand::Reply21, SysExCommand::Reply23, SysExCommand::Reply22};
                // Reply22 is awaited but not listed here, so it ends the wait without counting as
                // success.
                data.passIds = {SysExCommand::Reply21, SysExCommand::Reply23};
                data.blockSize = UsbSessionStep::rawDataBlockSize;
                data.callback = getProgressCallback();
                data.sendKey = "Error_UsbFailedToSendSeqData";
                data.receiveKey = "Error_UsbFailedToReceiveSeqDataReply";
                runStep(data);
            }
            // Sets the end value for both paths, as an empty pattern has no data step to report
            // progress.
            setProgress(1.0);
            return true;
        },
        m_sequence != nullptr);
}
