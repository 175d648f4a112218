/*
 * Runs the shared sample exchange directly on the caller's object, with no working copy. A
 * transfer that fails after the header therefore leaves that object initialized, not restored.
 */
#include "common/UsbSession/SampleReceiveInternal.h"

SampleReceiveInternal::SampleReceiveInternal(SampleData* sample, int sampleNumber, Target target)
{
    setSample(sample, sampleNumber, target);
}

bool SampleReceiveInternal::setSample(SampleData* sample, int sampleNumber, Target target)
{
    return storeWhileIdle(
        [&]
        {
            m_sample = sample;
            m_sampleNumber = juce::jlimit(0, 35, sampleNumber);
            m_target = target;
        });
}

bool SampleReceiveInternal::process()
{
    return runOnInstrument(
        [this]
        {
            // Each flag is switched off by the one target that omits its part: headerAndParameter
            // gives false and true, headerAndData gives true and false, and headerDataAndParameter
            // gives true for both.
            receiveSample(*m_sample, m_sampleNumber, m_target != headerAndParameter,
                          m_target != headerAndData);
            setProgress(1.0);
            return true;
        },
        m_sample != nullptr);
}
