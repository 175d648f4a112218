#include "common/UsbSession/SampleReceiveInternal.h"

#include "common/Base/Exception.h"

SampleReceiveInternal::SampleReceiveInternal(SampleData* sample, int sampleNumber, Target target)
    : m_sample(sample), m_sampleNumber(juce::jlimit(0, 35, sampleNumber)), m_target(target)
{
}

bool SampleReceiveInternal::setSample(SampleData* sample, int sampleNumber, Target target)
{
    if (isProcessing())
        return false;
    m_sample = sample;
    m_sampleNumber = juce::jlimit(0, 35, sampleNumber);
    m_target = target;
    return true;
}

bool SampleReceiveInternal::process()
{
    return runFrame(
        [this]
        {
            beginJob();
            if (m_sample == nullptr)
                throw Exception("Error_UnknownError");
            runDeviceInquiry();
            receiveSample(*m_sample, m_sampleNumber, m_target != headerAndParameter,
                          m_target != headerAndData);
            setProgress(1.0);
            return true;
        });
}
