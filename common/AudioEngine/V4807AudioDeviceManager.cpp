/*
 * Picks, creates and opens one audio device for output only. changeDevice scans the device types,
 * settles on the wanted or the default device and creates it without opening it, so open has to
 * follow; open fails until changeDevice has succeeded.
 */
#include "common/AudioEngine/V4807AudioDeviceManager.h"

V4807AudioDeviceManager::V4807AudioDeviceManager(AudioEngine::DeviceTypeFactory factory)
    : m_factory(std::move(factory))
{
}

V4807AudioDeviceManager::~V4807AudioDeviceManager()
{
    close();
    m_device.reset();
}

bool V4807AudioDeviceManager::open(int bufferSize)
{
    if (m_device == nullptr)
        return false;
    juce::BigInteger outputs;
    outputs.setRange(0, 2, true);
    // JUCE reports a failure as an error text, so an empty one means the device is open.
    return m_device->open(juce::BigInteger(), outputs, 48000.0, bufferSize).isEmpty();
}

void V4807AudioDeviceManager::close()
{
    if (m_device == nullptr || !m_device->isOpen())
        return;
    if (m_device->isPlaying())
        m_device->stop();
    m_device->close();
}

bool V4807AudioDeviceManager::changeDevice(const juce::String& typeName, const juce::String& deviceName)
{
    auto types = m_factory ? m_factory() : AudioEngine::DeviceTypeList();
    juce::StringArray typeNames;
    std::vector<juce::StringArray> namesPerType;
    for (auto& type : types)
    {
        // JUCE needs the scan before it can list names. Both lists are filled in the order of
        // types, so one index serves all three.
        type->scanForDevices();
        typeNames.add(type->getTypeName());
        namesPerType.push_back(type->getDeviceNames(false));
    }
    juce::String chosenType, chosenDevice;
    const int wanted = typeNames.indexOf(typeName);
    if (typeName.isNotEmpty() && deviceName.isNotEmpty() && wanted >= 0 &&
        namesPerType[static_cast<size_t>(wanted)].contains(deviceName))
    {
        chosenType = typeName;
        chosenDevice = deviceName;
    }
    else
    {
        chosenType = AudioEngine::chooseDefaultTypeName(typeNames, namesPerType);
        const int index = typeNames.indexOf(chosenType);
        if (index >= 0)
        {
            auto& type = *types[static_cast<size_t>(index)];
            chosenDevice = namesPerType[static_cast<size_t>(index)][type.getDefaultDeviceIndex(false)];
        }
    }
    // The old device is let go before the new one is created; when no type is found, the manager
    // is left without a device.
    close();
    m_device.reset();
    const int index = typeNames.indexOf(chosenType);
    if (index < 0)
        return false;
    m_device.reset(types[static_cast<size_t>(index)]->createDevice(chosenDevice, {}));
    return m_device != nullptr;
}
