/*
 * Holds a sample's audio as float channels together with its names and parameters, and converts
 * them to and from the packed form: a parameter image, a header image and big-endian 16-bit PCM.
 * Saving and loading move the PCM in blocks of whole frames through packFramesAt() and
 * unpackFramesAt(). Start and end points are limited by the current frame count, so the audio must
 * have its size before the parameters are applied. Loading builds a separate sample and takes it
 * over last, so a failure leaves this one unchanged.
 */
#include "common/DataCenter/SampleData.h"

#include <limits>

#include "common/Base/Exception.h"
#include "common/DataCenter/ChunkReader.h"
#include "common/DataCenter/ChunkWriter.h"
#include "common/DataCenter/PackedBytes.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// Inclusive limits that setParameter() clamps to, and the value setDefaultParameters() stores.
struct ParameterRange
{
    int min;
    int max;
    int defaultValue;
};

// Start and end points range over the public frames instead; see setParameter().
constexpr ParameterRange kParameterRanges[SampleData::kNumParameters] = {
    {0, 127, 64},      // Pan
    {0, 127, 101},     // Level
    {-63, 63, 0},      // VeloInt
    {-24, 24, 0},      // Semitone
    {0, 127, 64},      // Tune
    {0, 127, 127},     // Decay
    {0, 127, 20},      // Release
    {200, 3000, 1200}, // original tempo, BPM x 10
    {0, 0, 0},         // start point
    {0, 0, 0},         // end point
    {0, 2, 0},         // pitch/time mode
    {0, 1, 1},         // Loop
    {0, 1, 0},         // Reverse
    {0, 1, 0},         // Fx SW
};

// Level of format versions 0 and 1 to today's level.
constexpr unsigned char kLevelTable[128] = {
    0,  1,  2,  9,  14, 18, 22, 24, 27, 29, 31, 32, 34, 35, 36, 38, 39, 40, 41, 42, 43, 44, 44, 45, 46, 47,
    47, 48, 49, 49, 50, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 59, 60, 61, 62, 63, 63, 64, 65, 66, 66, 67,
    68, 68, 69, 70, 70, 71, 71, 72, 73, 73, 74, 74, 75, 75, 76, 76, 77, 78, 78, 79, 79, 79, 80, 80, 81, 81,
    82, 82, 83, 83, 84, 84, 84, 85, 85, 86, 86, 86, 87, 87, 88, 88, 88, 89, 89, 89, 90, 90, 90, 91, 91, 91,
    92, 92, 92, 93, 93, 93, 94, 94, 94, 95, 95, 95, 96, 96, 96, 96, 97, 97, 97, 98, 98, 98, 98, 101};

constexpr int kOriginalFileNameOffset = 32;
constexpr int kOriginalFileNameSize = 32;
constexpr float kPcmToFloat = 1.0f / 32768.0f;

// Code 0 stands for 48000 and is also what a rate outside this list gets.
int rateCodeOf(double rate)
{
    if (rate == 24000.0)
        return 1;
    if (rate == 12000.0)
        return 2;
    if (rate == 6000.0)
        return 3;
    return 0;
}

// The mask drops the flag bits that callers leave above the code: header byte 0x25 shifted right
// by two is 9, and 9 & 3 is 1, so 24000.
double rateOfCode(int code)
{
    constexpr double rates[4] = {48000.0, 24000.0, 12000.0, 6000.0};
    return rates[code & 3];
}

/** value x 32768, truncated toward zero and clamped to int16; NaN gives 0.
    Written without branches so that the loops below vectorise. */
inline int floatToPcm(float value)
{
    // 0.5 gives 16384, while 1.0 gives 32768 and is clamped to 32767. NaN and the limits are dealt
    // with before the cast, because converting a float that does not fit an int is undefined.
    float scaled = value * 32768.0f;
    scaled = scaled == scaled ? scaled : 0.0f;
    scaled = scaled < -32768.0f ? -32768.0f : scaled;
    scaled = scaled > 32767.0f ? 32767.0f : scaled;
    return static_cast<int>(scaled);
}

inline float pcmToFloat(const unsigned char* in)
{
    // The bytes are joined as an unsigned number first and then read as signed: 0xC0 0x00 is
    // -16384, which gives -0.5.
    const auto v = static_cast<juce::int16>(static_cast<juce::uint16>((in[0] << 8) | in[1]));
    return static_cast<float>(v) * kPcmToFloat;
}

