/*
 * Shows a keyboard with one key per sample, on which samples are picked, dragged and dropped. The
 * keyboard state m_state serves two channels: clicks enter on kInputChannel, while the current
 * sample's key is lit on kDisplayChannel. A click travels from handleNoteOn() through a posted
 * message to handleMessage(), which changes the current sample and may preview it. Refreshes start
 * from engine messages and end in updateComponents() and updateTransmitButtonState(). Drops from
 * key to key and the audio-in switch become undoable actions, and a dropped browser file is loaded
 * into the sample of the key it lands on.
 */
#include "common/GUI/SamplePage/SampleSelectComponent.h"

#include "common/Actions/DragSampleAction.h"
#include "common/Actions/EditBankParameterAction.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/CommandIds.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/FileManager.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/Controls/BlinkImageButton.h"
#include "common/GUI/Controls/OnOffButton.h"
#include "common/GUI/Main/BrowserDrag.h"
#include "common/GUI/SamplePage/DraggableKeyboard.h"

namespace
{
constexpr int kTransmitRadioGroup = 1;
constexpr juce::uint32 kKeyOverlayColour = 0xff960f00;
constexpr juce::uint32 kButtonOverlayColour = 0x44ffffff;
constexpr int kDragImageWidth = 152;
constexpr int kDragImageHeight = 24;

Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}
} // namespace

SampleSelectComponent::SampleSelectComponent() : juce::Component("sample select")
{
    m_receive = std::make_unique<juce::ImageButton>("receive");
    m_transmit = std::make_unique<BlinkImageButton>("transmit");
    // The keyboard works on m_state by reference and calls back into this component for drags and
    // drops.
    m_keyboard =
        std::make_unique<DraggableKeyboard>(m_state, juce::KeyboardComponentBase::horizontalKeyboard, *this);
    m_audioInThruFx = std::make_unique<OnOffButton>("AudioInThruFx");
    m_keyboard->setName("sample select keyboard");
    m_receive->setButtonText("RECEIVE");
    m_transmit->setButtonText("TRANSMIT");
    m_audioInThruFx->setButtonText("ON");

    addAndMakeVisible(m_receive.get());
    m_receive->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    m_receive->addListener(this);
    addAndMakeVisible(m_transmit.get());
    m_transmit->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    m_transmit->setRadioGroupId(kTransmitRadioGroup);
    m_transmit->addListener(this);

    addAndMakeVisible(m_keyboard.get());
    m_keyboard->setAvailableRange(kFirstNote, kLastNote);
    // Without its default mappings the keyboard no longer plays notes from the computer's keys.
    m_keyboard->clearKeyMappings();
    m_keyboard->setKeyWidth(15.0f);
    m_keyboard->setScrollButtonsVisible(false);
    // The mask has one bit per channel with channel 1 at bit 0, so channel 2, for example, would
    // give 1 << 1 = 2. Notes on the input channel stay unlit, because their channel is not in the
    // mask.
    m_keyboard->setMidiChannelsToDisplay(1 << (kDisplayChannel - 1));
    m_keyboard->setMidiChannel(kInputChannel);
    m_keyboard->setColour(juce::MidiKeyboardComponent::keyDownOverlayColourId,
                          juce::Colour(kKeyOverlayColour));
    m_keyboard->setColour(juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                          juce::Colour(kKeyOverlayColour).withAlpha(0.5f));

    addAndMakeVisible(m_audioInThruFx.get());
    m_audioInThruFx->addListener(this);

    // From here on the lighting done by updateComponents() also reaches handleNoteOn(), which
    // drops it by its channel.
    m_state.addListener(this);
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);

    // Receive is bound to its command here, so buttonClicked() has no branch for it.
    if (auto* host = getHost(); host != nullptr && host->getCommandManager() != nullptr)
        m_receive->setCommandToTrigger(host->getCommandManager(), CommandReceiveSample, true);

    setButtonImages(*m_receive, "ButtonReceive", "ButtonReceiveDown");
    setButtonImages(*m_transmit, "ButtonTransmit", "ButtonTransmitDown");

    setWantsKeyboardFocus(true);
    setSize(kWidth, kHeight);
    updateComponents();
    updateTransmitButtonState();
}

