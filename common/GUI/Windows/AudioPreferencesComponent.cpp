/*
 * Fills five dependent lists from the audio engine and the stored settings, and sends each choice
 * back to the engine. The type decides the devices, and the device decides outputs, rates and
 * buffer sizes, so each refill first clears every list that depends on it. A choice enters through
 * comboBoxChanged, goes to the engine, and comes back to the screen through
 * selectPreferencesItems. The name, rate and size arrays turn list positions back into values, so
 * they must be refilled together with their lists.
 */
#include "common/GUI/Windows/AudioPreferencesComponent.h"

#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/AudioPreferences.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"

namespace
{
// Rates above this limit stay in m_sampleRates but get no list item. The same value is the rate
// preselected when the device offers it.
constexpr double kHighestListedRate = 48000.0;

std::unique_ptr<juce::ComboBox> makeList(const juce::String& name, juce::ComboBox::Listener* listener)
{
    auto list = std::make_unique<juce::ComboBox>(name);
    list->setEditableText(false);
    list->setJustificationType(juce::Justification::centredLeft);
    list->setTextWhenNothingSelected({});
    // Appears as a disabled line when the user opens a list that has no items.
    list->setTextWhenNoChoicesAvailable("(no choices)");
    list->addListener(listener);
    return list;
}

std::unique_ptr<juce::Label> makeLabel(const juce::String& placeholder, const juce::String& key)
{
    auto label = std::make_unique<juce::Label>("new label", placeholder);
    label->setText(getLocalizedString(key), juce::dontSendNotification);
    label->setFont(juce::Font("DejaVu Sans", 15.0f, juce::Font::plain));
    label->setJustificationType(juce::Justification::centredLeft);
    label->setEditable(false, false, false);
    label->setColour(juce::Label::textColourId, juce::Colours::black);
    label->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

// Clears silently, because a notification could reach comboBoxChanged and turn a mere refill into
// a change request to the engine.
void clearList(juce::ComboBox& list)
{
    list.clear(juce::dontSendNotification);
}
} // namespace

// The lists receive this object as listener before m_engine is set, which works because makeList
// only registers the listener and triggers no callback.
AudioPreferencesComponent::AudioPreferencesComponent(AudioEngine* engine)
    : m_typeList(makeList("driver type", this)), m_deviceList(makeList("driver name", this)),
      m_outputList(makeList("output channel", this)), m_rateList(makeList("sample rate", this)),
      m_bufferList(makeList("buffer size", this)),
      m_controlPanelButton(std::make_unique<juce::TextButton>("new button")),
      m_typeLabel(makeLabel("Driver Type", "Preferences_Audio_DeviceType")),
      m_deviceLabel(makeLabel("Driver Name", "Preferences_Audio_DeviceName")),
      m_outputLabel(makeLabel("Output Channel", "Preferences_Audio_OutputChannel")),
      m_rateLabel(makeLabel("Sample Rate", "Preferences_Audio_SampleRate")),
      m_bufferLabel(makeLabel("Buffer Size", "Preferences_Audio_BufferSize")), m_engine(engine)
{
    for (auto* child : std::initializer_list<juce::Component*>{
             m_typeLabel.get(), m_typeList.get(), m_deviceLabel.get(), m_deviceList.get(),
             m_controlPanelButton.get(), m_outputLabel.get(), m_outputList.get(), m_rateLabel.get(),
             m_rateList.get(), m_bufferLabel.get(), m_bufferList.get()})
        addAndMakeVisible(child);

    m_controlPanelButton->setButtonText("control panel");
    m_controlPanelButton->setButtonText(getLocalizedString("Preferences_Audio_ControlPanel"));
    m_controlPanelButton->setConnectedEdges(juce::Button::ConnectedOnTop);
    m_controlPanelButton->addListener(this);

    if (auto* audioEngine = getAudioEngine())
        m_typeNames = audioEngine->getDeviceTypeNames();
    // Ids start at 1 because a ComboBox reserves 0 for "nothing selected". Item index and position
    // in m_typeNames stay equal, and the other methods rely on that.
    m_typeList->addItemList(m_typeNames, 1);
    // Needs the type list filled, since it selects the stored type by its position there.
    selectPreferencesItems();
    setSize(400, 250);
}

AudioPreferencesComponent::~AudioPreferencesComponent()
{
    // Each child takes itself out of this component as it is deleted. The engine is not owned here
    // and is left alone.
    m_typeList.reset();
    m_deviceList.reset();
    m_outputList.reset();
    m_rateList.reset();
    m_bufferList.reset();
    m_controlPanelButton.reset();
    m_typeLabel.reset();
    m_deviceLabel.reset();
    m_outputLabel.reset();
    m_rateLabel.reset();
    m_bufferLabel.reset();
}

// Returns null while there is no PreferencesData instance, so callers have to check.
AudioPreferences* AudioPreferencesComponent::getAudioPreferences() const
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    return preferences != nullptr ? preferences->getAudioPreferences() : nullptr;
}

