/*
 * Opens an output device from the stored preferences and feeds it the sum of two players. The
 * players render at kInternalRate; their mix is scaled, converted to the device rate and queued in
 * a ring buffer, from which the device callback takes the frames it needs. The change methods stop
 * the device, alter the preferences and start again, so the setup itself stays in openDevice().
 * Starting the device leads to audioDeviceAboutToStart(), which must size the buffers before the
 * first block is rendered.
 */
#include "common/AudioEngine/AudioEngine.h"

#include <algorithm>

#include "common/AudioEngine/AudioPreferences.h"
#include "common/AudioEngine/PcmRingBuffer.h"
#include "common/AudioEngine/PreviewPlayer.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "library/audioconv/CPcmUtil.h"
#include "library/audioconv/CRealTimeFsConverterPcmOutput.h"

namespace
{
const char* const kNotFoundDeviceType = "Error_AudioNotFoundDeviceType";
const char* const kFailedToCreate = "Error_AudioFailedToCreateAudioDevice";
const char* const kFailedToOpen = "Error_AudioFailedToOpenAudioDevice";
} // namespace

AudioEngine::DeviceTypeList AudioEngine::createDefaultDeviceTypes()
{
    // JUCE hands over raw pointers that the list then owns; a type not built into it comes back
    // null and is left out.
    DeviceTypeList types;
    if (auto* alsa = juce::AudioIODeviceType::createAudioIODeviceType_ALSA())
        types.emplace_back(alsa);
    if (auto* jack = juce::AudioIODeviceType::createAudioIODeviceType_JACK())
        types.emplace_back(jack);
    return types;
}

AudioEngine::AudioEngine(DeviceTypeFactory factory, AudioPreferences* preferences)
    : m_readAheadThread(std::make_unique<juce::TimeSliceThread>("PreviewReadAhead")), m_settings(preferences),
      m_ownSettings(std::make_unique<AudioPreferences>())
{
    // The read-ahead runs before any file is set, and stops after the preview chain is gone.
    m_readAheadThread->startThread();
    m_samplePlayer = std::make_unique<SamplePlayer>();
    m_previewPlayer = std::make_unique<PreviewPlayer>(*m_readAheadThread);
    m_players[0] = m_samplePlayer.get();
    m_players[1] = m_previewPlayer.get();

    if (factory)
        m_deviceTypes = factory();
    // The type, its name and its device names share one index in three lists, which openDevice()
    // relies on. JUCE requires the scan before device names are asked for.
    for (auto& type : m_deviceTypes)
    {
        type->scanForDevices();
        m_deviceTypeNames.add(type->getTypeName());
        m_deviceNamesPerType.push_back(type->getDeviceNames(false));
    }
}

AudioEngine::~AudioEngine()
{
    // The device goes first, because its callback reaches the players through plain pointers in
    // m_players.
    stop();
    m_previewPlayer.reset();
    m_samplePlayer.reset();
    m_readAheadThread->stopThread(10000);
}

AudioPreferences& AudioEngine::settings() const
{
    return m_settings != nullptr ? *m_settings : *m_ownSettings;
}

juce::String AudioEngine::chooseDefaultTypeName(const juce::StringArray& typeNames,
                                                const std::vector<juce::StringArray>& namesPerType)
{
    // The first type with at least one output device wins, so JACK is chosen only when ALSA has
    // none. With neither, "ALSA" is still returned and openDevice() deals with the outcome.
    for (const auto* wanted : {"ALSA", "JACK"})
    {
        const int index = typeNames.indexOf(wanted);
        if (index >= 0 && static_cast<size_t>(index) < namesPerType.size() &&
            !namesPerType[static_cast<size_t>(index)].isEmpty())
            return wanted;
    }
    return "ALSA";
}

double AudioEngine::chooseDefaultRate() const
{
    if (m_device == nullptr)
        return kInternalRate;
    const auto rates = m_device->getAvailableSampleRates();
    // 48000 is preferred, then 44100, then the first rate listed: a device offering 32000 and
    // 96000 gets 32000.
    for (const double wanted : {48000.0, 44100.0})
        if (rates.contains(wanted))
            return wanted;
    return rates.isEmpty() ? kInternalRate : rates[0];
}

juce::String AudioEngine::start()
{
    const auto key = openDevice();
    if (m_device == nullptr)
    {
        // Nothing will render: a play under way ends, and none starts until a device does.
        m_samplePlayer->releaseDevice();
        m_previewPlayer->releaseDevice();
    }
    return key;
}

