/*
 * Edits the settings held in the data center's GlobalData, with a combo box for each editable
 * parameter. The table kRows ties a parameter id to its label and bounds, and getList ties the
 * same id to its box; painting, layout, refresh and change handling walk that table. A choice by
 * the user passes through comboBoxChanged and setParameter into GlobalData and is broadcast, while
 * a MessageDataChanged makes updateComponents read the values again. The read and write buttons
 * run commands, and the file button opens a menu of commands.
 */
#include "common/GUI/Windows/GlobalEditPage.h"

#include "common/Base/ApplicationMessage.h"
#include "common/Base/MessageEngine.h"
#include "common/Core/ActionManager.h"
#include "common/Core/Host.h"
#include "common/Core/Utilities.h"
#include "common/DataCenter/DataCenter.h"
#include "common/GUI/Controls/CustomComboBox.h"

namespace
{
/** One drawn label and the bounds of the control it names. */
struct ControlRow
{
    // Key into both GlobalData and getList. It must be an id for which getList returns a box,
    // because the loops over the table use the result unchecked.
    GlobalData::GlobalParameterId id;
    const char* label;
    juce::Rectangle<int> labelBounds;
    juce::Rectangle<int> controlBounds;
};

// Memory protect has no row, since it is a toggle that updateComponents and resized handle
// separately. A new row needs a matching case in getList.
const ControlRow kRows[] = {
    {GlobalData::kMetronome, "Metronome", {27, 33, 141, 24}, {168, 32, 96, 24}},
    {GlobalData::kLcdBacklightMode, "LCD Backlight mode", {27, 73, 141, 24}, {168, 72, 96, 24}},
    {GlobalData::kAudioInMode, "Audio in mode", {27, 113, 141, 25}, {168, 112, 96, 24}},
    {GlobalData::kPatternChangeMode, "Pattern change mode", {27, 153, 141, 24}, {168, 152, 96, 24}},
    {GlobalData::kGlobalMidiChannel, "Global MIDI channel", {315, 33, 157, 24}, {472, 32, 96, 24}},
    {GlobalData::kKeyboardMidiChannel, "Keyboard MIDI channel", {315, 73, 157, 24}, {472, 72, 96, 24}},
    {GlobalData::kMidiLocalControl, "MIDI Local control", {315, 113, 157, 24}, {472, 112, 96, 24}},
    {GlobalData::kMidiRouting, "MIDI Routing", {315, 153, 157, 24}, {472, 152, 96, 24}},
    {GlobalData::kMidiClock, "MIDI Clock", {315, 193, 157, 24}, {472, 192, 96, 24}},
    {GlobalData::kAudioInLevel, "Audio in level", {27, 193, 141, 24}, {168, 192, 96, 24}},
    {GlobalData::kStartTrim, "Start trim", {27, 273, 157, 24}, {168, 272, 96, 24}},
    {GlobalData::kEndTrim, "End trim", {27, 313, 157, 24}, {168, 312, 96, 24}},
};

// The list index is one less than the channel shown: a stored 0 appears as channel 1 and a stored
// 15 as channel 16.
juce::StringArray channelNames()
{
    juce::StringArray names;
    for (int channel = 1; channel <= 16; ++channel)
        names.add(juce::String(channel));
    return names;
}

// Ids start at 1 because JUCE takes 0 as no selection, but the page stores the zero-based index,
// so the order of the items fixes the meaning of the stored values. In the metronome list "Rec 1"
// has id 3 and is stored as 2. The listener is not owned.
std::unique_ptr<CustomComboBox> makeList(const juce::String& name, const juce::StringArray& items,
                                         juce::ComboBox::Listener* listener)
{
    auto list = std::make_unique<CustomComboBox>(name);
    list->setEditableText(false);
    list->setJustificationType(juce::Justification::centredLeft);
    list->setTextWhenNothingSelected({});
    list->setTextWhenNoChoicesAvailable("(no choices)");
    list->addItemList(items, 1);
    list->addListener(listener);
    return list;
}

std::unique_ptr<juce::GroupComponent> makeGroup(const juce::String& text)
{
    return std::make_unique<juce::GroupComponent>("new group", text);
}
} // namespace

