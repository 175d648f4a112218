#pragma once

#include <atomic>
#include <functional>
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>
#include <vector>

#include "common/AudioEngine/PeakHold.h"

class AudioPlayerBase;
class AudioPreferences;
class CRealTimeFsConverterPcmOutput;
class PcmRingBuffer;
class PreviewPlayer;
class SamplePlayer;

/** The computer's audio output: opens one device from the stored settings,
    mixes the sample player and the preview player at 48000 Hz, converts the
    mix in real time to the device's rate and feeds the device through a
    ring buffer.

    Everything the audio thread uses is made in audioDeviceAboutToStart, for
    the device's largest block; the callback allocates nothing, takes no lock
    of the message thread's, and renders a longer callback in sub-blocks. */
class AudioEngine : public juce::AudioIODeviceCallback
{
public:
    using DeviceTypeList = std::vector<std::unique_ptr<juce::AudioIODeviceType>>;
    /** Makes the device types the engine chooses from. */
    using DeviceTypeFactory = std::function<DeviceTypeList()>;

    static constexpr int kInternalRate = 48000;
    static constexpr float kMixGain = 0.7f;

    /** The platform's types: ALSA and JACK. */
    static DeviceTypeList createDefaultDeviceTypes();

    /** Scans the types once. The settings are the given ones (the
        application hands in the preferences' own), else the engine's own;
        given ones must outlive the engine. */
    explicit AudioEngine(DeviceTypeFactory factory = createDefaultDeviceTypes,
                         AudioPreferences* settings = nullptr);
    ~AudioEngine() override;

    /** Opens the device the settings select: empty on success (or when they
        select no device), else the text key of the failure. Without a device
        the players stop and refuse to play until one starts. */
    juce::String start();
    /** The device's own words about why the last start or change failed to
        open it; empty when it opened or gave none. */
    const juce::String& getLastDeviceError() const { return m_lastDeviceError; }
    /** Stops, closes and deletes the device, if any. */
    void stop();

    juce::String changeBufferSize(int size);
    juce::String changeSampleRate(double rate);
    juce::String changeOutputChannel(int pair);
    juce::String changeDeviceName(const juce::String& name);
    juce::String changeDeviceType(const juce::String& type);
    juce::String reopenAudioDevice();

    juce::Array<double> getSampleRates();
    juce::Array<int> getBufferSizes();
    juce::StringArray getOutputChannels();
    juce::StringArray getDeviceNames(int typeIndex) const;
    const juce::StringArray& getDeviceTypeNames() const { return m_deviceTypeNames; }
    juce::AudioIODevice* getDevice() const { return m_device.get(); }

    SamplePlayer* getSamplePlayer() const { return m_samplePlayer.get(); }
    PreviewPlayer* getPreviewPlayer() const { return m_previewPlayer.get(); }

    /** The held peak of output channel 0 or 1 in dB, reset to -60; -60 for any other channel. */
    float getPeakLevel(int channel);

    static bool isPowerOfTwo(int n);

    /** The type a default setting picks: the first of "ALSA" and "JACK" whose
        scan found an output device, else "ALSA". */
    static juce::String chooseDefaultTypeName(const juce::StringArray& typeNames,
                                              const std::vector<juce::StringArray>& namesPerType);

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceStopped() override {}

private:
    juce::String openDevice();
    AudioPreferences& settings() const;
    double chooseDefaultRate() const;
    void renderBlock(float* const* outputs, int numOutputs, int n);
    void preparePlayBuffer(int n);

    std::unique_ptr<juce::TimeSliceThread> m_readAheadThread;
    std::unique_ptr<PreviewPlayer> m_previewPlayer;
    std::unique_ptr<SamplePlayer> m_samplePlayer;
    AudioPlayerBase* m_players[2] = {};
    std::unique_ptr<juce::AudioIODevice> m_device;
    std::unique_ptr<CRealTimeFsConverterPcmOutput> m_rateConverter;
    std::unique_ptr<PcmRingBuffer> m_ringBuffer;
    double m_deviceSampleRate = 0.0;
    DeviceTypeList m_deviceTypes;
    juce::StringArray m_deviceTypeNames;
    std::vector<juce::StringArray> m_deviceNamesPerType;
    juce::Array<int> m_bufferSizes;
    juce::Array<double> m_sampleRates;
    juce::StringArray m_outputChannelNames;
    juce::String m_lastDeviceError;
    PeakHold m_peaks[2];
    std::atomic<bool> m_hasPeaks{false};

    AudioPreferences* m_settings;
    std::unique_ptr<AudioPreferences> m_ownSettings;

    // The audio thread's working memory, sized in audioDeviceAboutToStart.
    int m_deviceRate = 0; // truncated; 0 renders silence
    int m_announcedBlock = 0;
    juce::AudioBuffer<float> m_mix;
    juce::AudioBuffer<float> m_scratch;
    juce::AudioBuffer<float> m_converted;
    juce::AudioBuffer<float> m_discard;
    float* m_mixChannels[2] = {};
    float* m_scratchChannels[2] = {};
    float* m_convertedChannels[2] = {};

    JUCE_DECLARE_NON_COPYABLE(AudioEngine)
};