inline void putPcm(unsigned char* out, int value)
{
    out[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    out[1] = static_cast<unsigned char>(value & 0xFF);
}

/** Interleaves frames of 1 or 2 channels into big-endian int16. */
template <int numChannels>
void packFrames(const float* const* channels, int frames, unsigned char* out)
{
    const float* left = channels[0];
    // For mono this is the left pointer again, so channels[1], which the caller passes as null, is
    // not looked at. The channel count is a template argument so that the test in the loop is
    // settled at compile time.
    const float* right = channels[numChannels - 1];
    for (int frame = 0; frame < frames; ++frame)
    {
        putPcm(out, floatToPcm(left[frame]));
        out += 2;
        if (numChannels == 2)
        {
            putPcm(out, floatToPcm(right[frame]));
            out += 2;
        }
    }
}

// The reverse of packFrames(). The input must hold two bytes per channel for each frame asked for;
// nothing is checked here.
template <int numChannels>
void unpackFrames(const unsigned char* in, int frames, float* const* channels)
{
    float* left = channels[0];
    float* right = channels[numChannels - 1];
    for (int frame = 0; frame < frames; ++frame)
    {
        left[frame] = pcmToFloat(in);
        in += 2;
        if (numChannels == 2)
        {
            right[frame] = pcmToFloat(in);
            in += 2;
        }
    }
}

/** The original file name as UTF-8, shortened by two characters at a time
    until it and its terminator fit the 32-byte field. */
juce::MemoryBlock encodeOriginalFileName(juce::String name)
{
    // Fifteen characters of three bytes each need 45 bytes and are cut to nine characters, 27
    // bytes. Dropping whole characters never splits a multi-byte sequence.
    while (name.isNotEmpty() && name.getNumBytesAsUTF8() + 1 > static_cast<size_t>(kOriginalFileNameSize))
        name = name.dropLastCharacters(2);
    return juce::MemoryBlock(name.toRawUTF8(), name.getNumBytesAsUTF8());
}

/** The instrument's names hold only characters up to 127. */
bool hasCharacterAbove127(const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        if (*p > 127)
            return true;
    }
    return false;
}

juce::String decodeOriginalFileName(const unsigned char* field)
{
    // A field that begins with 0xFF counts as no name; that byte cannot occur in UTF-8.
    if (field[0] == 0xFF)
        return {};
    int length = 0;
    // The size limit ends the scan in a field without a terminator. Text that is not valid UTF-8
    // then gives an empty name.
    while (length < kOriginalFileNameSize && field[length] != 0)
        ++length;
    const auto* text = reinterpret_cast<const char*>(field);
    if (!juce::CharPointer_UTF8::isValidString(text, length))
        return {};
    return juce::String::fromUTF8(text, length);
}
} // namespace

SampleData::SampleData()
{
    setDefaultParameters();
}

SampleData::SampleData(const SampleData& other)
    : AudioBuffer(other), Data(other), m_sampleName(other.m_sampleName),
      m_originalFileName(other.m_originalFileName), m_parameters(other.m_parameters),
      m_notConverted(other.m_notConverted)
{
}

SampleData& SampleData::operator=(const SampleData& other)
{
    if (&other == this)
        return *this;
    // Equal ids are taken to mean equal audio, which spares copying the frames. Names and
    // parameters can still differ and are copied either way.
    if (getId() != other.getId())
        AudioBuffer::assign(other);
    m_sampleName = other.m_sampleName;
    m_originalFileName = other.m_originalFileName;
    m_parameters = other.m_parameters;
    m_notConverted = other.m_notConverted;
    return *this;
}

SampleData::~SampleData() = default;

void SampleData::setDefaultParameters()
{
    m_sampleName = "INITSMPL";
    m_originalFileName.clear();
    for (int i = 0; i < kNumParameters; ++i)
        m_parameters[static_cast<size_t>(i)] = kParameterRanges[i].defaultValue;
    m_notConverted = true;
}

void SampleData::clear()
{
    // Stereo with no frames at 48000 Hz is the empty state.
    setSize(2, 0, 48000.0);
    setDefaultParameters();
}

int SampleData::getParameter(int id) const
{
    if (id < 0 || id >= kNumParameters)
        return 0;
    return m_parameters[static_cast<size_t>(id)];
}

