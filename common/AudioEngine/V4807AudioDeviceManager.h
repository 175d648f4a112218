#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "library/tbx/CTBXSingleton.h"

/** The audio device manager behind the audio player manager. */
class V4807AudioDeviceManager : public juce::AudioDeviceManager, public CTBXSingleton<V4807AudioDeviceManager>
{
public:
    V4807AudioDeviceManager() = default;
    ~V4807AudioDeviceManager() override = default;
};