juce::String AudioEngine::openDevice()
{
    stop();
    m_lastDeviceError.clear();
    m_bufferSizes.clear();
    m_sampleRates.clear();
    m_outputChannelNames.clear();

    auto& prefs = settings();
    const juce::String wantedType = prefs.isDefaultDeviceType()
                                        ? chooseDefaultTypeName(m_deviceTypeNames, m_deviceNamesPerType)
                                        : prefs.getDeviceType();
    const int typeIndex = m_deviceTypeNames.indexOf(wantedType);
    if (typeIndex < 0)
        return kNotFoundDeviceType;
    auto& type = *m_deviceTypes[static_cast<size_t>(typeIndex)];

    juce::String deviceName = prefs.getDeviceName();
    // An empty name not marked as default means that no device is chosen yet. That is the state
    // changeDeviceType() leaves, so a type change ends here without an error and without a device.
    if (!prefs.isDefaultDeviceName() && deviceName.isEmpty())
        return {};
    if (prefs.isDefaultDeviceName())
    {
        const auto names = type.getDeviceNames(false);
        deviceName = names[type.getDefaultDeviceIndex(false)];
    }

    m_device.reset(type.createDevice(deviceName, {}));
    if (m_device == nullptr)
        return kFailedToCreate;

    const int outputs = m_device->getOutputChannelNames().size();
    int pair = prefs.isDefaultOutputChannelIndex() ? 0 : prefs.getOutputChannelIndex();
    // A stored pair beyond the device's outputs falls back to its last pair.
    pair = std::clamp(pair, 0, std::max(0, outputs / 2 - 1));
    const int bufferSize =
        prefs.isDefaultBufferSize() ? m_device->getDefaultBufferSize() : prefs.getBufferSize();
    const double rate = prefs.isDefaultSampleRate() ? chooseDefaultRate() : prefs.getSampleRate();

    // A pair covers two neighbouring outputs. With 8 outputs a stored pair of 5 is clamped to 3,
    // which sets bits 6 and 7; a device with one output gets bit 0 alone.
    juce::BigInteger outputSet;
    if (outputs == 1)
        outputSet.setBit(0);
    else
        outputSet.setRange(2 * pair, 2, true);
    const auto error = m_device->open(juce::BigInteger(), outputSet, rate, bufferSize);
    // A device without a rate (JACK without a client reports 0) can't be fed.
    if (error.isNotEmpty() || !m_device->isOpen() || m_device->getCurrentSampleRate() < 1.0)
    {
        if (m_device->isOpen())
            m_device->close();
        m_device.reset();
        m_lastDeviceError = error.trim();
        return kFailedToOpen;
    }

    // Reset before the device starts, since the callback updates the peaks from then on.
    for (auto& peak : m_peaks)
        peak.reset();
    m_hasPeaks = true;
    m_device->start(this);

    // The choices in use are written back with their default flags unchanged, so a default is
    // chosen afresh at the next open. This is reached only after a successful open; a failed one
    // leaves the preferences as they were.
    prefs.setDeviceType(prefs.isDefaultDeviceType(), wantedType);
    prefs.setDeviceName(prefs.isDefaultDeviceName(), deviceName);
    prefs.setBufferSize(prefs.isDefaultBufferSize(), m_device->getCurrentBufferSizeSamples());
    prefs.setOutputChannelIndex(prefs.isDefaultOutputChannelIndex(), pair);
    prefs.setSampleRate(prefs.isDefaultSampleRate(), rate);
    return {};
}

void AudioEngine::stop()
{
    if (m_device == nullptr)
        return;
    // The callback must have ended before the device is closed and destroyed.
    if (m_device->isPlaying())
        m_device->stop();
    if (m_device->isOpen())
        m_device->close();
    m_device.reset();
}

juce::String AudioEngine::changeBufferSize(int size)
{
    stop();
    settings().setBufferSize(false, size);
    return start();
}

juce::String AudioEngine::changeSampleRate(double rate)
{
    auto& prefs = settings();
    if (rate == prefs.getSampleRate())
        return {};
    stop();
    prefs.setSampleRate(false, rate);
    // Back to the default, so the device picks its own buffer size for the new rate.
    prefs.setBufferSize(true, 0);
    return start();
}

juce::String AudioEngine::changeOutputChannel(int pair)
{
    stop();
    settings().setOutputChannelIndex(false, pair);
    return start();
}

juce::String AudioEngine::changeDeviceName(const juce::String& name)
{
    stop();
    auto& prefs = settings();
    prefs.setDeviceName(false, name);
    // Pair, buffer size and rate were chosen for the previous device, so they return to their
    // defaults.
    prefs.setOutputChannelIndex(true, 0);
    prefs.setBufferSize(true, 0);
    prefs.setSampleRate(true, kInternalRate);
    return start();
}