void SampleData::setParameter(int id, int value)
{
    if (id < 0 || id >= kNumParameters)
        return;
    int min = kParameterRanges[id].min;
    int max = kParameterRanges[id].max;
    // These two limits follow the audio: with 1000 public frames an end point of 5000 becomes 999,
    // and an empty sample allows only 0. Setting the points before the audio has its size would
    // clamp them to the wrong length.
    if (id == kStartPoint || id == kEndPoint)
    {
        min = 0;
        max = juce::jmax(0, getNumPublicSamples() - 1);
    }
    m_parameters[static_cast<size_t>(id)] = juce::jlimit(min, max, value);
}

bool SampleData::isParameterEnabled(int id) const
{
    // Pitch/time mode 2 disables these two. This only reports it; setParameter() still stores
    // them.
    if (id == kSemitone || id == kTune)
        return getParameter(kPitchTimeMode) != 2;
    return true;
}

void SampleData::setSampleName(const juce::String& name)
{
    // A name with such a character is refused whole, and the current name stays.
    if (hasCharacterAbove127(name))
        return;
    m_sampleName = name.toUpperCase().substring(0, 8);
}

void SampleData::setOriginalFileName(const juce::String& name)
{
    // Sixteen characters or more become thirteen and two dots: LongDrumLoop01.wav turns into
    // LongDrumLoop0.. with fifteen characters.
    m_originalFileName = name.length() >= 16 ? name.substring(0, 13) + ".." : name;
}

int SampleData::getPackedChannels() const
{
    return juce::jlimit(0, 2, getNumChannels());
}

SampleData::PackedSampleParameter SampleData::getPackedSampleParameter() const
{
    PackedSampleParameter image;
    auto* b = image.bytes.data();
    // Bytes that no field below sets, such as 9 to 11 and 22, stay 0xFF. isSavedForm() compares
    // whole images and so depends on this filling.
    image.bytes.fill(0xFF);

    fillSpaceString(reinterpret_cast<char*>(b), m_sampleName.toRawUTF8(), 8);
    // Loop is bit 7, the pitch/time mode bits 5 and 6, reverse bit 4 and Fx SW bit 3. Loop on with
    // mode 2 gives 0xC0.
    b[8] = static_cast<unsigned char>(((getParameter(kLoop) & 1) << 7) |
                                      ((getParameter(kPitchTimeMode) & 3) << 5) |
                                      ((getParameter(kReverse) & 1) << 4) | ((getParameter(kFxSw) & 1) << 3));
    PackedBytes::putInt32(b + 12, static_cast<std::uint32_t>(getParameter(kStartPoint)));
    PackedBytes::putInt32(b + 16, static_cast<std::uint32_t>(getParameter(kEndPoint)));
    b[20] = static_cast<unsigned char>(getParameter(kDecay));
    b[21] = static_cast<unsigned char>(getParameter(kRelease));
    b[23] = static_cast<unsigned char>(getParameter(kLevel));
    b[24] = static_cast<unsigned char>(getParameter(kPan));
    // The signed values are stored with 0x40 added so that they fit an unsigned byte: semitone -24
    // becomes 0x28, and setByPackedData() subtracts it again.
    b[25] = static_cast<unsigned char>(getParameter(kSemitone) + 0x40);
    b[26] = static_cast<unsigned char>(getParameter(kTune));
    b[27] = static_cast<unsigned char>(getParameter(kVeloInt) + 0x40);

    // Zeros here, unlike the 0xFF elsewhere, supply the terminator; the encoded name takes at most
    // 31 of the 32 bytes.
    std::memset(b + kOriginalFileNameOffset, 0, kOriginalFileNameSize);
    const auto name = encodeOriginalFileName(m_originalFileName);
    if (name.getSize() > 0)
        std::memcpy(b + kOriginalFileNameOffset, name.getData(), name.getSize());
    return image;
}

SampleData::PackedSampleHeader SampleData::getPackedSampleHeader() const
{
    PackedSampleHeader image;
    auto* b = image.bytes.data();
    PackedBytes::putInt32(b, static_cast<std::uint32_t>(getPackedSampleDataSize()));
    PackedBytes::putInt16(b + 4, getParameter(kOriginalTempo));
    // Bit 5 is set once the sample is converted, bits 2 and 3 hold the rate code and bit 0 means
    // stereo. An unconverted stereo sample at 12000 Hz gives 0x09.
    b[6] = static_cast<unsigned char>((m_notConverted ? 0 : 0x20) | (rateCodeOf(getSampleRate()) << 2) |
                                      (getPackedChannels() == 2 ? 1 : 0));
    b[7] = 0xFF;
    return image;
}