// An engine given to the constructor wins. Otherwise the player manager is asked at every call and
// nothing is cached, so the result can change between calls and can be null.
AudioEngine* AudioPreferencesComponent::getAudioEngine() const
{
    if (m_engine != nullptr)
        return m_engine;
    auto* players = getAudioPlayerManager();
    return players != nullptr ? players->getAudioEngine() : nullptr;
}

// For example, 44100.0 gives "44.1 kHz" and 48000.0 gives "48.0 kHz".
juce::String AudioPreferencesComponent::getRateText(double rate)
{
    return juce::String(rate / 1000.0, 1) + " kHz";
}

// The order matters: updateDriverName reads the selected type, and updateSampleRateAndBufferSize
// reads the selected device, so each selection must be made before the refill that depends on it.
// Without settings the lists stay as they are.
void AudioPreferencesComponent::selectPreferencesItems()
{
    auto* settings = getAudioPreferences();
    if (settings == nullptr)
        return;
    // The name is matched without regard to case. An unknown type gives -1, which clears the
    // selection, and updateDriverName then leaves the device list empty.
    m_typeList->setSelectedItemIndex(m_typeNames.indexOf(settings->getDeviceType(), true),
                                     juce::dontSendNotification);
    updateDriverName();

    const auto deviceName = settings->getDeviceName();
    // Item 0 is "---", so devices start at item 1: a name found at position 2 selects item 3. A
    // stored name that is no longer present gives -1 + 1 = 0 and falls back to "---", just like an
    // empty name.
    const int deviceItem = deviceName.isEmpty() ? 0 : m_deviceNames.indexOf(deviceName, true) + 1;
    m_deviceList->setSelectedItemIndex(deviceItem, juce::dontSendNotification);
    updateSampleRateAndBufferSize();

    // Without a device the three remaining lists are empty, so there is nothing to select.
    if (deviceItem <= 0)
        return;
    m_outputList->setSelectedItemIndex(settings->getOutputChannelIndex(), juce::dontSendNotification);
    // A rate item carries its position in the device's rates + 1, so rates
    // above those listed do not shift the items after them.
    m_rateList->setSelectedId(m_sampleRates.indexOf(settings->getSampleRate()) + 1,
                              juce::dontSendNotification);
    // Replaces the default picked during the refill. A size the device does not offer gives -1 and
    // leaves the list without a selection.
    m_bufferList->setSelectedItemIndex(m_bufferSizes.indexOf(settings->getBufferSize()),
                                       juce::dontSendNotification);
}

// Clears everything below the driver type, then offers the devices of that type with "---"
// preselected; selectPreferencesItems moves the selection afterwards.
void AudioPreferencesComponent::updateDriverName()
{
    const int typeIndex = m_typeList->getSelectedItemIndex();
    clearList(*m_deviceList);
    clearList(*m_outputList);
    clearList(*m_rateList);
    clearList(*m_bufferList);
    m_deviceNames.clear();
    m_bufferSizes.clear();
    m_sampleRates.clear();

    const bool validType = typeIndex >= 0 && typeIndex < m_typeNames.size();
    if (auto* engine = getAudioEngine(); engine != nullptr && validType)
        m_deviceNames = engine->getDeviceNames(typeIndex);

    // "---" is added only when there are devices; otherwise the list stays empty and shows its "no
    // choices" line.
    if (validType && !m_deviceNames.isEmpty())
    {
        m_deviceList->addItem("---", 1);
        m_deviceList->addItemList(m_deviceNames, 2);
        m_deviceList->setSelectedItemIndex(0, juce::dontSendNotification);
    }

    // For ASIO the buffer size row is hidden, and updateSampleRateAndBufferSize leaves its list
    // empty as well.
    const bool asio = validType && m_typeNames[typeIndex] == "ASIO";
    m_bufferLabel->setVisible(!asio);
    m_bufferList->setVisible(!asio);
    // Stays hidden until updateSampleRateAndBufferSize finds a device that has a control panel.
    m_controlPanelButton->setVisible(false);
}

