/*
 * Builds the waveform editing panel and connects its controls to the current sample, the player,
 * the preferences and the undo manager. A toggle click writes its preference and broadcasts
 * MessageDataChanged; handleMessage answers that message with updateComponents, which copies the
 * stored state back into the controls without notifying, so no loop arises. A field change goes
 * through sliderValueChanged to setParameter, which limits the value and performs an undoable
 * action. One timer serves both the meters and the undo join, and stops itself when neither needs
 * it. Host, player, preferences and sample are looked up at each use and may be null.
 */
#include "common/GUI/Waveform/WaveformEditComponent.h"

#include "common/Actions/EditSampleParameterAction.h"
#include "common/AudioEngine/AudioEngine.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/AudioEngine/SamplePlayer.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/CommandIds.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/DataCenter.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Controls/ImageToggleButton.h"
#include "common/GUI/Controls/PanelBackground.h"
#include "common/GUI/Controls/PeakMeterBar.h"
#include "common/GUI/Waveform/WaveGraphComponent.h"
#include "common/GUI/Waveform/WaveformEditLookAndFeel.h"

namespace
{
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

AudioPlayerManager* getPlayer()
{
    auto* host = getHost();
    return host != nullptr ? host->getAudioPlayerManager() : nullptr;
}

PreferencesData* getPreferences()
{
    return CTBXSingleton<PreferencesData>::sm_pInstance;
}

// Walks from the host over the data center and its current bank to the sample, and gives null as
// soon as one link is absent. Callers fetch the sample anew for each operation, because the
// current bank and sample number can change between two calls.
SampleData* getCurrentSample()
{
    auto* host = getHost();
    if (host == nullptr || host->getDataCenter() == nullptr)
        return nullptr;
    auto* bank = host->getDataCenter()->getCurrentBank();
    return bank != nullptr ? bank->getSampleData(host->getCurrentSampleNumber()) : nullptr;
}

bool isSamplePlaying()
{
    auto* player = getPlayer();
    return player != nullptr && player->isSamplePlaying();
}

void broadcastDataChanged()
{
    broadcastMessage(new ApplicationMessage(MessageDataChanged), nullptr);
}

// The hover state reuses the normal image with a tint, so a key needs just two images, for example
// "ButtonEdit" and "ButtonEditDown". The first flag sizes the button to its image, which resized()
// later overrides. The final 0.0f makes the whole rectangle clickable, transparent pixels
// included.
void setPageButtonImages(juce::ImageButton& button, const juce::String& key)
{
    const auto normal = getImage(key);
    const auto down = getImage(key + "Down");
    const juce::Colour overlay(ImageToggleButton::kHoverOverlayColour);
    button.setImages(true, false, true, normal, 1.0f, juce::Colour(0x00000000u), normal, 1.0f, overlay, down,
                     1.0f, overlay, 0.0f);
}

void setUpField(juce::Slider& field, double minimum, double maximum, double step, int textBoxWidth)
{
    field.setRange(minimum, maximum, step);
    field.setSliderStyle(juce::Slider::IncDecButtons);
    field.setTextBoxStyle(juce::Slider::TextBoxLeft, false, textBoxWidth, 20);
}

void setUpInfoLabel(juce::Label& label, const juce::Font& font, juce::Justification justification)
{
    label.setFont(font);
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
    // Light text on the dark artwork.
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFC8CACDu));
    label.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000u));
}
} // namespace

