/*
 * Keeps a panel of controls in step with the current sample and turns user edits into undoable
 * actions. A knob or switch change goes through setParameter(), which lets quick edits join and
 * then informs the audio player, while labelTextChanged() handles a new name. In the other
 * direction, engine messages reach handleMessage(), and updateComponents() writes the stored
 * values into the controls without notification, so a refresh does not come back as an edit. The
 * lists m_knobs and m_switches point to controls owned by the unique_ptr members, and
 * m_parameterIndex ties each entry to its sample parameter.
 */
#include "common/GUI/SamplePage/SampleParameterEditComponent.h"

#include "common/Actions/EditSampleNameAction.h"
#include "common/Actions/EditSampleParameterAction.h"
#include "common/AudioEngine/AudioPlayerManager.h"
#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/CommandIds.h"
#include "common/Core/DoubleDensityImage.h"
#include "common/Core/GuiController.h"
#include "common/Core/Host.h"
#include "common/Core/PreferencesData.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/SampleData.h"
#include "common/GUI/SamplePage/SampleCenterParameterKnob.h"
#include "common/GUI/SamplePage/SampleLevelParameterKnob.h"
#include "common/GUI/SamplePage/SamplePanParameterKnob.h"
#include "common/GUI/SamplePage/SamplePitchParameterKnob.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// JUCE applies a radio group among the children of one parent, so the same id in another panel
// does not clash with this one.
constexpr int kModeRadioGroup = 1;

// May return null while no Host exists, so each caller checks the result before using it.
Host* getHost()
{
    return CTBXSingleton<Host>::sm_pInstance;
}

// Builds a knob of the given class with whole-number steps and hands over ownership as the base
// type; the derived text conversions are then reached through virtual calls.
template <typename Knob>
std::unique_ptr<SampleParameterKnob> makeKnob(const juce::String& name, double minimum, double maximum,
                                              int parameterIndex)
{
    auto knob = std::make_unique<Knob>(juce::String());
    knob->setName(name);
    knob->setRange(minimum, maximum, 1.0);
    // Needed before the knob gets a listener, because knobValueChanged() uses this index to pick
    // the parameter it writes.
    knob->m_parameterIndex = parameterIndex;
    return knob;
}
} // namespace

