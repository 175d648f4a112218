#pragma once

#include <array>
#include <memory>

#include "common/Core/CommandIds.h"
#include "common/DataCenter/GlobalData.h"
#include "common/GUI/Main/ChainedCommandTarget.h"
#include "common/GUI/Windows/PreferencesBaseComponent.h"

class CustomComboBox;

/** The "Global" preference page: the instrument's global settings as twelve
    lists and a check box, written straight into the global data (not
    undoable), with buttons to receive and write them and a file menu of
    init, load and save. It passes every command on to the ActionManager. */
class GlobalEditPage : public PreferencesBaseComponent,
                       public juce::Timer,
                       public ChainedCommandTarget,
                       public juce::ComboBox::Listener,
                       public juce::Button::Listener,
                       public juce::MessageListener
{
public:
    /** The file menu's commands in order; -1 stands for a separator. */
    static constexpr std::array<int, 4> kFileMenuCommands{CommandEditInitGlobal, -1, CommandGlobalLoad,
                                                          CommandGlobalSave};

    GlobalEditPage();
    ~GlobalEditPage() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void handleMessage(const juce::Message& message) override;
    void storeToPreferences() override {}
    void comboBoxChanged(juce::ComboBox* comboBox) override;
    void buttonClicked(juce::Button* button) override;
    void timerCallback() override {}

    GlobalData* getGlobalData() const;
    int getParameter(GlobalData::GlobalParameterId id) const;
    void setParameter(GlobalData::GlobalParameterId id, int value);
    /** Shows every global parameter without telling any listener. */
    void updateComponents();
    /** The file menu as showFileMenu shows it. */
    juce::PopupMenu createFileMenu() const;
    void showFileMenu();

    /** The list bound to a parameter; null for the memory protect flag. */
    juce::ComboBox* getList(GlobalData::GlobalParameterId id) const;
    juce::ToggleButton& getProtectToggle() { return *m_protect; }
    juce::TextButton& getReceiveButton() { return *m_receiveButton; }
    juce::TextButton& getWriteButton() { return *m_writeButton; }
    juce::TextButton& getFileButton() { return *m_fileButton; }

private:
    std::unique_ptr<juce::GroupComponent> m_autoTrimmingGroup;
    std::unique_ptr<juce::GroupComponent> m_midiGroup;
    std::unique_ptr<juce::GroupComponent> m_commonGroup;
    std::unique_ptr<CustomComboBox> m_metronome;
    std::unique_ptr<CustomComboBox> m_backlight;
    std::unique_ptr<juce::ToggleButton> m_protect;
    std::unique_ptr<CustomComboBox> m_audioInMode;
    std::unique_ptr<CustomComboBox> m_patternChange;
    std::unique_ptr<CustomComboBox> m_audioInLevel;
    std::unique_ptr<CustomComboBox> m_midiRouting;
    std::unique_ptr<CustomComboBox> m_midiClock;
    std::unique_ptr<CustomComboBox> m_startTrim;
    std::unique_ptr<CustomComboBox> m_endTrim;
    std::unique_ptr<CustomComboBox> m_globalChannel;
    std::unique_ptr<CustomComboBox> m_keyboardChannel;
    std::unique_ptr<CustomComboBox> m_localControl;
    std::unique_ptr<juce::TextButton> m_receiveButton;
    std::unique_ptr<juce::TextButton> m_writeButton;
    std::unique_ptr<juce::TextButton> m_fileButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlobalEditPage)
};