WaveformEditComponent::WaveformEditComponent() : juce::Component("waveform edit")
{
    m_waveGraph = std::make_unique<WaveGraphComponent>();
    m_waveGraph->setName("WaveGraph");
    addAndMakeVisible(*m_waveGraph);

    m_playButton = std::make_unique<ImageToggleButton>("play/stop");
    m_playButton->setButtonText("PLAY");
    m_playButton->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    m_playButton->addListener(this);
    addAndMakeVisible(*m_playButton);

    const auto makeMenuButton = [this](const char* name, const char* text)
    {
        auto button = std::make_unique<juce::ImageButton>(name);
        button->setButtonText(text);
        button->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        button->addListener(this);
        addAndMakeVisible(*button);
        return button;
    };
    m_selectButton = makeMenuButton("Select", "SELECT");
    m_editButton = makeMenuButton("Edit", "EDIT");
    m_processButton = makeMenuButton("process", "PROCESS");

    const auto makeToggle = [this](const char* name)
    {
        auto toggle = std::make_unique<ImageToggleButton>(name);
        toggle->setButtonText("ON");
        toggle->addListener(this);
        addAndMakeVisible(*toggle);
        return toggle;
    };
    m_playSelectionToggle = makeToggle("play selection");
    m_autoPlayToggle = makeToggle("auto play");
    m_autoScrollToggle = makeToggle("auto scroll");

    m_startField = std::make_unique<juce::Slider>("start");
    m_endField = std::make_unique<juce::Slider>("end");
    m_bpmField = std::make_unique<juce::Slider>("original BPM");
    // The two point fields get a provisional range here; updateComponents replaces it with one
    // that fits the sample's length. The BPM range is final: 20.0 to 300.0 in tenths, stored as
    // 200 to 3000.
    setUpField(*m_startField, 0.0, 127.0, 1.0, 87);
    setUpField(*m_endField, 0.0, 127.0, 1.0, 87);
    setUpField(*m_bpmField, 20.0, 300.0, 0.1, 51);
    for (auto* field : {m_startField.get(), m_endField.get(), m_bpmField.get()})
    {
        field->addListener(this);
        addAndMakeVisible(*field);
    }

    m_fileNameLabel = std::make_unique<juce::Label>("FileName", "file...");
    setUpInfoLabel(*m_fileNameLabel, juce::Font(14.0f, juce::Font::plain), juce::Justification::centredLeft);
    addAndMakeVisible(*m_fileNameLabel);

    m_leftMeter = std::make_unique<PeakMeterBar>(-60, 6, 6);
    m_leftMeter->setName("level L");
    m_rightMeter = std::make_unique<PeakMeterBar>(-60, 6, 6);
    m_rightMeter->setName("level R");
    addAndMakeVisible(*m_leftMeter);
    addAndMakeVisible(*m_rightMeter);

    // "Arial" is not on Linux: the rate shows in DejaVu Sans at the same size.
    m_rateLabel = std::make_unique<juce::Label>("sampling rate", "44.1kHz");
    setUpInfoLabel(*m_rateLabel, juce::Font("DejaVu Sans", 14.0f, juce::Font::plain),
                   juce::Justification::centredRight);
    addAndMakeVisible(*m_rateLabel);

    setWantsKeyboardFocus(true);

    const auto on = getImage("ButtonWaveformOn");
    const auto off = getImage("ButtonWaveformOff");
    for (auto* toggle : {m_playSelectionToggle.get(), m_autoPlayToggle.get(), m_autoScrollToggle.get()})
        toggle->setToggleButtonImages(on, on, off, off);
    m_playButton->setToggleButtonImages(getImage("ButtonSamplePlayOn"), getImage("ButtonSamplePlayOnDown"),
                                        getImage("ButtonSamplePlayOff"), getImage("ButtonSamplePlayOffDown"));
    setPageButtonImages(*m_selectButton, "ButtonSelect");
    setPageButtonImages(*m_editButton, "ButtonEdit");
    setPageButtonImages(*m_processButton, "ButtonProcess");

    m_lookAndFeel = std::make_unique<WaveformEditLookAndFeel>();
    // The fields keep only a pointer to this object and do not own it, so it has to outlive them.
    // The destructor therefore releases it last.
    for (auto* field : {m_bpmField.get(), m_startField.get(), m_endField.get()})
        field->setLookAndFeel(m_lookAndFeel.get());

    // A click on the play button runs the command, which is why buttonClicked has no branch for
    // it. The button's on state follows the player's started and stopped messages instead.
    if (auto* host = getHost(); host != nullptr && host->getCommandManager() != nullptr)
        m_playButton->setCommandToTrigger(host->getCommandManager(), CommandSamplePlayerPlayStop, true);

    m_leftMeter->SetValue(kMeterFloor);
    m_rightMeter->SetValue(kMeterFloor);
    // The size change calls resized(), which dereferences each child, so this must come after all
    // of them are made.
    setSize(560, 400);

    // Registered only now, because handleMessage uses the children that were built above.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    updateComponents();
    // The panel may open while a sample is already playing. Without this check the meters would
    // stand still until the next started message or field edit.
    startTimerWhileNeeded();
}

