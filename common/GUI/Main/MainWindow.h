#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

#include "common/Core/CommandIds.h"
#include "common/GUI/Controls/EditorTooltip.h"
#include "common/GUI/Main/NativeDocumentWindow.h"

class CustomLookAndFeel;
class FocusMark;
class MainComponent;
class MenuBarManager;

/** The application's one document window: the main component, the menu bar,
    the application-wide look and feel, keyboard focus
    mark and tooltip window, a title that follows the saved file
    and its modified state, and a height remembered separately with the
    waveform editor shown and hidden; the width stays 794. Closing it quits
    after the question about unsaved data. */
class MainWindow : public NativeDocumentWindow, public juce::MessageListener
{
public:
    static constexpr int kWidth = 794;
    static constexpr int kMinimumHeight = 420;
    static constexpr int kMinimumHeightWithWaveformEditor = 540;

    MainWindow();
    ~MainWindow() override;

    MainComponent* getMainComponent() const;

    /** The title: the application name, " - ", the saved file's name (or the
        untitled text) and, when modified, the modified text. */
    void updateWindowTitle();
    /** Applies the remembered height of the editor's state and the limits. */
    void updateWindowSize();

    /** Grows the window to the editor's height, then shows the editor. */
    void showWaveformEdit();
    /** Hides the editor, then shrinks the window to the height without it. */
    void hideWaveformEdit();
    bool isWaveformEditShowing() const;
    void setKeyFocusToCurrentEditComponent();

    void handleMessage(const juce::Message& message) override;
    /** Nothing while a modal dialog is showing; otherwise quits when the
        question about unsaved data allows it. */
    void closeButtonPressed() override;
    void resized() override;

    juce::ApplicationCommandManager* getCommandManager() override;
    int getPreferencesCommandId() override { return CommandPreferences; }
    int getAboutCommandId() override { return CommandAbout; }

    MenuBarManager* getMenuBarManager() const { return m_menuBar.get(); }
    const juce::String& getApplicationName() const { return m_applicationName; }

    /** The main monitor's work area. */
    static juce::Rectangle<int> getMainWorkArea();

private:
    MainComponent* m_mainComponent = nullptr;
    std::unique_ptr<MenuBarManager> m_menuBar;
    std::unique_ptr<CustomLookAndFeel> m_lookAndFeel;
    std::unique_ptr<FocusMark> m_focusMark;
    juce::SharedResourcePointer<EditorTooltip> m_tooltip;
    juce::String m_applicationName;
    bool m_lastFullScreen = false;
    bool m_constructing = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
};
