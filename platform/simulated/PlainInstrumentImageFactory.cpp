/*
 * Writes each image into a memory block at fixed byte offsets, without the data model. Bank,
 * sample parameter and pattern images start filled with 0xFF, so bytes that no line sets stay
 * 0xFF, while the effect starts at zero. Byte order depends on the field: the sample's point and
 * size fields and the tempo go low byte first, the PCM and the pattern's 32-bit fields high byte
 * first.
 */
#include "platform/simulated/PlainInstrumentImageFactory.h"

namespace
{
// Writes exactly eight bytes without a closing null: longer names are cut, shorter ones padded
// with blanks, and bit 7 is cleared, so "Kick" becomes "KICK" and four blanks.
void putName(juce::uint8* dst, const juce::String& name)
{
    const juce::String upper = name.toUpperCase().substring(0, 8);
    for (int i = 0; i < 8; ++i)
        dst[i] = static_cast<juce::uint8>(i < upper.length() ? upper[i] & 0x7F : ' ');
}

void putLittle32(juce::uint8* dst, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = static_cast<juce::uint8>(v >> (8 * i));
}

void putBig32(juce::uint8* dst, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        dst[i] = static_cast<juce::uint8>(v >> (24 - 8 * i));
}

juce::uint8* bytesOf(juce::MemoryBlock& block)
{
    return static_cast<juce::uint8*>(block.getData());
}

// Codes the rate by exact comparison; 48000 and every rate not listed give 0.
int rateCodeOf(double sampleRate)
{
    if (sampleRate == 24000.0)
        return 1;
    if (sampleRate == 12000.0)
        return 2;
    if (sampleRate == 6000.0)
        return 3;
    return 0;
}

constexpr int defaultTempo = 1200;
} // namespace

juce::MemoryBlock PlainInstrumentImageFactory::createBankParameters() const
{
    juce::MemoryBlock image(bankParametersSize);
    image.fillWith(0xFF);
    auto* b = bytesOf(image);
    putName(b, "INITBANK");
    // Tempo 120 is held as 1200, which is 0x04B0: bytes 0xB0, 0x04.
    b[8] = defaultTempo & 0xFF;
    b[9] = defaultTempo >> 8;
    b[11] = 0x80; // audio input through the effect
    return image;
}

InstrumentImageFactory::SampleImages PlainInstrumentImageFactory::createSample() const
{
    return createSample("INITSMPL", juce::AudioBuffer<float>(2, 0), 48000.0);
}

InstrumentImageFactory::SampleImages
PlainInstrumentImageFactory::createSample(const juce::String& name, const juce::AudioBuffer<float>& audio,
                                          double sampleRate) const
{
    const int channels = juce::jlimit(1, 2, audio.getNumChannels());
    const int frames = audio.getNumChannels() > 0 ? audio.getNumSamples() : 0;
    const auto pcmSize = static_cast<juce::uint32>(frames * channels * 2);

    SampleImages images;
    images.parameters.setSize(sampleParametersSize);
    images.parameters.fillWith(0xFF);
    auto* p = bytesOf(images.parameters);
    putName(p, name);
    p[8] = 0x80; // loop on, no pitch/time mode, no reverse, no effect
    putLittle32(p + 12, 0);
    // 1000 frames give 998; for fewer than two frames the difference would be negative and wrap as
    // unsigned, so it stops at 0.
    putLittle32(p + 16, static_cast<juce::uint32>(juce::jmax(0, frames - 2)));
    p[20] = 127;  // decay
    p[21] = 20;   // release
    p[23] = 101;  // level
    p[24] = 64;   // pan
    p[25] = 0x40; // semitone 0
    p[26] = 64;   // tune
    p[27] = 0x40; // velocity intensity 0
    std::memset(p + 32, 0, 32);

    images.header.setSize(sampleHeaderSize);
    auto* h = bytesOf(images.header);
    putLittle32(h, pcmSize);
    h[4] = defaultTempo & 0xFF;
    h[5] = defaultTempo >> 8;
    // The rate code sits from bit 2 up and bit 0 means stereo: 24000 Hz stereo gives (1 << 2) | 1
    // = 5.
    h[6] = static_cast<juce::uint8>((rateCodeOf(sampleRate) << 2) | (channels == 2 ? 1 : 0));
    h[7] = 0xFF;

    images.pcm.setSize(pcmSize);
    auto* out = bytesOf(images.pcm);
    for (int frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            const float x = audio.getSample(juce::jmin(channel, audio.getNumChannels() - 1), frame);
            // Full scale is not symmetric: +1.0 scales to 32768 and is held at 32767 (0x7F 0xFF),
            // while -1.0 reaches -32768 (0x80 0x00).
            const auto v = static_cast<int>(juce::jlimit(-32768.0f, 32767.0f, x * 32768.0f));
            *out++ = static_cast<juce::uint8>((v >> 8) & 0xFF);
            *out++ = static_cast<juce::uint8>(v & 0xFF);
        }
    }
    return images;
}

juce::MemoryBlock PlainInstrumentImageFactory::createEffect() const
{
    static const juce::uint8 reverb[8] = {10, 1, 19, 39, 10, 20, 0, 63};
    juce::MemoryBlock image(effectSize, true);
    auto* e = bytesOf(image);
    e[0] = 6; // Reverb
    e[2] = 2;
    e[3] = 0;
    std::memcpy(e + 4, reverb, sizeof(reverb));
    return image;
}

juce::MemoryBlock PlainInstrumentImageFactory::createPattern() const
{
    constexpr int measures = 100;
    constexpr int eventsStart = 512;
    juce::MemoryBlock image(patternSize);
    image.fillWith(0xFF);
    auto* s = bytesOf(image);
    std::memcpy(s, "SEQP", 4);
    putBig32(s + 4, patternSize);
    s[8] = 0;
    s[9] = 4; // specified length
    s[10] = 0;
    s[11] = 4; // recorded length
    putBig32(s + 12, 8);
    // The table points at each measure's event, eight bytes apart: measure 0 at 512, measure 99 at
    // 512 + 792 = 1304. That last one holds only the four-byte end event, which fills the image to
    // exactly patternSize, 1308; changing the measure count or an event's length changes that sum.
    for (int m = 0; m < measures; ++m)
        putBig32(s + 16 + 4 * m, static_cast<juce::uint32>(eventsStart + 8 * m));
    s[480] = 0; // keyboard sample
    putName(s + 488, "INITPTRN");
    auto* event = s + eventsStart;
    for (int m = 0; m < measures - 1; ++m)
    {
        const juce::uint8 measure[8] = {0xFF, static_cast<juce::uint8>(m), 0x00, 0x02, 0xF0, 0x00, 0x01,
                                        0x80};
        std::memcpy(event, measure, sizeof(measure));
        event += sizeof(measure);
    }
    const juce::uint8 end[4] = {0xFF, measures - 1, 0x00, 0x01};
    std::memcpy(event, end, sizeof(end));
    return image;
}

juce::MemoryBlock PlainInstrumentImageFactory::createGlobal() const
{
    // The ten bytes not listed are zero.
    static const juce::uint8 defaults[globalSize] = {0x46, 0x00, 0x01, 0x11, 0x00, 0x1A};
    return juce::MemoryBlock(defaults, sizeof(defaults));
}