// The timer and the message listener go first: both callbacks dereference the children, so neither
// may fire once the children are being released.
WaveformEditComponent::~WaveformEditComponent()
{
    stopTimer();
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_waveGraph.reset();
    m_playButton.reset();
    m_selectButton.reset();
    m_editButton.reset();
    m_processButton.reset();
    m_playSelectionToggle.reset();
    m_autoPlayToggle.reset();
    m_autoScrollToggle.reset();
    m_startField.reset();
    m_endField.reset();
    m_bpmField.reset();
    m_fileNameLabel.reset();
    m_leftMeter.reset();
    m_rightMeter.reset();
    m_rateLabel.reset();
    m_lookAndFeel.reset();
}

// The items are command items: their text and enabled state come from the command manager, and a
// choice runs the command through it, so no result has to be handled here. Without a command
// manager the menu is empty. The Edit and Process menus work the same way.
juce::PopupMenu WaveformEditComponent::createSelectMenu()
{
    juce::PopupMenu menu;
    auto* host = getHost();
    auto* commands = host != nullptr ? host->getCommandManager() : nullptr;
    if (commands == nullptr)
        return menu;
    menu.addCommandItem(commands, CommandSampleSelectAll);
    menu.addCommandItem(commands, CommandSampleRangeToSelected);
    menu.addSeparator();
    menu.addCommandItem(commands, CommandSampleSelectedToRange);
    return menu;
}

juce::PopupMenu WaveformEditComponent::createEditMenu()
{
    juce::PopupMenu menu;
    auto* host = getHost();
    auto* commands = host != nullptr ? host->getCommandManager() : nullptr;
    if (commands == nullptr)
        return menu;
    for (const int id : {CommandSampleDeleteSample, CommandSampleTruncate, CommandSampleSilence,
                         CommandSampleFadeIn, CommandSampleFadeOut})
        menu.addCommandItem(commands, id);
    return menu;
}

juce::PopupMenu WaveformEditComponent::createProcessMenu()
{
    juce::PopupMenu menu;
    auto* host = getHost();
    auto* commands = host != nullptr ? host->getCommandManager() : nullptr;
    if (commands == nullptr)
        return menu;
    menu.addCommandItem(commands, CommandSampleNormalize);
    menu.addSeparator();
    for (const int id : {CommandSampleConvertTo48, CommandSampleConvertTo24, CommandSampleConvertTo12,
                         CommandSampleConvertTo6})
        menu.addCommandItem(commands, id);
    return menu;
}

// Returns at once while the menu stays open, so code after a call must not expect a choice to have
// been made.
void WaveformEditComponent::showMenu(juce::PopupMenu menu, juce::Button& button)
{
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button));
}

// Writes nine decimals and then trims. 44100 gives "44.100000000" and so "44.1kHz"; 48000 gives
// "48.000000000", then "48." and "48kHz". Zeros must go before the point: the point stops the
// first trim, so 40000 stays "40" and does not shrink to "4". A sample without public samples
// gives an empty text.
juce::String WaveformEditComponent::formatRate(double rate, int numPublicSamples)
{
    if (numPublicSamples <= 0)
        return {};
    return juce::String(rate / 1000.0, 9, false).trimCharactersAtEnd("0").trimCharactersAtEnd(".") + "kHz";
}

float WaveformEditComponent::clampMeterLevel(float level)
{
    return juce::jlimit(kMeterFloor, 6.0f, level);
}