juce::String AudioEngine::changeDeviceType(const juce::String& type)
{
    stop();
    auto& prefs = settings();
    prefs.setDeviceType(false, type);
    // Empty but not default: openDevice() then waits for changeDeviceName() to supply a name.
    prefs.setDeviceName(false, {});
    prefs.setOutputChannelIndex(true, 0);
    prefs.setBufferSize(true, 0);
    prefs.setSampleRate(true, kInternalRate);
    return start();
}

juce::String AudioEngine::reopenAudioDevice()
{
    return start();
}

juce::Array<double> AudioEngine::getSampleRates()
{
    m_sampleRates.clear();
    if (m_device != nullptr)
        m_sampleRates = m_device->getAvailableSampleRates();
    return m_sampleRates;
}

juce::Array<int> AudioEngine::getBufferSizes()
{
    m_bufferSizes.clear();
    if (m_device == nullptr)
        return m_bufferSizes;
    const auto sizes = m_device->getAvailableBufferSizes();
    // A single offered size is replaced by the device's default. Otherwise sizes below 32 are
    // dropped, so 16, 32 and 64 become 32 and 64.
    if (sizes.size() == 1)
        m_bufferSizes.add(m_device->getDefaultBufferSize());
    else
        for (const int size : sizes)
            if (size > 31)
                m_bufferSizes.add(size);
    return m_bufferSizes;
}

juce::StringArray AudioEngine::getOutputChannels()
{
    m_outputChannelNames.clear();
    if (m_device == nullptr)
        return m_outputChannelNames;
    const auto names = m_device->getOutputChannelNames();
    // Entry i names the outputs that openDevice() enables for pair i. An odd last output is left
    // out: five names give two entries, one name gives none.
    for (int i = 0; i + 1 < names.size(); i += 2)
        m_outputChannelNames.add(names[i] + " / " + names[i + 1]);
    return m_outputChannelNames;
}

juce::StringArray AudioEngine::getDeviceNames(int typeIndex) const
{
    return typeIndex >= 0 && static_cast<size_t>(typeIndex) < m_deviceNamesPerType.size()
               ? m_deviceNamesPerType[static_cast<size_t>(typeIndex)]
               : juce::StringArray();
}

float AudioEngine::getPeakLevel(int channel)
{
    if (!m_hasPeaks || (channel != 0 && channel != 1))
        return PeakHold::kFloor;
    return m_peaks[channel].takeAndReset();
}

bool AudioEngine::isPowerOfTwo(int n)
{
    // Subtracting 1 flips the lowest set bit and the zeros under it, so only a single-bit number
    // gives 0: 8 & 7 is 0, 12 & 11 is 8.
    return n > 0 && (n & (n - 1)) == 0;
}

void AudioEngine::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    m_deviceSampleRate = device->getCurrentSampleRate();
    const int block = std::max(1, device->getCurrentBufferSizeSamples());
    // A rate below 1 becomes 0, which makes renderBlock() leave the output silent.
    m_deviceRate = m_deviceSampleRate >= 1.0 ? static_cast<int>(m_deviceSampleRate) : 0;
    m_announcedBlock = block;
    m_ringBuffer = std::make_unique<PcmRingBuffer>(block + 2048, 2);
    m_rateConverter = std::make_unique<CRealTimeFsConverterPcmOutput>(2);
    // Kept at 1 or more because it is a divisor below.
    const int r = std::max(1, m_deviceRate);
    m_rateConverter->SetSampleRates(kInternalRate, static_cast<std::uint32_t>(r));
    m_rateConverter->Reset();

    // The largest refill: a block and 100 device frames at 48000 Hz, and the
    // converter's output for it.
    const juce::int64 worstCount =
        static_cast<juce::int64>(block) * kInternalRate / r + 100LL * kInternalRate / r + 8;
    // With an internal rate of 48000, a block of 512 at 44100 Hz gives worstCount 557 + 108 + 8 =
    // 673 and worstConverted max(712, 620) = 712. The products are 64-bit because a large block
    // times the rate could overflow an int.
    const juce::int64 worstConverted = std::max<juce::int64>(block + 200, worstCount * r / kInternalRate + 2);
    m_mix.setSize(2, static_cast<int>(worstCount), false, true, false);
    m_scratch.setSize(2, static_cast<int>(worstCount), false, true, false);
    m_converted.setSize(2, static_cast<int>(worstConverted), false, true, false);
    m_discard.setSize(1, block, false, true, false);
    for (int c = 0; c < 2; ++c)
    {
        // These pointers are valid only until the buffers are resized, so a new setSize() has to
        // be followed by this loop.
        m_mixChannels[c] = m_mix.getWritePointer(c);
        m_scratchChannels[c] = m_scratch.getWritePointer(c);
        m_convertedChannels[c] = m_converted.getWritePointer(c);
    }

    const int playerBlock = static_cast<int>(static_cast<juce::int64>(block) * kInternalRate / r);
    // One refill can ask for more than playerBlock: in the example above 664 frames against 557.
    // The preview player is therefore given the larger bound.
    m_previewPlayer->setMaximumBlockSize(static_cast<int>(worstCount));
    for (auto* player : m_players)
        player->prepareToStart(kInternalRate, playerBlock);
}