GlobalEditPage::GlobalEditPage()
    : m_autoTrimmingGroup(makeGroup("Auto Trimming")), m_midiGroup(makeGroup("MIDI")),
      m_commonGroup(makeGroup("Common")),
      m_metronome(makeList("metronome", {"Off", "Rec 0", "Rec 1", "Rec 2", "On"}, this)),
      m_backlight(makeList("Backlight mode", {"Off", "Auto", "On"}, this)),
      m_protect(std::make_unique<juce::ToggleButton>("protect")),
      m_audioInMode(makeList("Audio In Mode", {"L/Mono", "Stereo"}, this)),
      m_patternChange(makeList("Pattern Change", {"Pattern End", "Bar Line"}, this)),
      m_audioInLevel(makeList("Audio In Level", {"+0dB", "+6dB", "+12dB"}, this)),
      m_midiRouting(makeList("MIDI Routing", {"USB+MIDI", "USB", "MIDI"}, this)),
      m_midiClock(makeList("MIDI Clock", {"Auto", "Internal", "External USB", "External MIDI"}, this)),
      m_startTrim(makeList("Start Trim", {"Off", "50ms", "100ms", "150ms", "200ms"}, this)),
      m_endTrim(makeList("End Trim", {"Off", "10ms", "30ms", "50ms", "100ms"}, this)),
      m_globalChannel(makeList("Global MIDI Channel", channelNames(), this)),
      m_keyboardChannel(makeList("Keyboard MIDI Channel", channelNames(), this)),
      m_localControl(makeList("Local control", {"Off", "On"}, this)),
      m_receiveButton(std::make_unique<juce::TextButton>("ReceiveButton")),
      m_writeButton(std::make_unique<juce::TextButton>("new button")),
      m_fileButton(std::make_unique<juce::TextButton>("new button"))
{
    // Children added later lie in front, so the groups come first and their frames stay behind the
    // controls.
    for (auto* child : std::initializer_list<juce::Component*>{
             m_autoTrimmingGroup.get(), m_midiGroup.get(), m_commonGroup.get(), m_metronome.get(),
             m_backlight.get(), m_protect.get(), m_audioInMode.get(), m_patternChange.get(),
             m_audioInLevel.get(), m_midiRouting.get(), m_midiClock.get(), m_startTrim.get(), m_endTrim.get(),
             m_globalChannel.get(), m_keyboardChannel.get(), m_localControl.get(), m_receiveButton.get(),
             m_writeButton.get(), m_fileButton.get()})
        addAndMakeVisible(child);

    m_protect->setButtonText("Memory protect");
    m_protect->setColour(juce::ToggleButton::textColourId, juce::Colours::black);
    // Memory protect and MIDI routing are display only: they follow the stored values through
    // updateComponents, but the user cannot change them.
    m_protect->setEnabled(false);
    m_midiRouting->setEnabled(false);
    for (auto* group : {m_autoTrimmingGroup.get(), m_midiGroup.get(), m_commonGroup.get()})
        group->setColour(juce::GroupComponent::textColourId, juce::Colours::black);

    m_receiveButton->setButtonText("read");
    m_writeButton->setButtonText("write");
    m_fileButton->setButtonText("file");
    m_fileButton->addListener(this);
    m_receiveButton->addListener(this);
    m_writeButton->addListener(this);
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    if (auto* commands = host != nullptr ? host->getCommandManager() : nullptr)
    {
        // With a command attached, a click runs the command and the button is enabled or disabled
        // along with it. The final true takes the tooltip from the command. Without a command
        // manager both buttons stay without effect.
        m_receiveButton->setCommandToTrigger(commands, CommandReceiveGlobal, true);
        m_writeButton->setCommandToTrigger(commands, CommandWriteGlobal, true);
    }
    m_receiveButton->setButtonText(getLocalizedString("Preferences_Global_Receive"));
    m_writeButton->setButtonText(getLocalizedString("Preferences_Global_Write"));
    m_fileButton->setButtonText(getLocalizedString("Preferences_Global_FileMenu"));

    // This runs resized() at once, which places the children, so they have to exist before it.
    setSize(590, 367);
    // Listening starts when the controls are complete. The first fill is the direct call below and
    // does not wait for a message.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->addListener(this);
    updateComponents();
}

GlobalEditPage::~GlobalEditPage()
{
    // Leaves the engine first, because a message would lead to updateComponents, which
    // dereferences the controls released below.
    if (auto* engine = CTBXSingleton<MessageEngine>::sm_pInstance)
        engine->removeListener(this);
    m_autoTrimmingGroup.reset();
    m_midiGroup.reset();
    m_commonGroup.reset();
    m_metronome.reset();
    m_backlight.reset();
    m_protect.reset();
    m_audioInMode.reset();
    m_patternChange.reset();
    m_audioInLevel.reset();
    m_midiRouting.reset();
    m_midiClock.reset();
    m_startTrim.reset();
    m_endTrim.reset();
    m_globalChannel.reset();
    m_keyboardChannel.reset();
    m_localControl.reset();
    m_receiveButton.reset();
    m_writeButton.reset();
    m_fileButton.reset();
}

// Returns null for memory protect, which has no combo box, and for the count entry. The switch has
// no default, which lets a compiler warn about an id without a case.
juce::ComboBox* GlobalEditPage::getList(GlobalData::GlobalParameterId id) const
{
    switch (id)
    {
    case GlobalData::kMetronome:
        return m_metronome.get();
    case GlobalData::kLcdBacklightMode:
        return m_backlight.get();
    case GlobalData::kAudioInMode:
        return m_audioInMode.get();
    case GlobalData::kPatternChangeMode:
        return m_patternChange.get();
    case GlobalData::kGlobalMidiChannel:
        return m_globalChannel.get();
    case GlobalData::kKeyboardMidiChannel:
        return m_keyboardChannel.get();
    case GlobalData::kMidiLocalControl:
        return m_localControl.get();
    case GlobalData::kMidiRouting:
        return m_midiRouting.get();
    case GlobalData::kMidiClock:
        return m_midiClock.get();
    case GlobalData::kAudioInLevel:
        return m_audioInLevel.get();
    case GlobalData::kStartTrim:
        return m_startTrim.get();
    case GlobalData::kEndTrim:
        return m_endTrim.get();
    case GlobalData::kMemoryProtect:
    case GlobalData::kNumParameters:
        break;
    }
    return nullptr;
}

