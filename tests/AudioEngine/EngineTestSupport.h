/*
 * Builds SampleData objects for the audio tests from plain float vectors. constantSample fills
 * equal channels and hands them to makeSample, which appends the guard frame, wraps the channels
 * in an AudioBuffer and then sets the play parameters.
 */
#pragma once

#include <vector>

#include "common/DataCenter/SampleData.h"

namespace vxtest
{
/** A sample of the given frames (a guard frame is added) on one or two channels. */
inline SampleData makeSample(const std::vector<std::vector<float>>& channels, double rate, int start, int end,
                             bool loop = false, bool reverse = false)
{
    std::vector<std::vector<float>> withGuard = channels;
    std::vector<const float*> pointers;
    for (auto& c : withGuard)
    {
        // The pointer is taken after the push_back, since growing the vector may move its storage.
        c.push_back(0.0f);
        pointers.push_back(c.data());
    }
    AudioBuffer audio(pointers.data(), static_cast<int>(pointers.size()),
                      static_cast<int>(withGuard[0].size()), rate);
    SampleData sample;
    sample.assign(audio);
    sample.modified();
    sample.setParameter(SampleData::kStartPoint, start);
    sample.setParameter(SampleData::kEndPoint, end);
    sample.setParameter(SampleData::kLoop, loop ? 1 : 0);
    sample.setParameter(SampleData::kReverse, reverse ? 1 : 0);
    return sample;
}

/** A constant sample of n frames. */
inline SampleData constantSample(int channels, int frames, double rate, float value)
{
    // The end point is the last real frame: 1000 frames loop over 0 to 999, and the guard at 1000
    // lies past it.
    return makeSample(std::vector<std::vector<float>>(static_cast<size_t>(channels),
                                                      std::vector<float>(static_cast<size_t>(frames), value)),
                      rate, 0, frames - 1, true);
}
} // namespace vxtest