// Takes the choices from the device the engine currently holds, not from the selected name, so a
// device change must reach the engine before this runs. The selections made at the end are
// defaults that selectPreferencesItems overrides with the stored values.
void AudioPreferencesComponent::updateSampleRateAndBufferSize()
{
    const int deviceIndex = m_deviceList->getSelectedItemIndex();
    clearList(*m_outputList);
    clearList(*m_rateList);
    clearList(*m_bufferList);
    m_bufferSizes.clear();
    m_sampleRates.clear();
    // Index -1 means no selection and 0 is "---"; neither stands for a device.
    if (deviceIndex <= 0)
        return;

    auto* engine = getAudioEngine();
    auto* device = engine != nullptr ? engine->getDevice() : nullptr;
    if (device == nullptr)
        return;

    m_controlPanelButton->setVisible(device->hasControlPanel());
    m_outputList->addItemList(engine->getOutputChannels(), 1);

    m_sampleRates = engine->getSampleRates();
    // Zero means that 48 kHz was not found, as real item ids start at 1.
    int rateId = 0;
    for (int i = 0; i < m_sampleRates.size(); ++i)
    {
        const double rate = m_sampleRates[i];
        if (rate > kHighestListedRate)
            continue;
        // With rates 44100, 96000 and 48000 the items get ids 1 and 3 but indexes 0 and 1. Rates
        // must therefore be looked up by id, never by item index.
        m_rateList->addItem(getRateText(rate), i + 1);
        if (rate == kHighestListedRate)
            rateId = i + 1;
    }

    // Falls back to the first size when the default is not offered. Sizes 128, 256 and 512 with a
    // default of 256 give index 1.
    int bufferIndex = 0;
    if (device->getTypeName() != "ASIO")
    {
        const int defaultSize = device->getDefaultBufferSize();
        m_bufferSizes = engine->getBufferSizes();
        for (int i = 0; i < m_bufferSizes.size(); ++i)
        {
            // No size is skipped, so here item index and array position agree, unlike in the rate
            // list.
            m_bufferList->addItem(juce::String(m_bufferSizes[i]), i + 1);
            if (m_bufferSizes[i] == defaultSize)
                bufferIndex = i;
        }
    }

    m_outputList->setSelectedItemIndex(0, juce::dontSendNotification);
    if (rateId > 0)
        m_rateList->setSelectedId(rateId, juce::dontSendNotification);
    else
        m_rateList->setSelectedItemIndex(0, juce::dontSendNotification);
    m_bufferList->setSelectedItemIndex(bufferIndex, juce::dontSendNotification);
}

// Turns the selected item into the value the engine expects. The engine answers with a text, and
// an empty one means there is nothing to report.
void AudioPreferencesComponent::comboBoxChanged(juce::ComboBox* comboBox)
{
    auto* engine = getAudioEngine();
    juce::String result;
    if (comboBox == m_typeList.get())
    {
        if (engine != nullptr)
            result = engine->changeDeviceType(m_typeNames[m_typeList->getSelectedItemIndex()]);
    }
    else if (comboBox == m_deviceList.get())
    {
        const int index = m_deviceList->getSelectedItemIndex();
        // Undoes the shift made by "---": item 3 is m_deviceNames[2]. Choosing "---" sends an
        // empty name, the same value selectPreferencesItems shows as "---".
        if (engine != nullptr)
            result = engine->changeDeviceName(index <= 0 ? juce::String() : m_deviceNames[index - 1]);
    }
    else if (comboBox == m_outputList.get())
    {
        if (engine != nullptr)
            result = engine->changeOutputChannel(m_outputList->getSelectedItemIndex());
    }
    else if (comboBox == m_rateList.get())
    {
        // The id is the position in m_sampleRates plus 1, so id 3 reads entry 2. An id outside the
        // array sends 0.0.
        const int position = m_rateList->getSelectedId() - 1;
        const double rate = position >= 0 && position < m_sampleRates.size() ? m_sampleRates[position] : 0.0;
        if (engine != nullptr)
            result = engine->changeSampleRate(rate);
    }
    else if (comboBox == m_bufferList.get())
    {
        const int index = m_bufferList->getSelectedItemIndex();
        const int size = index >= 0 && index < m_bufferSizes.size() ? m_bufferSizes[index] : 0;
        if (engine != nullptr)
            result = engine->changeBufferSize(size);
    }
    else
    {
        return;
    }

    // Runs after failures too, so the lists show what is stored rather than what was clicked. The
    // message box comes last, when the page is up to date.
    selectPreferencesItems();
    sendPreferencesChangedMessage();
    if (result.isNotEmpty())
        showMessageBox(result, juce::AlertWindow::WarningIcon, false);
}

void AudioPreferencesComponent::buttonClicked(juce::Button* button)
{
    if (button != m_controlPanelButton.get())
        return;
    auto* engine = getAudioEngine();
    auto* device = engine != nullptr ? engine->getDevice() : nullptr;
    // The device is reopened only when showControlPanel returns true. The device pointer must not
    // be used after that, since reopening may replace the device.
    if (device != nullptr && device->showControlPanel())
    {
        engine->reopenAudioDevice();
        sendPreferencesChangedMessage();
    }
}

void AudioPreferencesComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void AudioPreferencesComponent::resized()
{
    m_typeLabel->setBounds(8, 16, 136, 24);
    m_typeList->setBounds(144, 16, 232, 24);
    m_deviceLabel->setBounds(8, 56, 136, 24);
    m_deviceList->setBounds(144, 56, 232, 24);
    // Touches the lower edge of the device list (56 + 24 = 80) and shares its right edge (258 +
    // 118 = 144 + 232 = 376), which suits the ConnectedOnTop edge set in the constructor. The next
    // row starts at 120 to leave room for it.
    m_controlPanelButton->setBounds(258, 80, 118, 24);
    m_outputLabel->setBounds(8, 120, 136, 24);
    m_outputList->setBounds(144, 120, 232, 24);
    m_rateLabel->setBounds(8, 160, 136, 24);
    m_rateList->setBounds(144, 160, 230, 24);
    m_bufferLabel->setBounds(8, 200, 136, 24);
    m_bufferList->setBounds(144, 200, 230, 24);
}