// Looked up on each call instead of being kept, and null when there is no data center. Callers
// then show and store nothing.
GlobalData* GlobalEditPage::getGlobalData() const
{
    auto* dataCenter = getDataCenter();
    return dataCenter != nullptr ? dataCenter->getGlobalData() : nullptr;
}

// Returns 0 without data, which a caller cannot tell from a parameter whose value is 0.
int GlobalEditPage::getParameter(GlobalData::GlobalParameterId id) const
{
    auto* global = getGlobalData();
    return global != nullptr ? global->getParameter(id) : 0;
}

// Stores the value and announces the change; without data it does neither. The value is passed on
// unchecked, and comboBoxChanged reads back what was kept.
void GlobalEditPage::setParameter(GlobalData::GlobalParameterId id, int value)
{
    auto* global = getGlobalData();
    if (global == nullptr)
        return;
    global->setParameter(id, value);
    broadcastChangeMessage(this);
}

void GlobalEditPage::updateComponents()
{
    auto* global = getGlobalData();
    if (global == nullptr)
        return;
    // Set without notification, so that comboBoxChanged does not write back a value that was just
    // read.
    for (const auto& row : kRows)
        getList(row.id)->setSelectedItemIndex(global->getParameter(row.id), juce::dontSendNotification);
    // Any value other than 0 shows as protected.
    m_protect->setToggleState(global->getParameter(GlobalData::kMemoryProtect) != 0,
                              juce::dontSendNotification);
}

void GlobalEditPage::comboBoxChanged(juce::ComboBox* comboBox)
{
    const int value = comboBox->getSelectedItemIndex();
    const ControlRow* found = nullptr;
    // The row is found by comparing box pointers, which gives the parameter id without a second
    // mapping. A box that is not in the table is ignored.
    for (const auto& row : kRows)
        if (getList(row.id) == comboBox)
            found = &row;
    auto* global = getGlobalData();
    if (found == nullptr || global == nullptr)
        return;
    setParameter(found->id, value);
    // GlobalData may hold something other than what was asked for, so the value is read back. If 3
    // was chosen and 2 is stored, the box goes to 2, without a notification that would start this
    // method again.
    const int stored = global->getParameter(found->id);
    if (stored != value)
        comboBox->setSelectedItemIndex(stored, juce::dontSendNotification);
    broadcastChangeMessage(this);
}

void GlobalEditPage::buttonClicked(juce::Button* button)
{
    // The read and write buttons also report here, but their attached commands do the work.
    if (button == m_fileButton.get())
        showFileMenu();
}

juce::PopupMenu GlobalEditPage::createFileMenu() const
{
    juce::PopupMenu menu;
    auto* host = CTBXSingleton<Host>::sm_pInstance;
    auto* commands = host != nullptr ? host->getCommandManager() : nullptr;
    for (const int command : kFileMenuCommands)
    {
        // An entry of -1 stands for a separator. Other entries take their text and enabled state
        // from the command manager, so without one the menu holds separators alone.
        if (command == -1)
            menu.addSeparator();
        else if (commands != nullptr)
            menu.addCommandItem(commands, command);
    }
    return menu;
}

void GlobalEditPage::showFileMenu()
{
    // The chosen item runs through the command manager; the result is not needed.
    createFileMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(m_fileButton.get()));
}

void GlobalEditPage::handleMessage(const juce::Message& message)
{
    // The message is only a signal: the values are read from GlobalData, and messages with another
    // id are ignored.
    if (ApplicationMessage::idOf(message) == MessageDataChanged)
        updateComponents();
}

void GlobalEditPage::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    g.setFont(juce::Font("DejaVu Sans", 15.0f, juce::Font::plain));
    // The page draws the labels itself, so they lie beneath its children, and a label too long for
    // its bounds is cut short with an ellipsis.
    for (const auto& row : kRows)
        g.drawText(row.label, row.labelBounds, juce::Justification::centredLeft, true);
}

void GlobalEditPage::resized()
{
    m_commonGroup->setBounds(8, 0, 280, 240);
    m_midiGroup->setBounds(296, 0, 288, 240);
    m_autoTrimmingGroup->setBounds(8, 240, 280, 120);
    // The boxes are children of the page and not of the groups, so the bounds in the table count
    // from the page's corner. Moving a group leaves its controls where they are.
    for (const auto& row : kRows)
        getList(row.id)->setBounds(row.controlBounds);
    m_protect->setBounds(448, 248, 136, 24);
    m_receiveButton->setBounds(408, 296, 168, 24);
    m_writeButton->setBounds(408, 328, 168, 24);
    m_fileButton->setBounds(304, 328, 72, 24);
}