int SampleData::getPackedSampleDataSize() const
{
    return getNumSamples() * getPackedChannels() * 2;
}

int SampleData::getPackedSampleData(void* buffer, int size) const
{
    const int channels = getPackedChannels();
    if (getNumSamples() == 0 || channels == 0 || buffer == nullptr || size <= 0)
        return 0;
    // Only whole frames are written: ten bytes of room for stereo take two frames, eight bytes.
    const int frames = juce::jmin(getNumSamples(), size / 2 / channels);
    return packFramesAt(static_cast<unsigned char*>(buffer), 0, frames);
}

void SampleData::setByPackedData(const PackedSampleParameter& parameter)
{
    const auto* b = parameter.bytes.data();
    // A name with a byte above 127 is passed over and the current name stays.
    if (juce::String name; PackedBytes::getAsciiName(b, name))
        setSampleName(name);

    setParameter(kLoop, (b[8] >> 7) & 1);
    setParameter(kPitchTimeMode, (b[8] >> 5) & 3);
    setParameter(kReverse, (b[8] >> 4) & 1);
    setParameter(kFxSw, (b[8] >> 3) & 1);
    // Clamped to the frames present now, so the audio must already have its new size.
    setParameter(kStartPoint, PackedBytes::getInt32(b + 12));
    setParameter(kEndPoint, PackedBytes::getInt32(b + 16));
    setParameter(kDecay, b[20]);
    setParameter(kRelease, b[21]);
    setParameter(kSemitone, b[25] - 0x40);
    setParameter(kTune, b[26]);
    setParameter(kLevel, b[23]);
    setParameter(kPan, b[24]);
    // 0xFF counts as unset and gives 0; without this case it would come out as 191 and be clamped
    // to 63.
    setParameter(kVeloInt, b[27] == 0xFF ? 0 : b[27] - 0x40);
    m_originalFileName = decodeOriginalFileName(b + kOriginalFileNameOffset);
}

void SampleData::setByPackedData(const PackedSampleHeader& header, const void* pcm, size_t size,
                                 bool reapplyParameters)
{
    const auto* b = header.bytes.data();
    const int channels = 1 + (b[6] & 1);
    const auto pcmSize = PackedBytes::getUInt32(b);
    // Halving the unsigned size keeps the largest possible count, 2147483647, within int. An
    // incomplete last frame is dropped.
    const auto frames = static_cast<int>(pcmSize / static_cast<std::uint32_t>(channels) / 2u);

    setParameter(kOriginalTempo, PackedBytes::getUInt16(b + 4));
    m_notConverted = (b[6] & 0x20) == 0;
    setSize(channels, frames, rateOfCode(b[6] >> 2), false, true);

    if (pcm != nullptr)
    {
        // Converts no more frames than the buffer holds, even when the header claims more. With
        // null PCM only the header fields and the size are taken, which is how loadFromStream()
        // uses it.
        const auto available = size / 2u / static_cast<size_t>(channels);
        const int converted = static_cast<int>(juce::jmin(static_cast<size_t>(frames), available));
        if (converted > 0)
            unpackFramesAt(static_cast<const unsigned char*>(pcm), 0, converted);
    }

    if (reapplyParameters)
    {
        // Putting the values back through setParameter() fits them to the new length: an end point
        // of 999 becomes 499 when 500 public frames remain.
        for (int i = 0; i < kNumParameters; ++i)
            setParameter(i, getParameter(i));
    }
}

void SampleData::setByPackedData(const PackedSampleParameter& parameter, const PackedSampleHeader& header,
                                 const void* pcm, size_t size)
{
    // The header comes first because it sets the frame count that limits the start and end points.
    // Nothing needs reapplying, since the parameters are replaced right after.
    setByPackedData(header, pcm, size, false);
    setByPackedData(parameter);
}

int SampleData::getStorageUsageForSize(int pcmByteSize)
{
    if (pcmByteSize <= 0)
        return 0;
    // Rounds up to whole blocks: one byte takes a full block, and an exact multiple stays as it
    // is. The sum is made in 64 bits so that a size near the int limit does not overflow.
    return static_cast<int>((static_cast<juce::int64>(pcmByteSize) + kStorageBlockSize - 1) /
                            kStorageBlockSize * kStorageBlockSize);
}

int SampleData::getStreamLength()
{
    const int pcmSize = getPackedSampleDataSize();
    // The PCM size is rounded down and its remainder comes out of the 128 fixed bytes, so the
    // padding written by saveToStream() shrinks as the remainder grows.
    return 128 + pcmSize - pcmSize % kPaddingAlignment;
}

