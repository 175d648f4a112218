/*
 * Fetches one pattern in two steps: an information request whose reply carries the image size,
 * then a request for that many raw bytes. The size from the first reply sets up both the buffer in
 * the caller's pattern and the length awaited in the second step, so the steps cannot be swapped.
 */
#include "common/UsbSession/SequenceReceive.h"

#include <cstring>

#include "common/Base/Exception.h"
#include "common/DataCenter/SequenceData.h"

SequenceReceive::SequenceReceive(SequenceData* sequence, int sequenceNumber)
{
    setSequence(sequence, sequenceNumber);
}

bool SequenceReceive::setSequence(SequenceData* sequence, int sequenceNumber)
{
    return storeWhileIdle(
        [&]
        {
            m_sequence = sequence;
            // Out-of-range numbers are clamped, not refused: 20 becomes 15.
            m_sequenceNumber = juce::jlimit(0, 15, sequenceNumber);
        });
}

bool SequenceReceive::process()
{
    // The lambda uses m_sequence unchecked; whether there is one is passed on as the last
    // argument.
    return runOnInstrument(
        [this]
        {
            UsbSessionStep info;
            info.request = SysExCommand(SysExCommand::RequestSequenceInfo);
            info.request.setParameter(SysExCommand::Sequence, m_sequenceNumber);
            info.request.setParameter(SysExCommand::Flag, 1);
            info.awaitedIds = {SysExCommand::SequenceInfoDump, SysExCommand::Reply29};
            info.passIds = {SysExCommand::SequenceInfoDump};
            info.notReadyIds = {SysExCommand::Reply29};
            info.sendKey = "Error_UsbFailedToSendSeqInfoRequest";
            info.notReadyKey = "Error_UsbNotReadyToReceiveSeqInfo";
            info.receiveKey = "Error_UsbFailedToReceiveSeqInfo";
            const int size = runStep(info)->getParameter(SysExCommand::Value7);

            // Cleared only after the information step has returned, so an exception there leaves
            // the pattern as it was.
            m_sequence->initialize();
            // An empty pattern is a success: no data is requested.
            if (size <= 0)
            {
                setProgress(1.0);
                return true;
            }
            if (!m_sequence->setDataSize(size))
                throw Exception("Error_UsbFailedToReceiveSeqInfo");

            UsbSessionStep data;
            data.request = SysExCommand(SysExCommand::RequestSequenceData);
            data.rawId = SysExCommand::SequenceDataDirect;
            data.rawSize = size;
            data.callback = getProgressCallback();
            data.sendKey = "Error_UsbFailedToSendSeqDataRequest";
            data.receiveKey = "Error_UsbFailedToReceiveSeqData";
            const auto reply = runStep(data);
            // Copies as many bytes as were asked for in rawSize; setDataSize must already have
            // made room for them.
            std::memcpy(m_sequence->getData(), reply->getDataRef().getData(), static_cast<size_t>(size));
            setProgress(1.0);
            return true;
        },
        m_sequence != nullptr);
}