// Rounds because tenths have no exact binary form: a product just below 1203 still becomes 1203,
// where a plain cast would give 1202.
int WaveformEditComponent::bpmToParameter(double bpm)
{
    return juce::roundToInt(bpm * 10.0);
}

// The toggle branches take the button's state as the one before the click and store its opposite.
// They do not set the button themselves; updateComponents does so from the preference, which keeps
// the preference the one source of the shown state. It must therefore be written before the
// broadcast.
void WaveformEditComponent::buttonClicked(juce::Button* button)
{
    if (button == m_selectButton.get())
        showMenu(createSelectMenu(), *button);
    else if (button == m_editButton.get())
        showMenu(createEditMenu(), *button);
    else if (button == m_processButton.get())
        showMenu(createProcessMenu(), *button);
    else if (button == m_playSelectionToggle.get())
    {
        const bool value = !button->getToggleState();
        if (auto* preferences = getPreferences())
            preferences->m_audioPlaySelection = value;
        broadcastDataChanged();
        if (auto* player = getPlayer())
        {
            player->setPlaySelection(value);
            // Only an idle player is rewound, so switching the mode does not send a playing sample
            // back from here.
            if (!player->isSamplePlaying())
                player->rewindSample();
        }
    }
    else if (button == m_autoPlayToggle.get())
    {
        const bool wasOn = button->getToggleState();
        if (auto* preferences = getPreferences())
            preferences->m_targetSampleAutoPlay = !wasOn;
        // Switching auto-play off also stops the sample; switching it on starts nothing.
        if (wasOn)
            if (auto* player = getPlayer())
                player->stopSample();
        broadcastDataChanged();
    }
    else if (button == m_autoScrollToggle.get())
    {
        const bool value = !button->getToggleState();
        if (auto* preferences = getPreferences())
            preferences->m_waveGraphAutoScroll = value;
        m_waveGraph->setAutoScrollEnable(value);
        broadcastDataChanged();
    }
}

// Only changes made through the fields arrive here, since updateComponents sets values without
// notification. Start and end move in steps of 1, so the casts to int lose nothing.
void WaveformEditComponent::sliderValueChanged(juce::Slider* slider)
{
    if (slider == m_startField.get())
        setParameter(SampleData::kStartPoint, static_cast<int>(slider->getValue()));
    else if (slider == m_endField.get())
        setParameter(SampleData::kEndPoint, static_cast<int>(slider->getValue()));
    else if (slider == m_bpmField.get())
        setParameter(SampleData::kOriginalTempo, bpmToParameter(slider->getValue()));
}

// Limits a start or end point against its counterpart and the sample's length, then performs the
// edit through the undo manager. The BPM value passes unchanged, and is accepted even for an empty
// sample. Nothing happens without a host, a sample or an undo manager.
void WaveformEditComponent::setParameter(int id, int value)
{
    auto* host = getHost();
    auto* sample = getCurrentSample();
    if (host == nullptr || sample == nullptr || host->getUndoManager() == nullptr)
        return;
    const int n = sample->getNumPublicSamples();
    if (id == SampleData::kStartPoint || id == SampleData::kEndPoint)
    {
        // Fewer than two samples leave no room for a start before an end. updateComponents
        // disables the fields in this case, but the method is public and so checks for itself.
        if (n < 2)
            return;
        // A point dragged past its counterpart stops one sample short of it: with the end at 500,
        // a start of 700 becomes 499; with the start at 400, an end of 300 becomes 401.
        if (id == SampleData::kStartPoint && value >= sample->getParameter(SampleData::kEndPoint))
            value = sample->getParameter(SampleData::kEndPoint) - 1;
        if (id == SampleData::kEndPoint && value <= sample->getParameter(SampleData::kStartPoint))
            value = sample->getParameter(SampleData::kStartPoint) + 1;
        // Must follow the two adjustments, which can step outside the sample: with the end at 0, a
        // start of 5 first becomes -1 and is then raised to 0.
        value = juce::jlimit(0, n - 1, value);
    }
    // Read once, so that the join, the action and the player all refer to the same sample.
    const int number = host->getCurrentSampleNumber();
    auto& undo = *host->getUndoManager();
    // The join encloses the action, so that edits in quick succession can share one undo
    // transaction while its countdown runs. The undo manager takes ownership of the action.
    m_join.beginEdit(undo, number);
    undo.perform(new EditSampleParameterAction(number, id, value));
    m_join.endEdit(undo);
    // The countdown falls only in timerCallback, so an edit made while nothing plays has to start
    // the timer.
    startTimerWhileNeeded();
    if (auto* player = getPlayer())
        player->sampleParameterChanged(number);
}

