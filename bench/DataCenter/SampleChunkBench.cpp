// Sample chunk benchmark: a bank whose 36 stereo samples fill its whole sample
// memory (about 7.7 M int16 values) is saved to a memory stream as its sample
// set chunk and loaded back, several rounds; prints the time and throughput of
// each direction and checks that the bytes round-trip. --quick runs one round.

#include <chrono>
#include <cstdio>
#include <cstring>

#include "common/DataCenter/SampleSet.h"

namespace
{
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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
    juce::MemoryBlock first;
    for (int round = 0; round < rounds; ++round)
    {
        juce::MemoryOutputStream out(static_cast<size_t>(bank.getStreamLength()));
        auto start = Clock::now();
        bank.saveToStream(&out);
        bestSave = juce::jmin(bestSave, secondsSince(start));

        SampleSet loaded;
        juce::MemoryInputStream in(out.getData(), out.getDataSize(), false);
        start = Clock::now();
        loaded.loadFromStream(&in);
        bestLoad = juce::jmin(bestLoad, secondsSince(start));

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
    return 0;
}