// Both registrations are undone before the children go. The keyboard is deleted while m_state
// still exists, because its destructor unregisters from that state.
SampleSelectComponent::~SampleSelectComponent()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_state.removeListener(this);
    m_receive.reset();
    m_transmit.reset();
    m_keyboard.reset();
    m_audioInThruFx.reset();
}

void SampleSelectComponent::setButtonImages(juce::ImageButton& button, const juce::String& normalKey,
                                            const juce::String& downKey)
{
    const auto normal = getImage(normalKey);
    const auto down = getImage(downKey);
    // The hover and pressed states tint the image with translucent white. The three false flags
    // keep the button from resizing itself and the images from being rescaled.
    button.setImages(false, false, false, normal, 1.0f, juce::Colour(0), normal, 1.0f,
                     juce::Colour(kButtonOverlayColour), down, 1.0f, juce::Colour(kButtonOverlayColour));
}

void SampleSelectComponent::paint(juce::Graphics& g)
{
    const auto background = getImage("BackgroundSampleSelect");
    if (background.isValid())
        DoubleDensityImage::drawAt(g, background, 0, 0);
}

void SampleSelectComponent::resized()
{
    m_receive->setBounds(24, 28, 64, 17);
    m_transmit->setBounds(24, 52, 64, 17);
    m_keyboard->setBounds(118, 20, 316, 63);
    m_audioInThruFx->setBounds(466, 67, 50, 17);
}

void SampleSelectComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessageDataChanged:
        updateComponents();
        updateTransmitButtonState();
        break;
    case MessageTransmitNoticeChanged:
        updateTransmitButtonState();
        break;
    case MessageKeyboardNoteOn:
        if (auto* host = getHost())
        {
            // The sample number is the one handleNoteOn() put into the message. The sample has to
            // change before previewSample() runs, or the preview would use the previous one.
            host->changeCurrentSample(static_cast<const ApplicationMessage&>(message).getParam2());
            host->changeEditTargetType(1);
            previewSample();
        }
        break;
    default:
        break;
    }
}

// The keyboard state calls this in the middle of its own note change. Posting a message puts the
// work off until later, so m_state is not changed again from inside its callback. The sample
// number counts from 0 at kFirstNote.
void SampleSelectComponent::handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float)
{
    if (channel != kInputChannel)
        return;
    postMessage(new ApplicationMessage(MessageKeyboardNoteOn, note - kFirstNote));
}

void SampleSelectComponent::handleNoteOff(juce::MidiKeyboardState*, int, int, float) {}

// Clears the display channel alone and lights a single key, so a key held on the input channel is
// not released by a refresh. Without a bank the switch keeps its last state.
void SampleSelectComponent::updateComponents()
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    m_state.allNotesOff(kDisplayChannel);
    m_state.noteOn(kDisplayChannel, host->getCurrentSampleNumber() + kFirstNote, 1.0f);
    if (auto* bank = getCurrentBankData())
        m_audioInThruFx->setToggleState(bank->isAudioInThruFxEnable(), juce::dontSendNotification);
}

// The toggle state of the transmit button does not mean "pressed"; it shows whether the current
// sample has a transmit notice. It therefore has to be refreshed when either the sample or the
// notices change.
void SampleSelectComponent::updateTransmitButtonState()
{
    auto* host = getHost();
    auto* controller = getGuiController();
    auto* notices = controller != nullptr ? controller->getTransmitNoticeManager() : nullptr;
    if (host == nullptr || notices == nullptr)
        return;
    const bool notice = notices->getSampleNotice(host->getCurrentSampleNumber());
    if (notice != m_transmit->getToggleState())
        m_transmit->setToggleState(notice, juce::dontSendNotification);
}

// Does something only if the auto-play preference is on and the waveform editor is showing. A
// sample that is already playing is rewound instead of started a second time.
void SampleSelectComponent::previewSample()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    auto* controller = getGuiController();
    auto* player = getAudioPlayerManager();
    if (preferences == nullptr || !preferences->m_targetSampleAutoPlay || controller == nullptr ||
        !controller->isWaveformEditShowing() || player == nullptr)
        return;
    if (player->isSamplePlaying())
        player->rewindSample();
    else
        player->playSample();
}