// timerCallback clamps levels before it stores them, so silence lands on the floor itself and this
// comparison can succeed.
bool WaveformEditComponent::metersAtFloor() const
{
    return m_leftMeter->GetValue() <= kMeterFloor && m_rightMeter->GetValue() <= kMeterFloor;
}

// Leaves a running timer alone: starting it again would restart its interval, and edits arriving
// faster than every 50 ms would keep putting off the tick.
void WaveformEditComponent::startTimerWhileNeeded()
{
    if (!isTimerRunning() && (m_join.getCountdown() > 0 || isSamplePlaying() || !metersAtFloor()))
        startTimer(kTimerIntervalMs);
}

void WaveformEditComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageSamplePlayerStarted:
        m_playButton->setToggleState(true, juce::dontSendNotification);
        startTimerWhileNeeded();
        break;
    // The timer is not stopped here. It runs on until the meters have fallen back, and
    // timerCallback then ends it.
    case MessageSamplePlayerStopped:
        m_playButton->setToggleState(false, juce::dontSendNotification);
        m_waveGraph->updateCurrentPosition();
        break;
    case MessageDataChanged:
        updateComponents();
        break;
    default:
        break;
    }
}

// Copies preferences and sample data into the controls. Each set call suppresses notification;
// otherwise a mere refresh would reach sliderValueChanged and enter an edit in the undo history.
// Without a current sample, the fields and labels keep what they last showed.
void WaveformEditComponent::updateComponents()
{
    if (auto* preferences = getPreferences())
    {
        m_autoScrollToggle->setToggleState(preferences->m_waveGraphAutoScroll, juce::dontSendNotification);
        m_autoPlayToggle->setToggleState(preferences->m_targetSampleAutoPlay, juce::dontSendNotification);
        m_playSelectionToggle->setToggleState(preferences->m_audioPlaySelection, juce::dontSendNotification);
        m_waveGraph->setAutoScrollEnable(preferences->m_waveGraphAutoScroll);
    }
    auto* sample = getCurrentSample();
    if (sample == nullptr)
        return;
    m_fileNameLabel->setText(sample->getOriginalFileName(), juce::dontSendNotification);
    // The stored tempo is in tenths: 1205 shows as 120.5. The division is done in float, so 1203
    // gives slightly more than 120.3, and the field's step of 0.1 snaps it back.
    m_bpmField->setValue(
        static_cast<double>(static_cast<float>(sample->getParameter(SampleData::kOriginalTempo)) / 10.0f),
        juce::dontSendNotification);
    const int n = sample->getNumPublicSamples();
    // A field needs a range of some width: an empty sample gets 0 ... 1,
    // disabled.
    const bool usable = n >= 2;
    for (auto* field : {m_startField.get(), m_endField.get()})
    {
        // The range has to be set before the values below, because a slider holds its value within
        // its range. After a change from 1000 to 5000 samples, an end point of 4999 would
        // otherwise be cut to 999.
        field->setRange(0.0, usable ? static_cast<double>(n - 1) : 1.0, 1.0);
        field->setEnabled(usable);
    }
    m_startField->setValue(sample->getParameter(SampleData::kStartPoint), juce::dontSendNotification);
    m_endField->setValue(sample->getParameter(SampleData::kEndPoint), juce::dontSendNotification);
    const auto rate = formatRate(sample->getSampleRate(), n);
    if (rate != m_rateLabel->getText())
        m_rateLabel->setText(rate, juce::dontSendNotification);
}

