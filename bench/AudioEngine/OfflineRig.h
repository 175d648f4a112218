/*
 * Runs the audio engine without sound hardware: the rig starts it on a fake device, and the caller
 * pulls blocks through render(), reading left and right after each. sineSample() makes looped test
 * material.
 */
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/DataCenter/SampleData.h"
#include "tests/AudioEngine/FakeAudioDevice.h"

namespace vxbench
{
/** The engine on one fake device, driven by the caller one block at a time. */
struct OfflineRig
{
    OfflineRig(double rate, int blockSize)
    {
        vxtest::FakeDeviceSpec spec;
        spec.rates = {rate};
        spec.bufferSizes = {blockSize};
        spec.defaultBufferSize = blockSize;
        engine = std::make_unique<AudioEngine>(vxtest::fakeTypes({{"ALSA", {spec}}}), &prefs);
        started = engine->start().isEmpty();
        // Borrowed from the engine; null when the cast fails, and render() uses it unchecked.
        device = dynamic_cast<vxtest::FakeAudioDevice*>(engine->getDevice());
        left.resize(static_cast<size_t>(blockSize));
        right.resize(static_cast<size_t>(blockSize));
        block = blockSize;
    }
    void render()
    {
        float* outputs[2] = {left.data(), right.data()};
        device->renderInto(outputs, 2, block);
    }

    // Declared before the engine, which is given its address, so that it is destroyed after it.
    AudioPreferences prefs;
    std::unique_ptr<AudioEngine> engine;
    vxtest::FakeAudioDevice* device = nullptr;
    bool started = false;
    int block = 0;
    std::vector<float> left, right;
};

/** A looped sine sample of the given rate, frequency, amplitude and length. */
inline SampleData sineSample(double rate, double frequency, float amplitude, int frames, int channels = 1)
{
    // One frame beyond the sine, so that the end point, frames, is still a valid index.
    const int total = frames + 1;
    AudioBuffer audio(nullptr, channels, total, rate);
    for (int c = 0; c < channels; ++c)
    {
        float* p = audio.getWritePointer(c);
        // The loop joins smoothly only over whole periods: 1000 Hz at 24000 Hz takes 24 frames, so
        // 240000 frames hold 10000.
        for (int i = 0; i < frames; ++i)
            p[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * i / rate));
    }
    audio.modified();
    SampleData sample;
    sample.assign(audio);
    sample.setParameter(SampleData::kStartPoint, 0);
    sample.setParameter(SampleData::kEndPoint, frames);
    sample.setParameter(SampleData::kLoop, 1);
    return sample;
}
} // namespace vxbench
