// WAV and AIFF import through the program's sample importer: the input is
// written as a .aif file when it starts like one and as a .wav file
// otherwise, and imported into a sample on this thread. A sample that comes
// out never holds more frames than the file has bytes for (less what its
// conversion to 48000 Hz adds).

#include <cstdlib>
#include <cstring>

#include "common/DataCenter/SampleData.h"
#include "common/DataCenter/ThreadRunningSampleImporter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vxfuzz::initialise();
    const bool aiff = size >= 4 && std::memcmp(data, "FORM", 4) == 0;
    const auto file = vxfuzz::getScratchFolder().getChildFile(aiff ? "input.aif" : "input.wav");
    if (!vxfuzz::writeFile(file, data, size))
        return 0;

    SampleData sample;
    const SampleData initial;
    ThreadRunningSampleImporter importer(&sample, file);
    importer.perform();
    if (!importer.isImported())
    {
        if (sample.getNumSamples() != initial.getNumSamples())
            std::abort(); // a failed import leaves the sample as it was
        return 0;
    }
    // Every frame takes at least one byte per channel; the conversion of a
    // 44100 Hz file to 48000 Hz adds at most 48000/44100 of that and two frames.
    if (static_cast<std::size_t>(sample.getNumPublicSamples()) *
            static_cast<std::size_t>(sample.getNumChannels()) >
        size * 48000 / 44100 + 2)
        std::abort();
    return 0;
}