void WaveformEditComponent::timerCallback()
{
    m_join.tick(kTimerIntervalMs);
    const bool playing = isSamplePlaying();
    // A source set from outside takes precedence over the sample player. The lambda below holds a
    // bare player pointer, which is acceptable because this local copy is dropped at the end of
    // the tick and the player is looked up again on the next one.
    std::function<float(int)> source = m_meterLevelSource;
    if (!source)
    {
        auto* player = getPlayer();
        auto* engine = player != nullptr ? player->getAudioEngine() : nullptr;
        auto* samplePlayer = engine != nullptr ? engine->getSamplePlayer() : nullptr;
        if (samplePlayer != nullptr)
            source = [samplePlayer](int channel) { return samplePlayer->getPeakLevel(channel); };
    }
    if (source)
    {
        m_leftMeter->SetValue(clampMeterLevel(source(0)));
        m_rightMeter->SetValue(clampMeterLevel(source(1)));
        m_leftMeter->repaint();
        m_rightMeter->repaint();
    }
    // After playback ends at, say, -12 dB, the ticks go on until both meters read -60 and the join
    // countdown is 0. Without a source the meters cannot move, so their level is ignored; a meter
    // left above the floor would otherwise keep the timer running for good.
    if (!playing && m_join.getCountdown() == 0 && (metersAtFloor() || !source))
        stopTimer();
}

void WaveformEditComponent::paint(juce::Graphics& g)
{
    // The background is kept at the pixels of the display it was last drawn
    // for, so that it stays sharp where a unit covers two pixels.
    const int h = getHeight();
    const int density = DoubleDensityImage::wantsDouble(g) ? 2 : 1;
    // At least one unit each way, since an image needs a size above zero. A panel of 560 x 400
    // gives an image of 1120 x 800 at density 2.
    const int width = juce::jmax(1, getWidth()) * density;
    const int height = juce::jmax(1, h) * density;
    if (!m_background.isValid() || m_background.getHeight() != height || m_background.getWidth() != width)
    {
        m_background = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics bg(m_background);
        // Scaling the context lets the drawing below work in units, with h as the panel's height,
        // whatever the density.
        bg.addTransform(juce::AffineTransform::scale(static_cast<float>(density)));
        PanelBackground::draw(bg, getImage("BackgroundWaveformTop"), getImage("BackgroundWaveformLoop"),
                              getImage("BackgroundWaveformBottom"), h);
    }
    // Dividing by the density maps the image back to the panel's units, so 1120 x 800 pixels fill
    // 560 x 400.
    g.drawImage(m_background, 0, 0, width / density, height / density, 0, 0, width, height);
}

// Positions are fixed for a width of 560; only the height is flexible. The graph takes what is
// left after 60 units above and 44 below it, and the fields keep their distance from the bottom.
// At a height of 400 the graph ends at 356 and the fields begin at 364.
void WaveformEditComponent::resized()
{
    const int h = getHeight();
    m_waveGraph->setBounds(20, 60, 515, h - 104);
    m_playButton->setBounds(23, 7, 64, 17);
    m_selectButton->setBounds(156, 7, 64, 17);
    m_editButton->setBounds(225, 7, 64, 17);
    m_processButton->setBounds(294, 7, 64, 17);
    m_playSelectionToggle->setBounds(219, 41, 16, 16);
    m_autoPlayToggle->setBounds(325, 41, 16, 16);
    m_autoScrollToggle->setBounds(431, 41, 16, 16);
    m_startField->setBounds(58, h - 36, 130, 18);
    m_endField->setBounds(229, h - 36, 130, 18);
    m_bpmField->setBounds(437, h - 36, 93, 18);
    m_fileNameLabel->setBounds(17, 38, 119, 24);
    m_leftMeter->setBounds(432, 8, 114, 3);
    m_rightMeter->setBounds(432, 19, 114, 3);
    m_rateLabel->setBounds(144, 38, 64, 24);
}
