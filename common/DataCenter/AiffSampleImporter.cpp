#include "common/DataCenter/AiffSampleImporter.h"

AiffSampleImporter::AiffSampleImporter(std::unique_ptr<juce::InputStream> stream)
    : JuceFormatSampleImporter(std::move(stream), std::make_unique<juce::AiffAudioFormat>())
{
}

AiffSampleImporter::Check AiffSampleImporter::checkStream(std::unique_ptr<juce::InputStream>& stream,
                                                          juce::int64& dataBytes)
{
    constexpr int kFormHeaderSize = 12;
    constexpr int kMinEntrySize = 8;    // a marker or comment with an empty text
    constexpr int kSoundHeaderSize = 8; // the SSND chunk's offset and block size
    const auto chunkName = [](const char* name)
    { return static_cast<int>(juce::ByteOrder::bigEndianInt(name)); };
    auto& in = *stream;
    const juce::int64 fileSize = in.getTotalLength();
    Check result = Check::unsound;
    in.setPosition(kFormHeaderSize);
    while (in.getPosition() + 8 <= fileSize)
    {
        const int type = in.readIntBigEndian();
        const juce::int64 length = static_cast<juce::uint32>(in.readIntBigEndian());
        const juce::int64 start = in.getPosition();
        if (type == chunkName("COMM") && start + 2 <= fileSize &&
            static_cast<juce::uint16>(in.readShortBigEndian()) > 2)
        {
            result = Check::overTwoChannels;
            break;
        }
        if (type == chunkName("MARK") || type == chunkName("COMT") || type == chunkName("INST"))
        {
            if (length > fileSize - start)
            {
                result = Check::unsound;
                break;
            }
            if (type != chunkName("INST"))
            {
                const int count = static_cast<juce::uint16>(in.readShortBigEndian());
                if (2 + static_cast<juce::int64>(count) * kMinEntrySize > length)
                {
                    result = Check::unsound;
                    break;
                }
            }
        }
        if (type == chunkName("SSND") && start + kSoundHeaderSize <= fileSize)
        {
            const juce::int64 offset = static_cast<juce::uint32>(in.readIntBigEndian());
            const juce::int64 dataStart = start + kSoundHeaderSize + offset;
            dataBytes = juce::jmax<juce::int64>(0, juce::jmin(start + length, fileSize) - dataStart);
            result = Check::sound;
        }
        in.setPosition(start + length + (length & 1));
    }
    in.setPosition(0);
    return result;
}
