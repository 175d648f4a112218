/*
 * Fetches a sample in up to three steps: header, raw audio and parameter block. The header comes
 * first because its leading four bytes give the audio size that the raw step needs. Audio and
 * parameters are held locally and unpacked together at the end, once the requested steps have
 * succeeded.
 */
#include "common/UsbSession/SampleReceiveBase.h"

#include <cstring>

#include "common/Base/Exception.h"
#include "common/DataCenter/SampleData.h"

void SampleReceiveBase::receiveSample(SampleData& sample, int sampleNumber, bool withData, bool withParameter)
{
    UsbSessionStep headerStep;
    headerStep.request = SysExCommand(SysExCommand::RequestSampleHeader);
    headerStep.request.setParameter(SysExCommand::Sample, sampleNumber);
    headerStep.request.setParameter(SysExCommand::Flag, 1);
    headerStep.awaitedIds = {SysExCommand::SampleHeaderDump, SysExCommand::Reply29};
    headerStep.passIds = {SysExCommand::SampleHeaderDump};
    headerStep.notReadyIds = {SysExCommand::Reply29};
    headerStep.payloadSize = SampleData::kPackedHeaderSize;
    headerStep.sendKey = "Error_UsbFailedToSendSampleHeaderRequest";
    headerStep.notReadyKey = "Error_UsbNotReadyToReceiveSample";
    headerStep.receiveKey = "Error_UsbFailedToReceiveSampleHeader";

    SampleData::PackedSampleHeader header{};
    {
        // The header is copied out because the reply is released at the end of this block, while
        // the bytes are needed again for the final unpacking.
        const auto reply = runStep(headerStep);
        std::memcpy(header.bytes.data(), reply->getDataRef().getData(), header.bytes.size());
    }
    // From here on the sample's old content is gone: a later step that throws leaves it
    // initialized, whereas a failed header step leaves it as it was.
    sample.initialize();
    // The size is stored low byte first: the bytes 00 10 00 00 give 0x1000, which is 4096 bytes.
    const juce::uint32 dataSize = static_cast<juce::uint32>(header.bytes[0]) |
                                  (static_cast<juce::uint32>(header.bytes[1]) << 8) |
                                  (static_cast<juce::uint32>(header.bytes[2]) << 16) |
                                  (static_cast<juce::uint32>(header.bytes[3]) << 24);
    // The check comes before the size is cast to int and used for the raw transfer. A size of
    // exactly 0xEA0000 is still accepted.
    if (dataSize > maxSampleDataSize)
        throw Exception("Error_UsbFailedToReceiveSampleHeader");
    // An empty sample skips the parameter request too, even when withParameter is set.
    if (dataSize == 0)
        return;

    std::unique_ptr<SysExCommand> data;
    if (withData)
    {
        UsbSessionStep step;
        step.request = SysExCommand(SysExCommand::RequestSampleData);
        step.rawId = SysExCommand::SampleDataDirect;
        // Raw audio is described by rawId and rawSize instead of the awaited ids and payload size
        // the other steps use.
        step.rawSize = static_cast<int>(dataSize);
        step.callback = getProgressCallback();
        step.sendKey = "Error_UsbFailedToSendSampleDataRequest";
        step.receiveKey = "Error_UsbFailedToReceiveSampleData";
        data = runStep(step);
    }

    SampleData::PackedSampleParameter parameter{};
    if (withParameter)
    {
        UsbSessionStep step;
        step.request = SysExCommand(SysExCommand::RequestSampleParameter);
        step.request.setParameter(SysExCommand::Sample, sampleNumber);
        step.awaitedIds = {SysExCommand::SampleParameterDump};
        step.payloadSize = SampleData::kPackedParameterSize;
        step.sendKey = "Error_UsbFailedToSendSampleParameterRequest";
        step.receiveKey = "Error_UsbFailedToReceiveSampleParameter";
        const auto reply = runStep(step);
        std::memcpy(parameter.bytes.data(), reply->getDataRef().getData(), parameter.bytes.size());
    }

    // The overload depends on what was fetched: audio with parameters, audio with the header
    // alone, or parameters alone. If neither was asked for, the sample stays initialized.
    if (data != nullptr)
    {
        const auto& pcm = data->getDataRef();
        if (withParameter)
            sample.setByPackedData(parameter, header, pcm.getData(), pcm.getSize());
        else
            sample.setByPackedData(header, pcm.getData(), pcm.getSize(), true);
    }
    else if (withParameter)
    {
        sample.setByPackedData(parameter);
    }
}
