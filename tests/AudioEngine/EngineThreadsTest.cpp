/*
 * Exercises the sample and preview players from two threads at once. DeviceThread renders blocks
 * through the fake device without pause while the test body swaps samples, ranges and files, and
 * its callback counter makes each round overlap with rendering. The assertions cover only the
 * set-up; a data race would show as a crash or a sanitizer report, not as a failed expectation.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "tests/AudioEngine/EngineTestSupport.h"
#include "tests/AudioEngine/FakeAudioDevice.h"
#include "tests/Core/MessageTestSupport.h"

namespace
{
// Writes a 16-bit WAV with the same sine on each channel. The phase step is 0.05 radians per frame
// whatever the rate, so the pitch follows the rate.
juce::File writeSine(const juce::File& folder, const juce::String& name, double rate, int channels,
                     int frames)
{
    folder.createDirectory();
    const auto file = folder.getChildFile(name);
    juce::AudioBuffer<float> audio(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample(c, i, 0.3f * std::sin(static_cast<float>(i) * 0.05f));
    auto out = file.createOutputStream();
    // The writer takes over the released stream, and its destruction at the return completes the
    // file.
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        out.release(), rate, static_cast<unsigned int>(channels), 16, {}, 0));
    writer->writeFromAudioSampleBuffer(audio, 0, frames);
    return file;
}

/** Calls the device's callback on its own thread until stopped. */
class DeviceThread
{
public:
    explicit DeviceThread(vxtest::FakeAudioDevice& device, int block)
        : m_thread(
              [this, &device, block]
              {
                  std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
                  float* outputs[2] = {left.data(), right.data()};
                  while (!m_stop)
                  {
                      device.renderInto(outputs, 2, block);
                      ++callbacks;
                      std::this_thread::yield();
                  }
              })
    {
    }
    ~DeviceThread()
    {
        // The flag must be set before the join, or the loop would never end. After the join no
        // more callbacks come from this thread.
        m_stop = true;
        m_thread.join();
    }
    std::atomic<int> callbacks{0};

private:
    std::atomic<bool> m_stop{false};
    // Declared last because members are built in this order, and the thread reads callbacks and
    // m_stop as soon as it starts.
    std::thread m_thread;
};
} // namespace

// The message thread switches large samples, moves the selection and
// previews files while a device thread renders.
TEST(EngineThreads, RenderingAndSwitchingShareNoUnguardedState)
{
    const auto scratch = juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getNonexistentChildFile("threads", "", false);
    const juce::File files[] = {writeSine(scratch, "a.wav", 44100, 1, 44100),
                                writeSine(scratch, "b.wav", 96000, 2, 48000)};
    vxtest::ScopedMessageEngine messages;
    AudioPreferences prefs;
    vxtest::FakeDeviceSpec spec;
    spec.rates = {44100};
    spec.bufferSizes = {128};
    spec.defaultBufferSize = 128;
    AudioEngine engine(vxtest::fakeTypes({{"ALSA", {spec}}}), &prefs);
    ASSERT_EQ(engine.start(), "");
    auto* device = dynamic_cast<vxtest::FakeAudioDevice*>(engine.getDevice());
    ASSERT_NE(device, nullptr);

    const SampleData big[] = {vxtest::constantSample(1, 10000000, 48000, 0.25f),
                              vxtest::constantSample(1, 10000000, 24000, -0.25f)};
    auto* samples = engine.getSamplePlayer();
    auto* preview = engine.getPreviewPlayer();
    samples->setSampleData(big[0]);
    samples->start();
    {
        // This scope joins the render thread before the player and the engine are stopped below.
        DeviceThread thread(*device, 128);
        for (int round = 0; round < 6; ++round)
        {
            samples->setSampleData(big[round % 2]);
            // Round 2, for example, selects frames 2000 to 7000. Playing the selection is off in
            // rounds 0 and 3 and on in the others.
            samples->setPlaySelectedRange(1000 * round, 1000 * round + 5000);
            samples->setPlaySelected(round % 3 != 0);
            samples->setCurrentPosition(round * 100);
            preview->setFile(files[round % 2]);
            preview->start();
            // Waits for fifty more callbacks, so that the state set above is rendered before the
            // next round replaces it.
            const int until = thread.callbacks + 50;
            while (thread.callbacks < until)
                std::this_thread::yield();
            engine.getPeakLevel(round % 2);
            samples->getPeakLevel(0);
            samples->getCurrentPosition();
            preview->stop();
            samples->deliverEndStop();
        }
    }
    samples->stop();
    engine.stop();
    scratch.deleteRecursively();
}