// The order matters: the children come first, then m_knobs and m_switches are filled, because
// updateKnobMode() and updateComponents() walk those lists, and resized(), which setSize()
// triggers, dereferences the children.
SampleParameterEditComponent::SampleParameterEditComponent() : juce::Component("sample parameter edit")
{
    // The texts of these two labels are placeholders that stay until updateComponents() finds both
    // a host and a current sample.
    m_keyName = std::make_unique<juce::Label>("key name", "C#5");
    m_sampleName = std::make_unique<juce::Label>("sample name", "VG-1DEMO");
    m_waveformEditor = std::make_unique<ImageToggleButton>("waveform editor");
    m_load = std::make_unique<juce::ImageButton>("load");
    m_delete = std::make_unique<juce::ImageButton>("delete");
    m_pitchShift = std::make_unique<ImageToggleButton>("pitch shift");
    m_timeStretch = std::make_unique<ImageToggleButton>("time stretch");
    m_off = std::make_unique<ImageToggleButton>("off");
    // Knob ranges are in the units of the stored parameter: Semitone runs from -24 to 24 and
    // VeloInt from -63 to 63, the others from 0 to 127. No offset is applied on the way in or out.
    m_semitone = makeKnob<SampleCenterParameterKnob>("Semitone", -24, 24, SampleData::kSemitone);
    m_loop = std::make_unique<OnOffButton>("Loop");
    m_reverse = std::make_unique<OnOffButton>("Reverse");
    m_fxSw = std::make_unique<OnOffButton>("Fx SW");
    m_tune = makeKnob<SamplePitchParameterKnob>("Tune", 0, 127, SampleData::kTune);
    m_pan = makeKnob<SamplePanParameterKnob>("Pan", 0, 127, SampleData::kPan);
    m_veloInt = makeKnob<SampleCenterParameterKnob>("VeloInt", -63, 63, SampleData::kVeloInt);
    m_level = makeKnob<SampleLevelParameterKnob>("Level", 0, 127, SampleData::kLevel);
    m_decay = makeKnob<SampleParameterKnob>("Decay", 0, 127, SampleData::kDecay);
    m_release = makeKnob<SampleParameterKnob>("Release", 0, 127, SampleData::kRelease);

    m_waveformEditor->setButtonText("WAVE EDITOR");
    m_load->setButtonText("LOAD");
    m_delete->setButtonText("DELETE");
    m_pitchShift->setButtonText("PITCH SHIFT");
    m_timeStretch->setButtonText("TIME STRETCH");
    m_off->setButtonText("OFF ");
    m_loop->setButtonText("LOOP");
    m_fxSw->setButtonText("FX");

    const auto bold = [](float height) { return juce::Font("DejaVu Sans", height, juce::Font::bold); };
    m_keyName->setFont(bold(21.0f));
    m_keyName->setJustificationType(juce::Justification::centredLeft);
    // The box is just wide enough for a sharp's name such as "C#5" when the
    // text may use its full width, squeezed a little.
    m_keyName->setBorderSize({1, 0, 1, 0});
    // The key name is derived from the sample number, so it cannot be typed over.
    m_keyName->setEditable(false, false, false);
    m_keyName->setColour(juce::Label::textColourId, juce::Colour(0xffff7d00));
    m_keyName->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    m_keyName->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0));

    m_sampleName->setFont(bold(14.0f));
    m_sampleName->setJustificationType(juce::Justification::centredLeft);
    // A single or double click opens the editor. The last argument is false, so losing focus keeps
    // the typed text and passes it to labelTextChanged() instead of dropping it.
    m_sampleName->setEditable(true, true, false);
    m_sampleName->setColour(juce::Label::textColourId, juce::Colour(0xff535353));
    m_sampleName->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    m_sampleName->setColour(juce::TextEditor::backgroundColourId, juce::Colour(0));
    m_sampleName->setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
    m_sampleName->setColour(juce::Label::backgroundWhenEditingColourId, juce::Colour(0));
    m_sampleName->setColour(juce::Label::outlineWhenEditingColourId, juce::Colour(0));
    m_sampleName->addListener(this);

    // Turning one of these on turns the other two off.
    for (auto* button : {m_pitchShift.get(), m_timeStretch.get(), m_off.get()})
        button->setRadioGroupId(kModeRadioGroup);
    // These indexes must be in place before the first updateComponents(), which reads each
    // switch's state through them.
    m_fxSw->m_parameterIndex = SampleData::kFxSw;
    m_loop->m_parameterIndex = SampleData::kLoop;
    m_reverse->m_parameterIndex = SampleData::kReverse;

    juce::Component* children[] = {m_keyName.get(),     m_sampleName.get(), m_waveformEditor.get(),
                                   m_load.get(),        m_delete.get(),     m_pitchShift.get(),
                                   m_timeStretch.get(), m_off.get(),        m_semitone.get(),
                                   m_loop.get(),        m_reverse.get(),    m_fxSw.get(),
                                   m_tune.get(),        m_pan.get(),        m_veloInt.get(),
                                   m_level.get(),       m_decay.get(),      m_release.get()};
    for (auto* child : children)
        addAndMakeVisible(child);

    // A knob left out of this list would neither report its edits nor be refreshed or given the
    // drag mode.
    for (auto* knob : {m_semitone.get(), m_tune.get(), m_level.get(), m_pan.get(), m_veloInt.get(),
                       m_decay.get(), m_release.get()})
    {
        knob->addListener(this);
        m_knobs.push_back(knob);
    }
    m_switches = {m_fxSw.get(), m_loop.get(), m_reverse.get()};
    // The casts bring the different button classes to one type, which a braced list in a range-for
    // needs.
    for (auto* button :
         {static_cast<juce::Button*>(m_waveformEditor.get()), static_cast<juce::Button*>(m_load.get()),
          static_cast<juce::Button*>(m_delete.get()), static_cast<juce::Button*>(m_pitchShift.get()),
          static_cast<juce::Button*>(m_timeStretch.get()), static_cast<juce::Button*>(m_off.get()),
          static_cast<juce::Button*>(m_loop.get()), static_cast<juce::Button*>(m_reverse.get()),
          static_cast<juce::Button*>(m_fxSw.get())})
        button->addListener(this);

    // Load and Delete run through the command manager, so buttonClicked() has no branch for them.
    // Passing true lets JUCE build their tooltips from the command. Without a host they stay
    // unbound.
    if (auto* host = getHost(); host != nullptr && host->getCommandManager() != nullptr)
    {
        m_load->setCommandToTrigger(host->getCommandManager(), CommandSampleLoad, true);
        m_delete->setCommandToTrigger(host->getCommandManager(), CommandEditInitSample, true);
    }

    setToggleButtonImage(m_waveformEditor.get(), "ButtonWaveEditorOff", "ButtonWaveEditorOffDown",
                         "ButtonWaveEditorOn", "ButtonWaveEditorOnDown");
    // The three mode buttons use the same image for normal and pressed, so they look different
    // only once the mode itself has changed.
    setToggleButtonImage(m_pitchShift.get(), "ButtonPitchShiftOff", "ButtonPitchShiftOff",
                         "ButtonPitchShiftOn", "ButtonPitchShiftOn");
    setToggleButtonImage(m_timeStretch.get(), "ButtonTimeStretchOff", "ButtonTimeStretchOff",
                         "ButtonTimeStretchOn", "ButtonTimeStretchOn");
    setToggleButtonImage(m_off.get(), "ButtonBpmSyncOffOff", "ButtonBpmSyncOffOff", "ButtonBpmSyncOffOn",
                         "ButtonBpmSyncOffOn");
    setButtonImage(m_load.get(), "ButtonSampleLoad", "ButtonSampleLoadDown");
    setButtonImage(m_delete.get(), "ButtonDelete", "ButtonDeleteDown");

    updateKnobMode();
    setWantsKeyboardFocus(true);
    setSize(kWidth, kHeight);
    // Registration waits until the children exist, since handleMessage() touches them. The direct
    // updateComponents() call then fills the panel without waiting for a message.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    updateComponents();
}

