// Renders the audio engine over a fake device and writes what the device
// received to a WAV file, to be listened to and measured with sox.
//
//   render_offline [--rate DEVICE_HZ] [--block N] [--sample-rate HZ] [--frequency HZ]
//                  [--amplitude A] [--seconds S] [--preview FILE] OUT.wav
//
// The sample player plays a looped sine of the given rate (24000 Hz, 1 kHz,
// 0.5 by default); with --preview the preview player plays that file as well.

#include <cstdio>
#include <cstdlib>
#include <juce_audio_formats/juce_audio_formats.h>

#include "bench/AudioEngine/OfflineRig.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"

int main(int argc, char** argv)
{
    double rate = 44100, sampleRate = 24000, frequency = 1000, seconds = 2;
    float amplitude = 0.5f;
    int block = 512;
    juce::String preview, out;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const auto next = [&] { return i + 1 < argc ? juce::String(argv[++i]) : juce::String(); };
        if (arg == "--rate")
            rate = next().getDoubleValue();
        else if (arg == "--block")
            block = next().getIntValue();
        else if (arg == "--sample-rate")
            sampleRate = next().getDoubleValue();
        else if (arg == "--frequency")
            frequency = next().getDoubleValue();
        else if (arg == "--amplitude")
            amplitude = next().getFloatValue();
        else if (arg == "--seconds")
            seconds = next().getDoubleValue();
        else if (arg == "--preview")
            preview = next();
        else
            out = arg;
    }
    if (out.isEmpty() || rate < 1 || block < 1)
    {
        std::fprintf(stderr,
                     "usage: render_offline [--rate HZ] [--block N] [--sample-rate HZ] [--frequency HZ] "
                     "[--amplitude A] [--seconds S] [--preview FILE] OUT.wav\n");
        return 2;
    }
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    int status = 0;
    {
        vxbench::OfflineRig rig(rate, block);
        if (!rig.started)
        {
            std::fprintf(stderr, "the fake device did not start\n");
            return 1;
        }
        // Ten seconds of the sine, looped.
        const int frames = static_cast<int>(sampleRate / frequency * std::floor(frequency * 10));
        rig.engine->getSamplePlayer()->setSampleData(
            vxbench::sineSample(sampleRate, frequency, amplitude, frames));
        rig.engine->getSamplePlayer()->start();
        if (preview.isNotEmpty())
        {
            rig.engine->getPreviewPlayer()->setFile(
                juce::File::getCurrentWorkingDirectory().getChildFile(preview));
            rig.engine->getPreviewPlayer()->start();
        }
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(out);
        file.deleteFile();
        std::unique_ptr<juce::AudioFormatWriter> writer(
            juce::WavAudioFormat().createWriterFor(file.createOutputStream().release(), rate, 2, 32, {}, 0));
        if (writer == nullptr)
        {
            std::fprintf(stderr, "cannot write %s\n", out.toRawUTF8());
            return 1;
        }
        const auto blocks = static_cast<int>(seconds * rate / block);
        for (int i = 0; i < blocks; ++i)
        {
            // Faster than a device: the preview's read-ahead catches up first.
            if (rig.engine->getPreviewPlayer()->isPlaying())
                rig.engine->getPreviewPlayer()->waitForReadAhead(4096, 60000);
            rig.render();
            const float* channels[2] = {rig.left.data(), rig.right.data()};
            if (!writer->writeFromFloatArrays(channels, 2, block))
                status = 1;
        }
        rig.engine->getSamplePlayer()->stop();
        rig.engine->getPreviewPlayer()->stop();
    }
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
    return status;
}
