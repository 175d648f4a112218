/*
 * Stands in for JUCE's audio device layer, so that a test chooses the rates, the buffer sizes, the
 * errors and the moment of each callback. fakeTypes builds the factory an AudioEngine takes; the
 * FakeDeviceType objects it yields make FakeAudioDevice objects from their specs. A device keeps
 * the callback given to start, and render or renderInto passes blocks to it on the calling thread.
 * The open log and the last-device pointer are optional, belong to the test and must outlive the
 * types and devices that write to them.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>
#include <vector>

#include "common/AudioEngine/AudioEngine.h"

namespace vxtest
{
/** What a fake device offers and how it answers. */
struct FakeDeviceSpec
{
    juce::String name = "Fake Out";
    juce::Array<double> rates{44100.0, 48000.0};
    juce::Array<int> bufferSizes{64, 128, 256, 512};
    int defaultBufferSize = 512;
    juce::StringArray outputs{"Out 1", "Out 2"};
    // A text here makes open fail and return it.
    juce::String openError;
    // Makes the current rate read 0 even though the open succeeded.
    bool reportsZeroRate = false;
    bool hasControlPanel = false;
    /** What the control panel answers: true when its settings were changed. */
    bool controlPanelResult = false;
};

/** Every open the fake devices saw. */
struct FakeOpenLog
{
    struct Open
    {
        juce::String device;
        juce::BigInteger outputs;
        double rate;
        int bufferSize;
    };
    // Refused opens are listed too, because the device logs the request before it looks at
    // openError.
    std::vector<Open> opens;
    int controlPanelsShown = 0;
};

/** A device that renders only when a test asks it to, on the test's thread. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice(const FakeDeviceSpec& spec, const juce::String& type, FakeOpenLog* log)
        : juce::AudioIODevice(spec.name, type), m_spec(spec), m_log(log)
    {
    }
    // Closing also stops, so a callback that is still registered hears audioDeviceStopped before
    // the device goes away.
    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return m_spec.outputs; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return m_spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return m_spec.bufferSizes; }
    int getDefaultBufferSize() override { return m_spec.defaultBufferSize; }

    juce::String open(const juce::BigInteger&, const juce::BigInteger& outputs, double rate,
                      int size) override
    {
        if (m_log != nullptr)
            m_log->opens.push_back({getName(), outputs, rate, size});
        // A refused open returns before any state changes, so the device stays closed and a later
        // start does nothing.
        if (m_spec.openError.isNotEmpty())
            return m_spec.openError;
        // The requested rate and size are taken as they come, without a check against the lists in
        // the spec.
        m_outputs = outputs;
        m_rate = rate;
        m_size = size;
        m_open = true;
        return {};
    }
    void close() override
    {
        stop();
        m_open = false;
    }
    bool isOpen() override { return m_open; }
    void start(juce::AudioIODeviceCallback* callback) override
    {
        // There is no error to return here: a start on a closed device is dropped, and isPlaying
        // stays false.
        if (callback == nullptr || !m_open)
            return;
        // The callback is prepared before it is stored, so isPlaying still answers false while
        // audioDeviceAboutToStart runs.
        callback->audioDeviceAboutToStart(this);
        m_callback = callback;
    }
    void stop() override
    {
        // The check lets stop be repeated, as when close follows a stop: the second call notifies
        // no one.
        if (m_callback != nullptr)
            m_callback->audioDeviceStopped();
        m_callback = nullptr;
    }
    bool isPlaying() override { return m_callback != nullptr; }
    juce::String getLastError() override { return {}; }
    bool hasControlPanel() const override { return m_spec.hasControlPanel; }
    bool showControlPanel() override
    {
        if (m_log != nullptr)
            ++m_log->controlPanelsShown;
        return m_spec.controlPanelResult;
    }
    int getCurrentBufferSizeSamples() override { return m_size; }
    double getCurrentSampleRate() override { return m_spec.reportsZeroRate ? 0.0 : m_rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return m_outputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One callback of n frames into the given number of output channels. */
    void render(std::vector<std::vector<float>>& outputs, int n)
    {
        std::vector<float*> pointers;
        for (auto& channel : outputs)
        {
            // A resize to the same length keeps the old frames, so whatever the callback leaves
            // unwritten still holds the previous block.
            channel.resize(static_cast<size_t>(n));
            pointers.push_back(channel.data());
        }
        renderInto(pointers.data(), static_cast<int>(pointers.size()), n);
    }

    /** One callback into caller-owned channels; allocates nothing. */
    void renderInto(float* const* outputs, int numOutputs, int n)
    {
        // Without a callback the outputs are left untouched, not cleared.
        if (m_callback != nullptr)
            m_callback->audioDeviceIOCallbackWithContext(nullptr, 0, outputs, numOutputs, n, {});
    }

private:
    FakeDeviceSpec m_spec;
    FakeOpenLog* m_log;
    juce::BigInteger m_outputs;
    double m_rate = 0.0;
    int m_size = 0;
    bool m_open = false;
    // Not owned. This pointer alone decides whether the device counts as playing and whether a
    // render does anything.
    juce::AudioIODeviceCallback* m_callback = nullptr;
};

/** A type with a fixed list of fake devices; it keeps a pointer to the last device it made. */
class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType(const juce::String& name, std::vector<FakeDeviceSpec> devices, FakeOpenLog* log,
                   FakeAudioDevice** lastCreated)
        : juce::AudioIODeviceType(name), m_devices(std::move(devices)), m_log(log), m_lastCreated(lastCreated)
    {
    }
    void scanForDevices() override { m_scanned = true; }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        juce::StringArray names;
        // Before a scan the list is empty, as it is whenever input names are asked for.
        if (!wantInputNames && m_scanned)
            for (const auto& d : m_devices)
                names.add(d.name);
        return names;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool) const override
    {
        // The lookup goes by name, not by object: specs that share a name share the first index,
        // and before a scan the answer is -1.
        return device != nullptr ? getDeviceNames(false).indexOf(device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String&) override
    {
        // The first spec with the name wins, and an unknown name gives null. Unlike
        // getDeviceNames, this does not depend on a scan. The caller owns the new device, so the
        // pointer stored in m_lastCreated dangles once that owner deletes it.
        for (const auto& d : m_devices)
            if (d.name == outputName)
            {
                auto* device = new FakeAudioDevice(d, getTypeName(), m_log);
                if (m_lastCreated != nullptr)
                    *m_lastCreated = device;
                return device;
            }
        return nullptr;
    }

private:
    std::vector<FakeDeviceSpec> m_devices;
    FakeOpenLog* m_log;
    FakeAudioDevice** m_lastCreated;
    bool m_scanned = false;
};

/** A factory of fake types: each entry a type name and its devices. */
inline AudioEngine::DeviceTypeFactory
fakeTypes(std::vector<std::pair<juce::String, std::vector<FakeDeviceSpec>>> types, FakeOpenLog* log = nullptr,
          FakeAudioDevice** lastCreated = nullptr)
{
    // The specs are captured by value, so the factory can be called repeatedly after its arguments
    // are gone, and each call builds fresh types. The log and lastCreated are captured as bare
    // pointers.
    return [types, log, lastCreated]
    {
        AudioEngine::DeviceTypeList list;
        for (const auto& [name, devices] : types)
            list.push_back(std::make_unique<FakeDeviceType>(name, devices, log, lastCreated));
        return list;
    };
}
} // namespace vxtest