void SampleSelectComponent::buttonClicked(juce::Button* button)
{
    auto* host = getHost();
    if (host == nullptr)
        return;
    if (button == m_transmit.get())
    {
        // Invoked by hand rather than bound with setCommandToTrigger(), which would let JUCE set
        // the toggle state from the command's ticked flag and so overwrite the notice. Passing
        // true runs the command asynchronously.
        if (auto* commands = host->getCommandManager())
            commands->invokeDirectly(CommandTransmitSample, true);
    }
    else if (button == m_audioInThruFx.get())
    {
        auto* bank = getCurrentBankData();
        auto* undo = host->getUndoManager();
        if (bank == nullptr || undo == nullptr)
            return;
        // The new value is the opposite of what the bank holds, not of what the button shows. Each
        // click opens its own transaction and so can be undone alone.
        const bool enabled = bank->isAudioInThruFxEnable();
        undo->beginNewTransaction("EditBankParameter");
        undo->perform(new EditBankParameterAction(EditBankParameterAction::kAudioInThruFx, enabled ? 0 : 1,
                                                  juce::String()),
                      juce::String());
    }
}

// Either condition is enough: a long press starts a drag even if the pointer has hardly moved.
bool SampleSelectComponent::canStartDragging(int, const juce::MouseEvent& event)
{
    return event.getDistanceFromDragStart() > kDragDistance || event.getLengthOfMousePress() > kDragHoldMs;
}

juce::Image SampleSelectComponent::createDragImageForKey(int note)
{
    // The last argument clears the image to transparent, so the half-opaque white fill leaves the
    // keys visible underneath. The text stays on one line and may be squeezed to 70 percent of its
    // width.
    juce::Image image(juce::Image::ARGB, kDragImageWidth, kDragImageHeight, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::white.withAlpha(0.5f));
    g.drawFittedText(getDragTextForKey(note), 0, 0, kDragImageWidth, kDragImageHeight,
                     juce::Justification::centred, 1, 0.7f);
    return image;
}

juce::String SampleSelectComponent::getDragTextForKey(int note) const
{
    // The sample of the dragged key, not the current one: the pointer may
    // already have made a neighbouring key's sample current.
    juce::String name;
    if (auto* bank = getCurrentBankData())
        if (auto* sample = bank->getSampleData(note - kFirstNote))
            name = sample->getSampleName();
    // The 3 makes note 60 read as "C3", so note 61 gives "C#3 : " and the sample name. Without a
    // bank or sample the name part is empty.
    return juce::MidiMessage::getMidiNoteName(note, true, true, 3) + " : " + name;
}

juce::String SampleSelectComponent::getDescriptionForKey(int)
{
    return {};
}

// Drops on the same key or outside the keyboard's range are ignored, so no empty undo step is
// opened for them.
void SampleSelectComponent::keyDroppedToKey(int fromNote, int toNote)
{
    const auto inRange = [](int note) { return note >= kFirstNote && note <= kLastNote; };
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr || fromNote == toNote || !inRange(fromNote) ||
        !inRange(toNote))
        return;
    // The keys are read at the moment of the drop, so what counts is whether Alt or Ctrl is held
    // then, not when the drag began. Either one copies; otherwise the two samples are swapped.
    // m_modifierSource, if set, replaces the real keyboard.
    const auto modifiers =
        m_modifierSource ? m_modifierSource() : juce::ModifierKeys::getCurrentModifiersRealtime();
    const bool copy = modifiers.isAltDown() || modifiers.isCtrlDown();
    auto* undo = host->getUndoManager();
    undo->beginNewTransaction(copy ? "CopySample" : "SwapSample");
    undo->perform(new DragSampleAction(fromNote - kFirstNote, toNote - kFirstNote, copy), juce::String());
}

void SampleSelectComponent::itemDroppedToKey(const juce::String&, juce::Component* source, int note)
{
    auto* host = getHost();
    if (host == nullptr || source == nullptr || note < kFirstNote || note > kLastNote)
        return;
    // An empty File means that the drag source offers nothing to load.
    const auto file = BrowserDrag::getFile(source);
    if (file == juce::File())
        return;
    // The target becomes the current sample first, because the load below takes its number from
    // the host.
    host->changeCurrentSample(note - kFirstNote);
    if (auto* files = host->getFileManager())
        files->executeLoadSampleData(host->getCurrentSampleNumber(), file);
    // JUCE expects a component to be showing when it grabs the focus.
    if (isShowing())
        grabKeyboardFocus();
}
