/*
 * Sends a sample in up to three steps, header, audio and parameters, with the target choosing
 * which of them run. Each step waits for its reply before the next begins, and a step that throws
 * skips everything after it, including clearing the notice. The sample is packed piece by piece
 * during the run, so it must not change until the job ends.
 */
#include "common/UsbSession/SampleWrite.h"

#include "common/Actions/ActionEnvironment.h"
#include "common/DataCenter/SampleData.h"

SampleWrite::SampleWrite(SampleData* sample, int sampleNumber, Target target)
{
    setSample(sample, sampleNumber, target);
}

bool SampleWrite::setSample(SampleData* sample, int sampleNumber, Target target)
{
    return storeWhileIdle(
        [&]
        {
            m_sample = sample;
            // The slot number is clamped to 0 to 35, so 40 is stored as 35.
            m_sampleNumber = juce::jlimit(0, 35, sampleNumber);
            m_target = target;
        });
}

bool SampleWrite::process()
{
    return runOnInstrument(
        [this]
        {
            // The size is taken once, so the test for audio, the buffer and the packing call all
            // use the same value.
            const int dataSize = m_sample->getPackedSampleDataSize();

            if (m_target != parameterOnly)
            {
                const auto header = m_sample->getPackedSampleHeader();
                UsbSessionStep step;
                step.request = SysExCommand(SysExCommand::SampleHeaderDump,
                                            juce::MemoryBlock(header.bytes.data(), header.bytes.size()));
                step.request.setParameter(SysExCommand::Sample, m_sampleNumber);
                step.request.setParameter(SysExCommand::Flag, 1);
                step.awaitedIds = {SysExCommand::Reply23, SysExCommand::Reply27, SysExCommand::Reply28,
                                   SysExCommand::Reply29};
                // The header has its own reply sets: Reply27 passes beside Reply23, and Reply28
                // and Reply29 are reported with the not-ready key instead of the general receive
                // error. The later steps have no not-ready replies.
                step.passIds = {SysExCommand::Reply23, SysExCommand::Reply27};
                step.notReadyIds = {SysExCommand::Reply28, SysExCommand::Reply29};
                step.sendKey = "Error_UsbFailedToSendSampleHeader";
                step.notReadyKey = "Error_UsbNotReadyToSendSample";
                step.receiveKey = "Error_UsbFailedToReceiveSampleHeaderReply";
                runStep(step);
            }

            // For a sample without audio the header still goes out, but this step is left out, so
            // no empty raw transfer is sent.
            if (m_target != parameterOnly && dataSize > 0)
            {
                UsbSessionStep step;
                step.request = SysExCommand(SysExCommand::SampleDataDirect);
                auto& pcm = step.request.getDataRef();
                // The command's own buffer is sized first and then filled in place, which avoids a
                // second copy of the audio.
                pcm.setSize(static_cast<size_t>(dataSize));
                m_sample->getPackedSampleData(pcm.getData(), dataSize);
                step.awaitedIds = {SysExCommand::Reply21, SysExCommand::Reply22, SysExCommand::Reply23,
                                   SysExCommand::Reply24};
                step.passIds = {SysExCommand::Reply21, SysExCommand::Reply23};
                // Of the three steps, this one alone sets a block size and a progress callback,
                // since the audio can be far larger than the header or parameter block.
                step.blockSize = UsbSessionStep::rawDataBlockSize;
                step.callback = getProgressCallback();
                step.sendKey = "Error_UsbFailedToSendSampleData";
                step.receiveKey = "Error_UsbFailedToReceiveSampleDataReply";
                runStep(step);
            }

            // Parameters go last. With parameterOnly this is the single step, and with
            // headerAndData it is the one skipped.
            if (m_target != headerAndData)
            {
                const auto parameter = m_sample->getPackedSampleParameter();
                UsbSessionStep step;
                step.request =
                    SysExCommand(SysExCommand::SampleParameterDump,
                                 juce::MemoryBlock(parameter.bytes.data(), parameter.bytes.size()));
                step.request.setParameter(SysExCommand::Sample, m_sampleNumber);
                step.awaitedIds = {SysExCommand::Reply21, SysExCommand::Reply22, SysExCommand::Reply23,
                                   SysExCommand::Reply24};
                step.passIds = {SysExCommand::Reply21, SysExCommand::Reply23};
                step.sendKey = "Error_UsbFailedToSendSampleParameter";
                step.receiveKey = "Error_UsbFailedToReceiveSampleParameterReply";
                runStep(step);
            }

            // The flag is read at the end of the run and is atomic, so setClearsTransmitNotice()
            // can still take effect while the job is running.
            if (m_clearsNotice.load())
                ActionEnvironment::get().setSampleNotice(m_sampleNumber, false);
            // A run without audio sets no progress callback, so this line brings its progress to
            // the end.
            setProgress(1.0);
            return true;
        },
        m_sample != nullptr);
}
