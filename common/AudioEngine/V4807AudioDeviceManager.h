#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

#include "common/AudioEngine/AudioEngine.h"
#include "library/tbx/CTBXSingleton.h"

/** A second, simpler holder of one output device, kept for the whole run.
    It is created and destroyed with the application and opens no device on
    its own. */
class V4807AudioDeviceManager : public CTBXSingleton<V4807AudioDeviceManager>
{
public:
    explicit V4807AudioDeviceManager(
        AudioEngine::DeviceTypeFactory factory = AudioEngine::createDefaultDeviceTypes);
    virtual ~V4807AudioDeviceManager();

    /** Opens the held device with outputs 0 and 1 at 48000 Hz; false without a device or on an error. */
    bool open(int bufferSize);
    void close();

    /** Creates the named device of the named type; when either is not found,
        the default device of the default type. False when none could be created. */
    bool changeDevice(const juce::String& typeName, const juce::String& deviceName);

    juce::AudioIODevice* getDevice() const { return m_device.get(); }

private:
    AudioEngine::DeviceTypeFactory m_factory;
    std::unique_ptr<juce::AudioIODevice> m_device;

    JUCE_DECLARE_NON_COPYABLE(V4807AudioDeviceManager)
};