// Unregisters first, so the engine keeps no pointer to a panel that is being taken apart. The null
// check covers an engine that is already gone.
SampleParameterEditComponent::~SampleParameterEditComponent()
{
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    // These lists own nothing, so they are emptied before the controls they point to are deleted.
    m_knobs.clear();
    m_switches.clear();
    m_keyName.reset();
    m_sampleName.reset();
    m_waveformEditor.reset();
    m_load.reset();
    m_delete.reset();
    m_pitchShift.reset();
    m_timeStretch.reset();
    m_off.reset();
    m_semitone.reset();
    m_loop.reset();
    m_reverse.reset();
    m_fxSw.reset();
    m_tune.reset();
    m_pan.reset();
    m_veloInt.reset();
    m_level.reset();
    m_decay.reset();
    m_release.reset();
}

// Compares the full name, including case, and returns the first match or null. The panel keeps
// ownership of the child.
juce::Component* SampleParameterEditComponent::findChild(const juce::String& name) const
{
    for (auto* child : getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

void SampleParameterEditComponent::paint(juce::Graphics& g)
{
    const auto background = getImage("BackgroundSampleParameterEdit");
    if (background.isValid())
        DoubleDensityImage::drawAt(g, background, 0, 0);
}

// Positions are fixed pixels for a panel of kWidth by kHeight. The knobs of the middle column, for
// example, share x 337 and sit 38 pixels apart, at y 8, 46 and 84.
void SampleParameterEditComponent::resized()
{
    m_keyName->setBounds(112, 13, 36, 24);
    m_sampleName->setBounds(28, 47, 96, 24);
    m_waveformEditor->setBounds(24, 76, 54, 36);
    m_load->setBounds(84, 76, 54, 17);
    m_delete->setBounds(84, 95, 54, 17);
    m_pitchShift->setBounds(158, 19, 60, 17);
    m_timeStretch->setBounds(158, 41, 60, 17);
    m_off->setBounds(158, 64, 60, 17);
    m_semitone->setBounds(227, 46, 96, 34);
    m_loop->setBounds(229, 19, 50, 17);
    m_reverse->setBounds(283, 19, 50, 17);
    m_fxSw->setBounds(449, 95, 50, 17);
    m_tune->setBounds(227, 84, 96, 34);
    m_pan->setBounds(337, 46, 96, 34);
    m_veloInt->setBounds(337, 84, 96, 34);
    m_level->setBounds(337, 8, 96, 34);
    m_decay->setBounds(447, 8, 96, 34);
    m_release->setBounds(447, 46, 96, 34);
}

void SampleParameterEditComponent::setButtonImage(juce::ImageButton* button, const juce::String& normalKey,
                                                  const juce::String& downKey)
{
    ImageToggleButton::setPushButtonImages(*button, getImage(normalKey), getImage(downKey));
}

// Takes the off images first but hands the on pair over first, so the pairs swap places in the
// call. The keys are all plain strings, so the compiler will not notice a mix-up.
void SampleParameterEditComponent::setToggleButtonImage(ImageToggleButton* button, const juce::String& offKey,
                                                        const juce::String& offDownKey,
                                                        const juce::String& onKey,
                                                        const juce::String& onDownKey)
{
    button->setToggleButtonImages(getImage(onKey), getImage(onDownKey), getImage(offKey),
                                  getImage(offDownKey));
}

// Writes one parameter of the current sample. Without a host, an undo manager or a sample it
// returns silently, so a caller that must show the true value has to read it back, as
// knobValueChanged() does.
void SampleParameterEditComponent::setParameter(int parameterId, int value)
{
    auto* host = getHost();
    if (host == nullptr || host->getUndoManager() == nullptr || getCurrentSampleData() == nullptr)
        return;
    // Read once, so that the join check, the action and the player notice refer to the same
    // sample.
    const int sample = host->getCurrentSampleNumber();
    // Quick edits join one undo step, but only while they stay on one sample.
    m_join.beginEdit(*host->getUndoManager(), sample);
    // The UndoManager takes ownership of the action. The call has to stay between beginEdit() and
    // endEdit() for joining to work.
    host->getUndoManager()->perform(new EditSampleParameterAction(sample, parameterId, value),
                                    juce::String());
    m_join.endEdit(*host->getUndoManager());
    // Told last, so the player does not react while the action is still to run.
    if (auto* player = getAudioPlayerManager())
        player->sampleParameterChanged(sample);
}

// The cast cuts any fraction off towards zero. The stored value is then read back, so the knob
// cannot go on showing a value that the sample did not take.
void SampleParameterEditComponent::knobValueChanged(ParameterKnob* knob)
{
    setParameter(knob->m_parameterIndex, static_cast<int>(knob->getValue()));
    if (auto* sample = getCurrentSampleData())
        knob->setValue(sample->getParameter(knob->m_parameterIndex));
}

void SampleParameterEditComponent::buttonClicked(juce::Button* button)
{
    if (button == m_waveformEditor.get())
    {
        auto* controller = getGuiController();
        const bool showing = controller != nullptr && controller->isWaveformEditShowing();
        // The button is not toggled here; updateComponents() sets it from the controller when
        // MessageToggleWaveformEditor is handled.
        if (auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance)
            preferences->m_showWaveformEditor = !showing;
        broadcastMessage(new ApplicationMessage(MessageToggleWaveformEditor, showing ? 0 : 1), this);
    }
    else if (button == m_pitchShift.get())
        setParameter(SampleData::kPitchTimeMode, 2);
    else if (button == m_timeStretch.get())
        setParameter(SampleData::kPitchTimeMode, 1);
    else if (button == m_off.get())
        setParameter(SampleData::kPitchTimeMode, 0);
    else if (button == m_loop.get() || button == m_fxSw.get() || button == m_reverse.get())
    {
        // The cast fits because the three buttons that reach this branch are OnOffButtons, which
        // m_switches also holds as ImageToggleButton pointers.
        auto* toggle = static_cast<ImageToggleButton*>(button);
        // Sends the opposite of the state shown: a lit switch writes 0, an unlit one writes 1.
        setParameter(toggle->m_parameterIndex, toggle->getToggleState() ? 0 : 1);
        if (button == m_reverse.get())
        {
            // With playback stopped, the sample is rewound after the change of direction and a
            // refresh is broadcast. A playing sample is left to run on.
            auto* player = getAudioPlayerManager();
            if (player != nullptr && !player->isSamplePlaying())
            {
                player->rewindSample();
                broadcastMessage(new ApplicationMessage(MessageDataChanged), this);
            }
        }
    }
}

void SampleParameterEditComponent::labelTextChanged(juce::Label* label)
{
    if (label != m_sampleName.get())
        return;
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (host == nullptr || host->getUndoManager() == nullptr || sample == nullptr)
        return;
    // A transaction of its own keeps a rename from merging with the knob or switch edits before
    // it.
    host->getUndoManager()->beginNewTransaction("EditSampleName");
    host->getUndoManager()->perform(
        new EditSampleNameAction(host->getCurrentSampleNumber(), label->getText()), juce::String());
    // A refused or unchanged name shows the stored one again at once.
    label->setText(sample->getSampleName(), juce::dontSendNotification);
}

void SampleParameterEditComponent::handleMessage(const juce::Message& message)
{
    switch (ApplicationMessage::idOf(message))
    {
    case MessagePreferencesChanged:
        updateKnobMode();
        break;
    case MessageDataChanged:
    case MessageToggleWaveformEditor:
        updateComponents();
        break;
    default:
        break;
    }
}

// Any nonzero preference means circular dragging and 0 means linear. Without preferences the knobs
// keep the type they have.
void SampleParameterEditComponent::updateKnobMode()
{
    auto* preferences = CTBXSingleton<PreferencesData>::sm_pInstance;
    if (preferences == nullptr)
        return;
    const auto type = preferences->m_knobMode != 0 ? ParameterKnob::dragCircular : ParameterKnob::dragLinear;
    for (auto* knob : m_knobs)
        knob->setDragType(type);
}

// Without a sample or host the controls keep their last contents, but the waveform button is still
// updated, because it depends on the controller alone.
void SampleParameterEditComponent::updateComponents()
{
    auto* host = getHost();
    auto* sample = getCurrentSampleData();
    if (sample != nullptr && host != nullptr)
    {
        // Sample 0 belongs to note 48, so sample 13 shows the name of note 61.
        const auto key = noteNumberToString(host->getCurrentSampleNumber() + 48);
        if (m_keyName->getText() != key)
            m_keyName->setText(key, juce::dontSendNotification);
        // Label::setText() closes an open editor and drops what is being typed. Comparing first
        // lets a refresh pass during a rename as long as the stored name is unchanged.
        if (m_sampleName->getText() != sample->getSampleName())
            m_sampleName->setText(sample->getSampleName(), juce::dontSendNotification);
        for (auto* button : m_switches)
        {
            button->setToggleState(sample->getParameter(button->m_parameterIndex) == 1,
                                   juce::dontSendNotification);
            // Asked again on each refresh, so a control can become disabled while it still shows
            // its value.
            button->setEnabled(sample->isParameterEnabled(button->m_parameterIndex));
        }
        for (auto* knob : m_knobs)
        {
            knob->setValue(sample->getParameter(knob->m_parameterIndex));
            knob->setEnabled(sample->isParameterEnabled(knob->m_parameterIndex));
        }
        // The numbers match those written by buttonClicked(). Any other value leaves the three
        // buttons off.
        const int mode = sample->getParameter(SampleData::kPitchTimeMode);
        m_pitchShift->setToggleState(mode == 2, juce::dontSendNotification);
        m_timeStretch->setToggleState(mode == 1, juce::dontSendNotification);
        m_off->setToggleState(mode == 0, juce::dontSendNotification);
    }
    if (auto* controller = getGuiController())
        m_waveformEditor->setToggleState(controller->isWaveformEditShowing(), juce::dontSendNotification);
}
