// Sample chunk benchmark: a bank whose 36 stereo samples fill its whole sample
// memory (about 7.7 M int16 values) is saved to a memory stream as its sample
// set chunk and loaded back, several rounds; prints the time and throughput of
// each direction and checks that the bytes round-trip. Times are the thread's
// CPU time, best of the rounds, so that a busy machine disturbs them less; the
// PCM conversion alone is timed apart. --quick runs one round.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "common/DataCenter/SampleSet.h"

namespace
{
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void fillBank(SampleSet& set)
{
    // 36 stereo samples of equal length that together take the bank's memory.
    const int bytesPerSample = SampleSet::kStorageSize / SampleSet::kNumSamples;
    const int frames = bytesPerSample / 4;
    for (int i = 0; i < SampleSet::kNumSamples; ++i)
    {
        auto* sample = set.getSampleData(i);
        sample->setSize(2, frames, 48000.0);
        for (int channel = 0; channel < 2; ++channel)
        {
            float* out = sample->getWritePointer(channel);
            for (int frame = 0; frame < frames; ++frame)
                out[frame] = static_cast<float>((frame * 7919 + channel * 31 + i) % 65536 - 32768) / 32768.0f;
        }
        sample->modified();
    }
}
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 5;

    SampleSet bank;
    fillBank(bank);
    const double values = static_cast<double>(bank.getPackedDataSize() - 72 * SampleSet::kNumSamples) / 2.0;
    std::printf("bank: %d samples, %.2f M int16 values, chunk %d bytes\n", SampleSet::kNumSamples,
                values / 1e6, bank.getStreamLength());

    double bestSave = 1e9;
    double bestLoad = 1e9;
    double bestPack = 1e9;
    double bestUnpack = 1e9;
    for (int round = 0; round < rounds; ++round)
    {
        juce::MemoryOutputStream out(static_cast<size_t>(bank.getStreamLength()));
        auto start = threadSeconds();
        bank.saveToStream(&out);
        bestSave = juce::jmin(bestSave, threadSeconds() - start);

        SampleSet loaded;
        juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
        start = threadSeconds();
        loaded.loadFromStream(&in);
        bestLoad = juce::jmin(bestLoad, threadSeconds() - start);

        std::vector<std::vector<unsigned char>> images;
        for (int i = 0; i < SampleSet::kNumSamples; ++i)
            images.emplace_back(static_cast<size_t>(bank.getSampleData(i)->getPackedSampleDataSize()));
        start = threadSeconds();
        for (int i = 0; i < SampleSet::kNumSamples; ++i)
            bank.getSampleData(i)->getPackedSampleData(
                images[static_cast<size_t>(i)].data(),
                static_cast<int>(images[static_cast<size_t>(i)].size()));
        bestPack = juce::jmin(bestPack, threadSeconds() - start);
        start = threadSeconds();
        for (int i = 0; i < SampleSet::kNumSamples; ++i)
            loaded.getSampleData(i)->setByPackedData(bank.getSampleData(i)->getPackedSampleHeader(),
                                                     images[static_cast<size_t>(i)].data(),
                                                     images[static_cast<size_t>(i)].size(), false);
        bestUnpack = juce::jmin(bestUnpack, threadSeconds() - start);

        juce::MemoryOutputStream again;
        loaded.saveToStream(&again);
        if (again.getMemoryBlock() != out.getMemoryBlock())
        {
            std::printf("FAILED: the bank did not round-trip\n");
            return 1;
        }
    }

    std::printf("save: %.1f ms (%.0f M values/s)\n", bestSave * 1e3, values / bestSave / 1e6);
    std::printf("load: %.1f ms (%.0f M values/s)\n", bestLoad * 1e3, values / bestLoad / 1e6);
    std::printf("PCM image only: pack %.1f ms, unpack %.1f ms (into allocated buffers)\n", bestPack * 1e3,
                bestUnpack * 1e3);
    return 0;
}