bool SampleData::saveToStream(juce::OutputStream* stream)
{
    const int payload = getStreamLength() - ChunkWriter::getHeaderSize();
    const ChunkWriter header(getStreamId(), payload, 0, ChunkWriter::kFormatVersion, 0, 1, payload);
    if (!header.write(stream))
        throw Exception("Error_FileFailedToWriteSampleHeader");

    const auto parameter = getPackedSampleParameter();
    const auto sampleHeader = getPackedSampleHeader();
    if (!stream->write(parameter.bytes.data(), parameter.bytes.size()) ||
        !stream->write(sampleHeader.bytes.data(), sampleHeader.bytes.size()))
        throw Exception("Error_FileFailedToWriteSampleParameter");

    // Filler, PCM and padding go out through one block of whole frames at a
    // time, so that a long sample needs no second copy of itself; a short
    // one (an empty one takes just its filler and padding) gets a block of
    // its own length.
    const int channels = getPackedChannels();
    // At least 1, so that a sample without channels does not divide by zero below.
    const int frameBytes = juce::jmax(1, channels * 2);
    const int tailSize = payload - kPackedImagesSize;
    const int blockFrames = kStreamBlockSize / frameBytes;
    juce::HeapBlock<unsigned char> block(
        static_cast<size_t>(juce::jmin(kStreamBlockSize + kFillerSize + kPaddingAlignment, tailSize)));
    // The filler waits at the front of the block and goes out together with the first frames.
    int pending = kFillerSize;
    std::memset(block.get(), 0xFF, kFillerSize);
    int frame = 0;
    int written = 0;
    while (written < tailSize)
    {
        const int frames = juce::jmin(blockFrames, getNumSamples() - frame);
        if (channels > 0 && frames > 0)
        {
            pending += packFramesAt(block.get() + pending, frame, frames);
            frame += frames;
        }
        if (frame >= getNumSamples() || channels == 0)
        {
            // Whatever is left of the tail after the last frames, so that the bytes written match
            // the payload size already given in the chunk header.
            const int padding = tailSize - written - pending;
            std::memset(block.get() + pending, 0xFF, static_cast<size_t>(padding));
            pending += padding;
        }
        if (!stream->write(block.get(), static_cast<size_t>(pending)))
            throw Exception("Error_FileFailedToWriteSampleData");
        written += pending;
        pending = 0;
    }
    return true;
}

bool SampleData::loadFromStream(juce::InputStream* stream)
{
    ChunkReader chunk;
    if (!chunk.read(stream, getStreamId()))
        throw Exception("Error_FileFailedToReadSampleHeader");

    const juce::int64 payloadSize = chunk.getPayloadSize();
    PackedSampleParameter parameter;
    PackedSampleHeader sampleHeader;
    SampleData loaded;
    {
        // Reads through this view cannot run past the chunk's payload into what follows.
        juce::SubregionStream payload(stream, chunk.getPayloadStart(), payloadSize, false);
        if (payload.read(parameter.bytes.data(), kPackedParameterSize) != kPackedParameterSize ||
            payload.read(sampleHeader.bytes.data(), kPackedHeaderSize) != kPackedHeaderSize)
            throw Exception("Error_FileFailedToReadSampleParameter");

        unsigned char filler[kFillerSize];
        const auto pcmSize = PackedBytes::getUInt32(sampleHeader.bytes.data());
        // The size is checked against the payload and the bytes there before
        // anything is allocated.
        if (payload.read(filler, kFillerSize) != kFillerSize ||
            static_cast<juce::int64>(pcmSize) > payloadSize - kPackedImagesSize - kFillerSize ||
            static_cast<juce::int64>(pcmSize) > ChunkReader::getBytesRemaining(&payload))
            throw Exception("Error_FileFailedToReadSampleData");

        // The PCM is read and converted a block of whole frames at a time
        // into a sample of its own, which takes this one's place only when
        // every byte came.
        loaded.setByPackedData(sampleHeader, nullptr, 0, false);
        // The header has just set one or two channels, so this is at least 2 and the division
        // below is sound.
        const int frameBytes = loaded.getNumChannels() * 2;
        const int frames = loaded.getNumSamples();
        const int blockFrames = kStreamBlockSize / frameBytes;
        // The extra byte keeps the allocation from being empty when there are no frames.
        juce::HeapBlock<unsigned char> block(
            static_cast<size_t>(juce::jmin(frames, blockFrames) * frameBytes + 1));
        for (int frame = 0; frame < frames;)
        {
            const int count = juce::jmin(blockFrames, frames - frame);
            const int bytes = count * frameBytes;
            if (payload.read(block.get(), bytes) != bytes)
                throw Exception("Error_FileFailedToReadSampleData");
            loaded.unpackFramesAt(block.get(), frame, count);
            frame += count;
        }
    }
    if (!chunk.isPayloadComplete(stream))
        throw Exception("Error_FileFailedToReadSampleData");

    // Old values are brought to today's form before they are applied, and applied only now that
    // the sample has its frames for the start and end points.
    convertParameters(parameter, chunk.getVersion());
    loaded.setByPackedData(parameter);
    loaded.modified();
    // Comes after the checks that can throw, so a broken file does not alter this sample.
    takeFrom(loaded);
    stream->setPosition(chunk.getChunkEnd());
    return true;
}

