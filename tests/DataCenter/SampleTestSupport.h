/*
 * Builds samples for the tests and copies their state out for comparison. makeSample adds a guard
 * frame after the public ones, and the reading helpers include that frame. Both readers copy the
 * data, so the results outlive later edits of the sample.
 */
#pragma once

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "common/DataCenter/SampleData.h"

namespace sampletest
{
/** A sample of the given shape; value(channel, frame) fills every frame but
    the guard frame, which stays 0. */
inline SampleData makeSample(int channels, int publicFrames, double rate,
                             const std::function<float(int, int)>& value = {})
{
    SampleData sample;
    sample.setSize(channels, publicFrames + 1, rate);
    // An empty std::function throws when called, so without a value the loops are skipped and the
    // audio stays as setSize left it.
    for (int channel = 0; channel < channels && value; ++channel)
        for (int frame = 0; frame < publicFrames; ++frame)
            sample.getWritePointer(channel)[frame] = value(channel, frame);
    sample.modified();
    sample.setParameter(SampleData::kStartPoint, 0);
    // The end point is inclusive: ten public frames give 0 and 9.
    sample.setParameter(SampleData::kEndPoint, publicFrames - 1);
    return sample;
}

/** Everything that makes a sample what it is, for "byte-identical" checks. */
struct Snapshot
{
    explicit Snapshot(const SampleData& s)
        : channels(s.getNumChannels()), frames(s.getNumSamples()), rate(s.getSampleRate()), id(s.getId())
    {
        // The parameters are kept by index, so the position in the vector identifies each one.
        for (int i = 0; i < SampleData::kNumParameters; ++i)
            parameters.push_back(s.getParameter(i));
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* p = s.getReadPointer(channel);
            const auto* bytes = reinterpret_cast<const unsigned char*>(p);
            // A null channel adds no bytes. Comparing bytes rather than floats tells -0.0f from
            // 0.0f and lets a NaN equal itself.
            audio.insert(audio.end(), bytes,
                         bytes + sizeof(float) * static_cast<size_t>(p != nullptr ? frames : 0));
        }
    }

    bool operator==(const Snapshot& o) const
    {
        return channels == o.channels && frames == o.frames && rate == o.rate && id == o.id &&
               parameters == o.parameters && audio == o.audio;
    }

    int channels;
    int frames;
    double rate;
    int id;
    std::vector<int> parameters;
    std::vector<unsigned char> audio;
};

// The result has one element more than the public frames, the guard frame being last; a channel
// without data gives an empty vector.
inline std::vector<float> channelOf(const SampleData& s, int channel)
{
    const float* p = s.getReadPointer(channel);
    return p != nullptr ? std::vector<float>(p, p + s.getNumSamples()) : std::vector<float>();
}
} // namespace sampletest