// Tops up the ring buffer when it holds fewer than n device frames. The amount is counted in
// internal-rate frames, and a nearly empty buffer gets 100 device frames extra to cover what
// rounding down loses. For n = 512 at 44100 Hz and an internal rate of 48000, that is 557 + 108 =
// 665, cut to 664, which yields about 610 device frames.
void AudioEngine::preparePlayBuffer(int n)
{
    const int ready = m_ringBuffer->getNumReadReadySamples();
    if (ready >= n)
        return;
    const int r = m_deviceRate;
    int count = static_cast<int>(static_cast<juce::int64>(n) * kInternalRate / r);
    if (ready <= 99)
        count += 100 * kInternalRate / r;
    count -= count % 8;
    // Held to the size of the mix buffers, again as a multiple of 8.
    count = std::min(count, m_mix.getNumSamples() - m_mix.getNumSamples() % 8);
    if (count <= 0)
        return;

    for (auto* channel : m_mixChannels)
        juce::FloatVectorOperations::clear(channel, count);
    for (auto* player : m_players)
    {
        if (player == nullptr || !player->isPlaying())
            continue;
        // Both players use the same scratch buffers, so each result is added to the mix before the
        // next player runs.
        player->process(m_scratchChannels, 2, count);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::add(m_mixChannels[c], m_scratchChannels[c], count);
    }
    for (auto* channel : m_mixChannels)
        juce::FloatVectorOperations::multiply(channel, kMixGain, count);
    // Takes count frames at the internal rate and returns how many it produced at the device rate;
    // the two usually differ.
    const auto written =
        m_rateConverter->Process(m_mixChannels, m_convertedChannels, static_cast<std::uint32_t>(count));
    m_ringBuffer->write(m_convertedChannels,
                        std::min(static_cast<int>(written), m_converted.getNumSamples()));
}

void AudioEngine::renderBlock(float* const* outputs, int numOutputs, int n)
{
    if (m_ringBuffer == nullptr || m_deviceRate <= 0)
        return;
    preparePlayBuffer(n);
    // Too few frames even after the refill: the block stays silent, as the callback has zeroed it,
    // and the queued frames wait for the next call.
    if (m_ringBuffer->getNumReadReadySamples() < n)
        return;
    // The ring buffer is read as two channels, so with one output the second goes to m_discard.
    // That buffer is one announced block long, which is why n must not exceed m_announcedBlock.
    float* destinations[2] = {outputs[0], numOutputs > 1 ? outputs[1] : m_discard.getWritePointer(0)};
    m_ringBuffer->read(destinations, n);
}

void AudioEngine::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                   int numOutputs, int numSamples,
                                                   const juce::AudioIODeviceCallbackContext&)
{
    const int n = std::max(0, numSamples);
    float* collected[2] = {};
    int numCollected = 0;
    for (int c = 0; c < numOutputs; ++c)
    {
        if (outputs[c] == nullptr)
            continue;
        // Silence comes first, so outputs beyond the first two and blocks that cannot be rendered
        // carry no leftover data.
        std::fill(outputs[c], outputs[c] + n, 0.0f);
        if (numCollected < 2)
            collected[numCollected++] = outputs[c];
    }
    if (numCollected == 0)
        return;

    // A device may ask for more frames than it announced, but the buffers are sized for the
    // announced block. With 512 announced, a request for 1200 is rendered as 512, 512 and 176.
    const int step = std::max(1, m_announcedBlock);
    for (int offset = 0; offset < n; offset += step)
    {
        float* block[2] = {collected[0] + offset, numCollected > 1 ? collected[1] + offset : nullptr};
        renderBlock(block, numCollected, std::min(step, n - offset));
    }

    // Measured over the whole request after rendering, so the level is that of the signal handed
    // to the device, mix gain included. With one output only the first peak is updated.
    if (m_hasPeaks)
        for (int c = 0; c < numCollected; ++c)
            m_peaks[c].hold(CPcmUtil::GetPeakLeveldB(collected[c], static_cast<std::uint32_t>(n)));
}