// Exchanges the audio but copies the rest: other ends up with this sample's former audio beside
// its own parameters, so it should be one that is about to be discarded.
void SampleData::takeFrom(SampleData& other)
{
    swapAudio(other);
    m_sampleName = other.m_sampleName;
    m_originalFileName = other.m_originalFileName;
    m_parameters = other.m_parameters;
    m_notConverted = other.m_notConverted;
}

int SampleData::packFramesAt(unsigned char* out, int frame, int frames) const
{
    const int channels = getPackedChannels();
    // The caller keeps frame + frames within the sample and leaves room for the returned number of
    // bytes.
    const float* pointers[2] = {getReadPointer(0, frame), channels == 2 ? getReadPointer(1, frame) : nullptr};
    if (channels == 2)
        packFrames<2>(pointers, frames, out);
    else
        packFrames<1>(pointers, frames, out);
    return frames * channels * 2;
}

void SampleData::unpackFramesAt(const unsigned char* in, int frame, int frames)
{
    float* pointers[2] = {getWritePointer(0, frame),
                          getNumChannels() == 2 ? getWritePointer(1, frame) : nullptr};
    if (getNumChannels() == 2)
        unpackFrames<2>(in, frames, pointers);
    else
        unpackFrames<1>(in, frames, pointers);
}

// Tells whether saving would reproduce these two images. The header is checked field by field, the
// parameters by unpacking and packing them again: a level byte of 200 is clamped to 127, so the
// images differ and the answer is false.
bool SampleData::isSavedForm(const PackedSampleParameter& parameter, const PackedSampleHeader& header)
{
    const auto* h = header.bytes.data();
    const int channels = 1 + (h[6] & 1);
    const auto pcmSize = PackedBytes::getUInt32(h);
    const auto tempo = PackedBytes::getUInt16(h + 4);
    const auto& tempoRange = kParameterRanges[kOriginalTempo];
    // The header packer writes the not-converted flag, the rate code and the
    // channel bit and nothing else in byte 6.
    if (pcmSize > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ||
        pcmSize % static_cast<std::uint32_t>(channels * 2) != 0 || tempo < tempoRange.min ||
        tempo > tempoRange.max || (h[6] & ~0x2D) != 0 || h[7] != 0xFF)
        return false;

    // The start and end points depend on the frames only: a sample of that
    // many frames without channels holds no audio.
    SampleData probe;
    probe.setSize(0, static_cast<int>(pcmSize / static_cast<std::uint32_t>(channels) / 2u), 48000.0);
    probe.setByPackedData(parameter);
    return probe.getPackedSampleParameter().bytes == parameter.bytes;
}

// Brings the parameter image of an older format up to date in place. The steps add up: version 0
// gets all three, version 1 the last two, version 2 only the last, and later versions pass
// unchanged.
void SampleData::convertParameters(PackedSampleParameter& parameter, int formatVersion)
{
    auto* b = parameter.bytes.data();
    if (formatVersion == 0)
    {
        // 0x40 stands for semitone 0, and in the next byte for tune 64, the default of both.
        b[25] = 0x40;
        b[26] = 0x40;
    }
    // Level 3 becomes 9. The limit keeps a byte above 127 inside the table, where it takes the
    // last entry, 101.
    if (formatVersion == 0 || formatVersion == 1)
        b[23] = kLevelTable[juce::jmin<int>(b[23], 127)];
    // Sets the velocity intensity to 0, whatever the old byte held.
    if (formatVersion >= 0 && formatVersion <= 2)
        b[27] = 0x40;
}
